// The list windows with 100,000 entries: the program's start with a history and a bookmarks
// file of that many entries against empty ones, a visit recorded with the History window
// open, a filter keystroke, and "B+", Delete, Up and Down in the Bookmarks window, each timed
// on the user-interface thread (the call, the events it left behind and a redraw of the
// window). At the end the program closes and the files must hold the last change. Prints a
// table and exits non-zero when a figure misses its bound.
//
//     QT_QPA_PLATFORM=offscreen build/bench/qubo-bench-lists

#include "app/tform1.h"
#include "lists/listentry.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"
#include "support/programwindows.h"
#include "support/testapp.h"
#include "support/testfiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Entries = 100'000;
constexpr int Rounds = 20;

// Titles as the site gives them, of some 40 to 60 bytes; every tenth entry a search page.
TListEntry Entry(int n)
{
    if (n % 10 == 0)
        return {"search words " + std::to_string(n) + " - YouTube", "https://www.youtube.com/results?q=words+" + std::to_string(n),
                false};
    return {"Video title number " + std::to_string(n) + " about something or other", "c" + std::to_string(1'000'000 + n),
            true};
}

std::vector<TListEntry> ManyEntries(int first)
{
    std::vector<TListEntry> entries;
    entries.reserve(Entries);
    for (int n = 0; n < Entries; ++n)
        entries.push_back(Entry(first + n));
    return entries;
}

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct TFigure {
    std::string Name;
    double Bound;   // 0: shown, not bounded
    double Median;
    double Max;
};

class TListsBench {
public:
    TListsBench()
    {
        TestApplication();
        setenv("HOME", Home.path().toLocal8Bit().constData(), 1);
        QDir().mkpath(Home.path() + "/.qubo");
        ReplaceFileAtomically(UserFile("config"), Home.path().toStdString() + "/cache/\n/bin/true {URL}\n"
                                                  "/bin/true {URL}\n/bin/true {URL}\n0\n");
    }

    std::string UserFile(const std::string& name) const { return Home.path().toStdString() + "/.qubo/" + name; }

    // The windows created and the main window shown, with the list files as they are.
    double Start()
    {
        std::remove(UserFile("session").c_str());
        const double took = Milliseconds([] {
            CreateWindows();
            Windows().Form1->show();
            (void)QTest::qWaitForWindowExposed(Windows().Form1);
        });
        return took;
    }

    // The median start over a few rounds with these list files.
    double MedianStart(const std::string& history, const std::string& bookmarks)
    {
        ReplaceFileAtomically(UserFile("history"), history);
        ReplaceFileAtomically(UserFile("bookmarks"), bookmarks);
        std::vector<double> times;
        for (int round = 0; round < 7; ++round) {
            times.push_back(Start());
            DestroyWindows();
        }
        return Median(times);
    }

    // `action` and what it leaves to do on the user-interface thread: the events it posted
    // and a redraw of `window`.
    static double OnUiThread(QWidget& window, const std::function<void()>& action)
    {
        return Milliseconds([&] {
            action();
            QCoreApplication::processEvents();
            window.repaint();
        });
    }

    void Add(const std::string& name, double bound, const std::vector<double>& times)
    {
        Figures.push_back({name, bound, Median(times), *std::max_element(times.begin(), times.end())});
    }

