#include "app/windows.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QShortcut>

#include "app/tform1.h"
#include "browser/tform11.h"
#include "dialogs/tform2.h"
#include "dialogs/tform6.h"
#include "dialogs/tform7.h"
#include "dialogs/tform8.h"
#include "foundation/tform3.h"
#include "lists/tform10.h"
#include "lists/tform4.h"
#include "lists/tform5.h"
#include "lists/tform9.h"

TWindows& Windows()
{
    static TWindows windows;
    return windows;
}

QIcon ProgramIcon()
{
    Q_INIT_RESOURCE(qubo);   // the resources live in a static library
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/qubo-%1.png").arg(size), QSize(size, size));
    return icon;
}

void CreateWindows()
{
    QGuiApplication::setWindowIcon(ProgramIcon());   // every window carries it
    TWindows& w = Windows();
    w.Form1 = new TForm1;
    w.Form2 = new TForm2;
    w.Form3 = new TForm3;      // loads the settings
    w.Form4 = new TForm4;
    w.Form5 = new TForm5;
    w.Form6 = new TForm6;
    w.Form7 = new TForm7;
    w.Form8 = new TForm8;
    w.Form9 = new TForm9;
    w.Form10 = new TForm10;
    w.Form11 = new TForm11;
    w.Form3->SetMainWindow(w.Form1);
    for (QWidget* window : std::initializer_list<QWidget*>{w.Form4, w.Form5, w.Form8, w.Form9, w.Form10, w.Form11})
        w.Form3->RegisterRestorableWindow(window);
    // Escape closes (hides) the small windows, as users expect of them; the main window and
    // the Prefs window, whose closing means more, keep it for their controls.
    for (QWidget* window : std::initializer_list<QWidget*>{w.Form2, w.Form4, w.Form5, w.Form6, w.Form7, w.Form8,
                                                           w.Form9, w.Form10, w.Form11}) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    }
}

void DestroyWindows()
{
    TWindows& w = Windows();
    if (w.Form1)
        w.Form1->FormClose();   // workers and processes end before the other windows go
    delete w.Form11;
    delete w.Form10;
    delete w.Form9;
    delete w.Form8;
    delete w.Form7;
    delete w.Form6;
    delete w.Form5;
    delete w.Form4;
    delete w.Form3;
    delete w.Form2;
    delete w.Form1;
    w = TWindows{};
}

std::string ChosenFile(QFileDialog* dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

void ShowAndRaise(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
