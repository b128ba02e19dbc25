#pragma once
// Helpers for the list windows' tests: the per-user files, the rows a list box shows,
// double clicks and keys on its rows, and a restart of the program's windows.

#include "support/mainwindowfixture.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <sys/stat.h>

class ListWindowTest : public MainWindowTest {
protected:
    std::string UserFile(const std::string& name) const { return Home + "/.qubo/" + name; }

    // A rename puts a new file in place, so an unchanged number means the file was not rewritten.
    static ino_t FileNumber(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    static std::vector<std::string> Rows(const QListWidget* box)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < box->count(); ++i)
            rows.push_back(box->item(i)->text().toStdString());
        return rows;
    }

    static int Selected(const QListWidget* box)
    {
        const auto items = box->selectedItems();
        return items.isEmpty() ? -1 : box->row(items.first());
    }

    // The window must be shown, so that its rows have their places.
    static void DoubleClickRow(QListWidget* box, int row)
    {
        const QPoint at = box->visualItemRect(box->item(row)).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void ClickRow(QListWidget* box, int row)
    {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->visualItemRect(box->item(row)).center());
    }

    // Ends the run as closing the program does (the default playlist is written) and starts
    // the windows again, which read the list files again; `whileClosed` runs in between.
    void Restart(const std::function<void()>& whileClosed = {})
    {
        DestroyWindows();
        if (whileClosed)
            whileClosed();
        CreateWindows();
        Form = Windows().Form1;
        Form->ConfirmCloseAll = [this] {
            ++CloseAllQuestions;
            return CloseAllAnswer;
        };
        Form->show();
        ASSERT_TRUE(WaitFor([this] { return Form->isVisible(); }));
    }

    // A new, current tab searching `words` (served beforehand); returns once it is shown.
    void SearchInNewTab(const std::string& words)
    {
        Click(Form->newbtn);
        Search(words);
        const int tab = Form->CurrentTab();
        ASSERT_TRUE(WaitFor([&] { return Caption(tab) != "Loading..." && Page(tab).Shown; })) << words;
    }
};