    static void Select(QAbstractItemView* view, int row)
    {
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    // Each keystroke of `typed` into `edit`, none of which matches a row: every one tests
    // all rows.
    static std::vector<double> Keystrokes(QWidget& window, QLineEdit* edit, const char* typed)
    {
        edit->clear();
        std::vector<double> times;
        for (const char* c = typed; *c; ++c)
            times.push_back(OnUiThread(window, [&] { QTest::keyClick(edit, *c); }));
        edit->clear();
        return times;
    }

    // `part`: "start" measures only the start, "lists" only the rest (for a profiler).
    int Run(const std::string& part)
    {
        const std::vector<TListEntry> history = ManyEntries(0), bookmarks = ManyEntries(Entries);
        const std::string historyFile = ListFileText(history), bookmarksFile = ListFileText(bookmarks);
        if (part == "start") {
            for (int round = 0; round < 5; ++round)
                MedianStart(historyFile, bookmarksFile);
            return 0;
        }
        ReplaceFileAtomically(UserFile("history"), historyFile);
        ReplaceFileAtomically(UserFile("bookmarks"), bookmarksFile);
        if (part != "lists") {

        MedianStart("", "");   // the first windows of a process load fonts and styles
        const double empty = MedianStart("", "");
        const double withHistory = MedianStart(historyFile, "");
        const double withBookmarks = MedianStart("", bookmarksFile);
        const double withBoth = MedianStart(historyFile, bookmarksFile);
        Figures.push_back({"start, empty lists (absolute)", 0, empty, empty});
        Figures.push_back({"start, 100,000 history entries, more than empty", 100, withHistory - empty, withHistory - empty});
        Figures.push_back({"start, 100,000 bookmarks, more than empty", 100, withBookmarks - empty, withBookmarks - empty});
        Figures.push_back({"start, both lists, more than empty", 0, withBoth - empty, withBoth - empty});
        }

        Start();
        TForm10& historyWindow = *Windows().Form10;
        TForm4& bookmarksWindow = *Windows().Form4;
        historyWindow.show();
        bookmarksWindow.show();
        (void)QTest::qWaitForWindowExposed(&historyWindow);
        (void)QTest::qWaitForWindowExposed(&bookmarksWindow);

        std::vector<double> times;
        for (int i = 0; i < Rounds; ++i)
            times.push_back(OnUiThread(historyWindow, [&] { historyWindow.AddVisit(Entry(3 * Entries + i)); }));
        Add("visit, a new page, History window open", 10, times);
        times.clear();
        for (int i = 0; i < Rounds; ++i)   // the oldest entry each time: the farthest move
            times.push_back(OnUiThread(historyWindow, [&] { historyWindow.AddVisit(Entry(i)); }));
        Add("visit, the oldest page again, History window open", 10, times);
        times.clear();
        for (int i = 0; i < Rounds; ++i)
            times.push_back(OnUiThread(historyWindow, [&] { historyWindow.AddVisit(Entry(Rounds - 1)); }));
        Add("visit, the newest page again, History window open", 10, times);
        Add("filter keystroke, History (no row matches)", 50, Keystrokes(historyWindow, historyWindow.Edit1, "zqzqz"));

        QAbstractItemView* rows = bookmarksWindow.ListBox1;
        times.clear();
        for (int i = 0; i < Rounds; ++i)
            times.push_back(OnUiThread(bookmarksWindow, [&] { bookmarksWindow.AddBookmark(Entry(4 * Entries + i)); }));
        Add("B+, Bookmarks window open", 10, times);
        times.clear();
        for (int i = 0; i < Rounds; ++i) {
            Select(rows, 0);   // the first row: every later entry moves up
            times.push_back(OnUiThread(bookmarksWindow, [&] { bookmarksWindow.Button1Click(); }));
        }
        Add("Delete, the first bookmark", 10, times);
        times.clear();
        Select(rows, Entries / 2);
        for (int i = 0; i < Rounds; ++i)
            times.push_back(OnUiThread(bookmarksWindow, [&] {
                if (i % 2)
                    bookmarksWindow.Button3Click();   // "Down"
                else
                    bookmarksWindow.Button2Click();   // "Up"
            }));
        Add("Up or Down, a bookmark in the middle", 10, times);
        Add("filter keystroke, Bookmarks (no row matches)", 50, Keystrokes(bookmarksWindow, bookmarksWindow.Edit1, "zqzqz"));

        // The program closes right after the last changes: they must be on disk.
        historyWindow.AddVisit(Entry(7 * Entries));
        bookmarksWindow.AddBookmark(Entry(8 * Entries));
        const std::vector<TListEntry> historyNow = historyWindow.HistoryEntries.OldestFirst();
        const std::vector<TListEntry> bookmarksNow = bookmarksWindow.BookmarkEntries;
        const double close = Milliseconds([] { DestroyWindows(); });
        Figures.push_back({"close right after a visit and a B+ (writes both files)", 0, close, close});
        const bool historyKept = FileContent(UserFile("history")) == ListFileText(historyNow);
        const bool bookmarksKept = FileContent(UserFile("bookmarks")) == ListFileText(bookmarksNow);

        bool met = historyKept && bookmarksKept;
        std::printf("%-60s %10s %10s %10s\n", "figure (ms)", "median", "max", "bound");
        for (const TFigure& f : Figures) {
            const bool ok = f.Bound == 0 || f.Median <= f.Bound;
            met = met && ok;
            std::printf("%-60s %10.2f %10.2f %10s%s\n", f.Name.c_str(), f.Median, f.Max,
                        f.Bound == 0 ? "" : std::to_string(int(f.Bound)).c_str(), ok ? "" : "  MISSED");
        }
        std::printf("history file after the close holds the last visit: %s\n", historyKept ? "yes" : "NO");
        std::printf("bookmarks file after the close holds the last B+: %s\n", bookmarksKept ? "yes" : "NO");
        return met ? 0 : 1;
    }

private:
    QTemporaryDir Home{QDir::tempPath() + "/qubo-bench-lists-XXXXXX"};
    std::vector<TFigure> Figures;
};

} // namespace

int main(int argc, char** argv)
{
    return TListsBench().Run(argc > 1 ? argv[1] : "");
}
