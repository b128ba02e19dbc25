/*
 * Runs the program's windows against the local site and drives them with simulated mouse and
 * keyboard input. SetUp prepares the home directory, configuration, site origin and message hook
 * before it creates the windows, and TearDown takes the windows down before the things they rely
 * on. Tests first put pages on the site, then act on the form, then wait on a condition, because
 * loads finish some time after the input that starts them.
 */
#include "support/mainwindowfixture.h"

#include "foundation/windows/messagebox.h"
#include "foundation/wholefiles.h"
#include "foundation/windows/tform3.h"
#include "foundation/siteaddresses.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>

void MainWindowTest::SetUp()
{
    TestApplication();
    QTemporaryDir dir(QDir::tempPath() + "/qubo-window-test-XXXXXX");
    // The directory must outlive this local object; TearDown removes it by its path.
    dir.setAutoRemove(false);
    Home = dir.path().toStdString();
    setenv("HOME", Home.c_str(), 1);
    QDir().mkpath(QString::fromStdString(Home + "/.qubo"));
    // Written before the windows exist, so they start with this cache directory and with /bin/true
    // in place of real programs.
    ReplaceFileAtomically(Home + "/.qubo/config",
                          CacheDir() + "\n/bin/true {URL}\n/bin/true {TARGET} {URL}\n/bin/true {TARGET} {URL}\n0\n");
    Origin.emplace(Site.HttpOrigin());
    // Pages that a test did not serve get a 404.
    TSiteAnswer notFound;
    notFound.Status = 404;
    Site.ServeDefault(notFound);

    MessageBoxHook = [this](QWidget*, const QString& text) { Messages.push_back(text.toStdString()); };
    CreateWindows();
    Form = Windows().Form1;
    Form->ConfirmCloseAll = [this] {
        ++CloseAllQuestions;
        return CloseAllAnswer;
    };
    Form->show();
    ASSERT_TRUE(WaitFor([this] { return Form->isVisible(); }));
}

void MainWindowTest::TearDown()
{
    // The windows go first, while the hook that records message boxes and the home directory are
    // still in place.
    DestroyWindows();
    MessageBoxHook = nullptr;
    QDir(QString::fromStdString(Home)).removeRecursively();
}

std::string MainWindowTest::ServeSearch(const std::string& words, const std::vector<TFakeResult>& results,
                                        const std::vector<TFakePagerLink>& pager, const std::string& title)
{
    const std::string target = "/results?q=" + EncodeQuery(words);
    Site.Serve(target, 200, SearchResultsPage(title.empty() ? words : title, results, pager));
    ServeThumbnails(results);
    return Site.HttpOrigin() + target;
}

void MainWindowTest::ServeWatch(const std::string& code, const std::string& videoTitle,
                                const std::vector<TFakeResult>& related, const std::string& listTitle,
                                const std::vector<TFakeListMember>& members)
{
    Site.Serve("/watch?v=" + code, 200, WatchPage(videoTitle, videoTitle, "About " + videoTitle, related, listTitle, members));
    ServeThumbnails(related);
}

void MainWindowTest::ServeThumbnails(const std::vector<TFakeResult>& results)
{
    // Counts every result, also those whose thumbnail lies elsewhere, so a picture depends on its
    // result's position: if only the second of two results is on this site, it gets picture 1.
    int number = 0;
    for (const TFakeResult& r : results) {
        const std::string prefix = Site.HttpOrigin();
        if (r.ThumbURL.rfind(prefix, 0) == 0) {
            TSiteAnswer picture;
            picture.Body = ThumbnailPicture(number);
            picture.ContentType = "image/png";
            Site.Serve(r.ThumbURL.substr(prefix.size()), picture);
        }
        ++number;
    }
}

void MainWindowTest::StartHangingSearch()
{
    Site.Serve("/results?q=hang", HangingAnswer());
    Click(Form->newbtn);
    Search("hang");
    // A failed assertion here leaves only this helper; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/results?q=hang") == 1; }));
}

std::string MainWindowTest::Caption(int tab) const
{
    return Form->tabs->Tabs()[tab];
}

bool MainWindowTest::WaitForCaption(int tab, const std::string& caption)
{
    // The count is checked first because the tab may not exist yet while waiting.
    return WaitFor([&] { return tab < Form->TabCount() && Caption(tab) == caption; });
}

bool MainWindowTest::WaitUntilIdle()
{
    return WaitFor([&] {
        for (int i = 0; i < Form->TabCount(); ++i)
            if (Caption(i) == "Loading...")
                return false;
        return true;
    });
}

void MainWindowTest::Search(const std::string& words)
{
    Form->search->setFocus();
    // Selecting the old text makes the typed words replace it.
    Form->search->selectAll();
    QTest::keyClicks(Form->search, QString::fromStdString(words));
    QTest::keyClick(Form->search, Qt::Key_Return);
}

void MainWindowTest::Click(QWidget* widget, Qt::MouseButton button)
{
    QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

void MainWindowTest::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    // Without a focused widget in the main window, the key goes to the form itself, so shortcuts
    // still reach it.
    if (!target || target->window() != Form)
        target = Form;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void MainWindowTest::Restart(const std::function<void()>& whileClosed)
{
    DestroyWindows();
    if (whileClosed)
        whileClosed();
    // Cleared before the new windows are made, so that messages from their start are kept.
    Messages.clear();
    CreateWindows();
    Form = Windows().Form1;
    // The new form agrees to close without asking the fixture: after a restart CloseAllQuestions
    // no longer rises and CloseAllAnswer has no effect.
    Form->ConfirmCloseAll = [] { return true; };
    Form->show();
    ASSERT_TRUE(WaitFor([this] { return Form->isVisible(); }));
}

void MainWindowTest::OpenVideo(const std::string& code)
{
    Form->NewTab(true, true);
    // The new tab is taken to be the last one.
    const int tab = Form->TabCount() - 1;
    Form->StartVideo(code, tab);
    Form->RenderPage();
    ASSERT_TRUE(WaitFor([&] { return Caption(tab) != "Loading..." && Page(tab).Shown; }));
}

void MainWindowTest::SetPlayerCommand(const std::string& templ)
{
    Windows().Form3->CMD->setText(QString::fromStdString(templ));
    Windows().Form3->SaveConfig();
}

void MainWindowTest::SetDownloaderCommand(const std::string& templ)
{
    Windows().Form3->YDL->setText(QString::fromStdString(templ));
    Windows().Form3->SaveConfig();
}
