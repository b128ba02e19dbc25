#pragma once
// The real program's windows, headless, against the local stand-in site: a fresh home
// directory and cache for each test, the site's origin as the program's site.

#include "app/tform1.h"
#include "support/programwindows.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "localsite/localsite.h"
#include "localsite/sitepages.h"
#include "support/siteorigin.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The site answers the search for `words` with these results and their thumbnails.
    std::string ServeSearch(const std::string& words, const std::vector<TFakeResult>& results,
                            const std::vector<TFakePagerLink>& pager = {}, const std::string& title = {});
    void ServeWatch(const std::string& code, const std::string& videoTitle, const std::vector<TFakeResult>& related = {},
                    const std::string& listTitle = {}, const std::vector<TFakeListMember>& members = {});
    void ServeThumbnails(const std::vector<TFakeResult>& results);
    // A new tab searching "hang", whose page never comes; returns once the site has the request.
    void StartHangingSearch();

    // The program closes and starts again in the same home directory; `whileClosed` runs in
    // between.
    void Restart(const std::function<void()>& whileClosed = {});
    // A new, current tab that loads the watch page of `code` (served beforehand); returns
    // once the page is shown.
    void OpenVideo(const std::string& code);
    // Sets the player (CMD) or video downloader (YDL) template in the Prefs window and saves it.
    void SetPlayerCommand(const std::string& templ);
    void SetDownloaderCommand(const std::string& templ);
    // Message boxes shown so far (their texts), recorded instead of waiting for a click.
    std::vector<std::string> Messages;

    std::string Caption(int tab) const;
    bool WaitForCaption(int tab, const std::string& caption);
    // Waits until every tab has its load noticed (no "Loading..." caption is left).
    bool WaitUntilIdle();
    // Types into the search box and presses Return.
    void Search(const std::string& words);
    void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    TTabPage& Page(int tab) const { return *Form->Pages.at(size_t(tab)); }
    std::string CacheDir() const { return Home + "/cache/"; }

    TLocalSite Site;
    std::optional<TSiteOriginForTest> Origin;   // the stand-in site while the test runs
    std::string Home;
    TForm1* Form = nullptr;
    int CloseAllQuestions = 0;
    bool CloseAllAnswer = true;
};
