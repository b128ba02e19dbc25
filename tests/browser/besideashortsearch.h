#pragma once
// The main window with a page opened in a new tab 1, beside tab 0 of a short search: the
// start that the tests of big pages share, timing the load while it runs.

#include "support/mainwindowfixture.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include <chrono>
#include <functional>
#include <vector>

class BesideAShortSearch : public MainWindowTest {
protected:
    // Tab 0 searches "short", answered with `results`; then `open` starts the load in a new,
    // current tab 1. Returns once that page is shown; the window is never held up meanwhile.
    void OpenBesideAShortSearch(const std::vector<TFakeResult>& results, const std::function<void()>& open)
    {
        ServeSearch("short", results);
        Click(Form->newbtn);
        Search("short");
        ASSERT_TRUE(WaitFor([&] { return Caption(0) == "short" && Page(0).Shown; }));

        TUiStallWatch watch;
        open();
        ASSERT_EQ(Form->CurrentTab(), 1);
        ASSERT_TRUE(WaitFor([&] { return Caption(1) != "Loading..." && Page(1).Shown; }, std::chrono::seconds(60)));
        EXPECT_LE(watch.Longest(), UiStallBound) << "while it loaded";
    }
};
