#pragma once
// Helpers for the list windows' tests: the per-user files, the rows a list box or entry view
// shows, double clicks and keys on its rows, and a restart of the program's windows.

#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"
#include "support/mainwindowfixture.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <QAbstractItemView>
#include <QPushButton>

#include <chrono>
#include <ctime>
#include <functional>
#include <sys/stat.h>

class ListWindowTest : public MainWindowTest {
protected:
    std::string UserFile(const std::string& name) const { return Home + "/.qubo/" + name; }

    // The history and the bookmarks are written on writer threads: a test reads their files
    // once every change handed over is written.
    static void WaitForListFiles()
    {
        ASSERT_TRUE(Windows().Form10->WaitUntilSaved());
        ASSERT_TRUE(Windows().Form4->WaitUntilSaved());
    }

    // A rename puts a new file in place, so an unchanged number means the file was not rewritten.
    static ino_t FileNumber(const std::string& path)
    {
        WaitForListFiles();
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    static std::string RowText(const QAbstractItemView* box, int row)
    {
        return box->model()->index(row, 0).data().toString().toStdString();
    }

    static std::vector<std::string> Rows(const QAbstractItemView* box)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < box->model()->rowCount(); ++i)
            rows.push_back(RowText(box, i));
        return rows;
    }

    static int Selected(const QAbstractItemView* box)
    {
        const QModelIndexList rows = box->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // The window must be shown, so that its rows have their places.
    static void DoubleClickRow(QAbstractItemView* box, int row)
    {
        const QPoint at = box->visualRect(box->model()->index(row, 0)).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void ClickRow(QAbstractItemView* box, int row)
    {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->visualRect(box->model()->index(row, 0)).center());
    }

    // Ends the run as closing the program does (the default playlist is written) and starts
    // the windows again, which read the list files again; `whileClosed` runs in between.
    void Restart(const std::function<void()>& whileClosed = {})
    {
        DestroyWindows();
        if (whileClosed)
            whileClosed();
        StartWork = WorkOnThisThread([] { CreateWindows(); });
        Form = Windows().Form1;
        Form->ConfirmCloseAll = [this] {
            ++CloseAllQuestions;
            return CloseAllAnswer;
        };
        Form->show();
        ASSERT_TRUE(WaitFor([this] { return Form->isVisible(); }));
    }

    // The time this thread worked on the windows of the last Restart (the list files read):
    // what the start costs the user-interface thread, which a busy machine only stretches.
    std::chrono::milliseconds StartWork{};

    template <typename Work>
    static std::chrono::milliseconds WorkOnThisThread(Work&& work)
    {
        const auto now = [] {
            timespec t {};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
        };
        const auto start = now();
        work();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now() - start);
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
