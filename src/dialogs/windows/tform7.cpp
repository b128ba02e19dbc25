/*
 * Builds a fixed-size window from a frameless read-only text and a small edit box laid over its
 * top right corner.
 */
#include "dialogs/windows/tform7.h"

TForm7::TForm7()
{
    setWindowTitle("About");
    // CustomizeWindowHint drops the default title bar hints, so each wanted one is listed;
    // minimize and maximize are not.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(405, 114);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setBackgroundRole(QPalette::Window);
    Memo1->viewport()->setBackgroundRole(QPalette::Window);
    Memo1->setGeometry(0, 0, width(), height());
    Memo1->setPlainText("QUBO v1.0.0\n\nA desktop front end for the video site.\nWritten by the QUBO developers.");

    // Drawn in the window's colour so that it does not stand out.
    Edit1 = new QLineEdit(this);
    Edit1->setFrame(false);
    // With the width fixed at 405 the box spans 315 to 395; created after Memo1, it is stacked
    // above it.
    Edit1->setGeometry(width() - 90, 4, 80, 20);
    Edit1->setToolTip("Guess what?");
    QPalette hidden = Edit1->palette();
    hidden.setColor(QPalette::Base, palette().color(QPalette::Window));
    hidden.setColor(QPalette::Text, palette().color(QPalette::Window));
    Edit1->setPalette(hidden);
    Edit1->setText("qubo");
}
