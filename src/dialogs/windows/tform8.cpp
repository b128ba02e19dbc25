/*
 * Turns Return or Enter in the edit box into a LinkChosen signal. The event filter sees key
 * presses before the box does and passes line endings to Edit1KeyPress, which has LinkTargetOf
 * classify the text and emits the outcome.
 */
#include "dialogs/windows/tform8.h"

#include "dialogs/openlink.h"
#include "foundation/siteaddresses.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TForm8::TForm8()
{
    setWindowTitle("Open YT link");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(433, 43);
    Label1 = new QLabel("Watch code or URL:", this);
    Label1->setGeometry(8, 12, 130, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(137, 10, 288, 23);
    Edit1->installEventFilter(this);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key code and text are tested in one condition, so a Return that also carries "\r" is
        // reported once.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->text() == "\r")
            Edit1KeyPress('\r');
        else if (key->text() == "\n")
            Edit1KeyPress('\n');
    }
    // False lets the event continue to the edit box, even after the link was emitted.
    return false;
}

void TForm8::Edit1KeyPress(char key)
{
    if (key != '\r' && key != '\n')
        return;
    const TLinkTarget target = LinkTargetOf(Edit1->text().toStdString(), SHORT_LINK_HOST);
    // The first field stays empty; the second holds a code or an address, and the third tells
    // which.
    emit LinkChosen({std::string(), target.IsVideo ? target.Code : target.SearchURL, target.IsVideo});
    // The text stays, selected, so that the next link pasted replaces it instead of joining it.
    Edit1->selectAll();
}
