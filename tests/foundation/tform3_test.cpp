/*
 * Drives the Prefs window through simulated keys and clicks and checks what it shows, saves and
 * publishes. A form reads the config file when it is built, counts the cache when shown, and saves
 * and tries the cache on OK or close. The user directory, the message hook, the cache remover and
 * the published settings are shared by the process, so the fixture points them at a temporary
 * directory or a recorder and resets them after each test. Config and directories must be prepared
 * before the step of the form that reads them.
 */
#include "foundation/windows/tform3.h"

#include "support/testapp.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Member order matters: Root is built from Temp, and User and Cache from Root. Temp is also
// destroyed after them, taking the files along.
class PrefsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is built.
        TestApplication();
        SavedUserDir = UserDir();
        SetUserDir(User);
        fs::create_directory(User);
        SavedShowMessage = TForm3::ShowMessage;
        // Records the text instead of opening a dialog, which would wait for a click. The lambda
        // holds this fixture's address, so it must not outlive the test.
        TForm3::ShowMessage = [this](QWidget*, TForm3::TMessageKind, const QString& text) {
            Messages.push_back(text.toStdString());
        };
    }
    void TearDown() override
    {
        TForm3::ShowMessage = SavedShowMessage;
        // An empty hook ends a test's own remover, which may also have captured the fixture.
        TForm3::RemoveCacheFile = nullptr;
        SetUserDir(SavedUserDir);
        PublishSettings(TSettings());
    }

    // A config whose cache lies in the temporary directory, so no test touches /tmp/qubo/.
    void WriteConfig(const std::string& bytes) { std::ofstream(User + "config", std::ios::binary) << bytes; }
    std::unique_ptr<TForm3> CreateForm()
    {
        // Five lines in fixed order: cache folder, player command, downloader command, external
        // downloader command, and the flag for the check box. The file is written first because
        // the constructor reads it. A test that wants saving to fail therefore spoils the user
        // directory after this call.
        WriteConfig(Cache + "\n/p {URL}\n/d {TARGET} {URL}\n/e {TARGET} {URL}\n0\n");
        return std::make_unique<TForm3>();
    }
    // Goes through key events, so the edit reports a user's change, which setText would not do in
    // full. Selecting everything first makes the new text replace the old one.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Asks for the label's own hidden flag. isVisible() would be false for every label while the
    // window itself is not shown, as it is before show() and after a close.
    static bool Shown(const QLabel* label) { return !label->isHidden(); }
    // The four status labels in the order: config failed, config saved, cache failed, cache OK.
    static std::vector<bool> Status(const TForm3& form)
    {
        return {Shown(form.ConfigFailedLabel), Shown(form.ConfigSavedLabel), Shown(form.CacheFailedLabel),
                Shown(form.CacheOkLabel)};
    }
    // A user directory that cannot be created: its parent is a regular file.
    void MakeUserDirUnwritable()
    {
        // The path runs through a regular file, so creating the directory fails for root too,
        // which a mode without write permission would not achieve.
        std::ofstream(Root + "file") << "";
        SetUserDir(Root + "file/.qubo/");
    }

    QTemporaryDir Temp;
    std::string Root = Temp.path().toStdString() + "/";
    std::string User = Root + "home/";
    std::string Cache = Root + "cache/";
    std::string SavedUserDir;
    std::vector<std::string> Messages;
    std::function<void(QWidget*, TForm3::TMessageKind, const QString&)> SavedShowMessage;
};

} // namespace

TEST_F(PrefsWindow, FixedSizeWindowWithHiddenStatusAndNoSizeYet)
{
    auto form = CreateForm();
    EXPECT_EQ(form->windowTitle(), "Prefs");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(form->minimumSize(), QSize(377, 210));
    EXPECT_EQ(form->maximumSize(), QSize(377, 210));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    for (const QLineEdit* edit : {form->TMP, form->CMD, form->YDL, form->EDL})
        EXPECT_EQ(edit->width(), 320);
    EXPECT_EQ(Status(*form), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(form->CacheSizeValue->text(), "");
    EXPECT_EQ(form->UEDL->text(), "Use ext. downloader");
}

TEST_F(PrefsWindow, LoadsTheConfigAndPublishesTmpWithItsSlash)
{
    // The folder is given without its slash and the flag as "yes", which ticks the box just as "0"
    // leaves it clear.
    WriteConfig(Root + "raw\n/p\n/d\n/e\nyes\n");
    TForm3 form;
    EXPECT_EQ(form.TMP->text().toStdString(), Root + "raw");   // shown as read
    EXPECT_EQ(form.CMD->text(), "/p");
    EXPECT_EQ(form.YDL->text(), "/d");
    EXPECT_EQ(form.EDL->text(), "/e");
    EXPECT_TRUE(form.UEDL->isChecked());
    EXPECT_TRUE(UseExternalDownloader.load());
    const TSettings published = CurrentSettings();
    // The slash is added to the published copy only; the field keeps the text as read until OK is
    // clicked.
    EXPECT_EQ(published.TMP, Root + "raw/");
    EXPECT_EQ(published.CMD, "/p");
    EXPECT_TRUE(published.UEDL);
}

TEST_F(PrefsWindow, MissingOrUnreadableConfigGivesTheDefaults)
{
    const TSettings defaults;
    // The first round has no config at all, the second finds a directory under that name, which
    // opens as no readable file.
    for (const bool directoryNamedConfig : {false, true}) {
        if (directoryNamedConfig)
            fs::create_directory(User + "config");
        // Set to the opposite of the default, so that the false below can only come from building
        // the form.
        UseExternalDownloader = true;
        TForm3 form;
        EXPECT_EQ(form.TMP->text().toStdString(), defaults.TMP);
        EXPECT_EQ(form.CMD->text().toStdString(), defaults.CMD);
        EXPECT_EQ(form.YDL->text().toStdString(), defaults.YDL);
        EXPECT_EQ(form.EDL->text().toStdString(), defaults.EDL);
        EXPECT_FALSE(form.UEDL->isChecked());
        EXPECT_FALSE(UseExternalDownloader.load());
    }
}

TEST_F(PrefsWindow, OkNormalisesTmpSavesAndChecksTheCache)
{
    auto form = CreateForm();
    form->show();
    Type(form->TMP, QString::fromStdString(Root + "x"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    EXPECT_EQ(form->TMP->text().toStdString(), Root + "x/");
    EXPECT_EQ(FileContent(User + "config"), Root + "x/\n/p {URL}\n/d {TARGET} {URL}\n/e {TARGET} {URL}\n0\n");
    EXPECT_EQ(Status(*form), (std::vector<bool>{false, true, false, true}));
    // The folder did not exist before. The check created it and wrote ".test" there, and the file
    // stays behind.
    EXPECT_TRUE(fs::is_regular_file(Root + "x/.test"));
    EXPECT_EQ(CurrentSettings().TMP, Root + "x/");
    EXPECT_TRUE(form->isVisible()) << "OK leaves the window open";
}

TEST_F(PrefsWindow, RefusesToCloseWhileTheCacheCannotBeWritten)
{
    // The windows are declared before the form and so outlive it, as the form holds pointers to
    // them.
    QWidget mainWindow;
    QWidget list;
    auto form = CreateForm();
    form->SetMainWindow(&mainWindow);
    form->RegisterRestorableWindow(&list);
    mainWindow.show();
    list.show();
    form->show();

    // The check creates one missing level at most. With "a" absent, "a/b/" cannot be made, and "a"
    // must not be left behind by the attempt.
    Type(form->TMP, QString::fromStdString(Root + "a/b/"));   // two levels below a missing directory
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // The config is saved although the cache fails: the two results are independent and each has
    // its own line.
    EXPECT_EQ(Status(*form), (std::vector<bool>{false, true, true, false}));
    EXPECT_FALSE(fs::exists(Root + "a"));
    EXPECT_FALSE(form->close()) << "a cache failure never lets the window go";
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_FALSE(list.isVisible());

    Type(form->TMP, QString::fromStdString(Cache));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(list.isVisible());
}

TEST_F(PrefsWindow, SecondCloseLetsGoWhenOnlyTheConfigCannotBeSaved)
{
    QWidget mainWindow;
    auto form = CreateForm();
    MakeUserDirUnwritable();
    form->SetMainWindow(&mainWindow);
    mainWindow.show();
    form->show();
    Type(form->TMP, QString::fromStdString(Root + "typed"));

    // The first attempt stays open so that the user can read the failure; the cache is fine here,
    // so the second one may go through.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(Status(*form), (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(mainWindow.isVisible());

    EXPECT_TRUE(form->close());
    EXPECT_TRUE(mainWindow.isVisible());
    // The typed folder also gets its slash on this path, as the settings are published whether or
    // not the file could be written.
    EXPECT_EQ(CurrentSettings().TMP, Root + "typed/") << "in effect for this run though not saved";
    EXPECT_FALSE(fs::exists(Root + "file/.qubo"));

    form->show();   // a new showing starts counting again
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->close());
}

TEST_F(PrefsWindow, ExternalDownloaderFollowsTheBoxAtOnceThoughTheSaveFails)
{
    auto form = CreateForm();
    MakeUserDirUnwritable();
    form->show();
    // The click on the box must publish the flag alone. If it published all the fields, this
    // unfinished path would come into effect.
    Type(form->TMP, "/half-typ");   // workers must not see this before a save
    QTest::mouseClick(form->UEDL, Qt::LeftButton);
    // The rest of the test needs the click to have landed on the box, so a miss ends it here.
    ASSERT_TRUE(form->UEDL->isChecked());
    EXPECT_TRUE(UseExternalDownloader.load());
    EXPECT_TRUE(CurrentSettings().UEDL);
    EXPECT_EQ(CurrentSettings().TMP, Cache);

    // Puts a usable folder back before OK, whose check would otherwise try to create the
    // half-typed one outside the temporary directory.
    Type(form->TMP, QString::fromStdString(Cache));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_TRUE(Shown(form->ConfigFailedLabel));
    EXPECT_TRUE(UseExternalDownloader.load());
    EXPECT_TRUE(CurrentSettings().UEDL);

    QTest::mouseClick(form->UEDL, Qt::LeftButton);
    EXPECT_FALSE(UseExternalDownloader.load());
    EXPECT_FALSE(CurrentSettings().UEDL);
}

TEST_F(PrefsWindow, ClosingBringsBackExactlyTheWindowsThatWereVisible)
{
    QWidget mainWindow;
    QWidget windows[TForm3::MaxRestorableWindows];   // Bookmarks, List, Open link, Custom playlist, History, Closed tabs, Subscriptions
    auto form = CreateForm();
    form->SetMainWindow(&mainWindow);
    for (QWidget& window : windows)
        form->RegisterRestorableWindow(&window);
    QWidget seventh;
    // One registration past MaxRestorableWindows is ignored, so this window is neither hidden with
    // the others nor brought back.
    form->RegisterRestorableWindow(&seventh);   // beyond those: not managed
    mainWindow.show();
    windows[0].show();
    windows[1].show();
    windows[4].show();
    seventh.show();

    form->show();
    EXPECT_FALSE(mainWindow.isVisible());
    for (const QWidget& window : windows)
        EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(seventh.isVisible());

    ASSERT_TRUE(form->close());
    EXPECT_TRUE(mainWindow.isVisible());
    // Exactly the windows shown before the form, at places 0, 1 and 4. Those that were hidden must
    // not appear on close.
    const bool expected[TForm3::MaxRestorableWindows] = {true, true, false, false, true, false, false};
    for (int i = 0; i < TForm3::MaxRestorableWindows; ++i)
        EXPECT_EQ(windows[i].isVisible(), expected[i]) << i;
}

TEST_F(PrefsWindow, ShowingCountsTheCacheWithoutCreatingIt)
{
    // The folder is absent at this point, which counts as an empty cache and not as a failure.
    auto form = CreateForm();
    form->show();
    EXPECT_EQ(form->CacheSizeValue->text(), "0 B");
    EXPECT_FALSE(fs::exists(Cache));
    // Hides the form instead of closing it, since a close would run the cache check and create the
    // folder.
    form->hide();

    fs::create_directory(Cache);
    std::ofstream(Cache + "page") << std::string(1536, 'p');
    form->show();
    // 1536 bytes divided by 1024 is 1.5.
    EXPECT_EQ(form->CacheSizeValue->text(), "1.5 KiB");
    form->hide();

    std::ofstream(Root + "plain") << "";
    // Nothing is saved here, so the failure shows that the count follows the field and not the
    // published folder.
    Type(form->TMP, QString::fromStdString(Root + "plain"));
    form->show();
    EXPECT_EQ(form->CacheSizeValue->text(), "Failed to determine.");
}

TEST_F(PrefsWindow, EmptyCachePassesOverFilesThatStayAndShowsZero)
{
    auto form = CreateForm();
    fs::create_directories(Cache + "sub");
    // Fixes the mode at 0700, whatever the umask made of the new folder.
    fs::permissions(Cache, fs::perms::owner_all);
    for (const char* name : {"a", "b", "stays"})
        std::ofstream(Cache + name) << std::string(700, 'x');
    std::ofstream(Cache + "sub/inner") << "x";
    // Root may delete anything, so the file that cannot be deleted is one the remover refuses.
    TForm3::RemoveCacheFile = [this](const std::string& path) {
        return path != Cache + "stays" && ::unlink(path.c_str()) == 0;
    };
    form->show();
    // Three files of 700 bytes make 2100, and 2100 / 1024 is 2.05078125. The byte in "sub/inner"
    // is left out, because only files directly in the folder count.
    EXPECT_EQ(form->CacheSizeValue->text(), "2.05078125 KiB");

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(Messages, (std::vector<std::string>{"Cache emptied."}));
    // The label is set to zero and not counted again: "stays" still holds its 700 bytes.
    EXPECT_EQ(form->CacheSizeValue->text(), "0 B");
    EXPECT_TRUE(Shown(form->CacheOkLabel));
    EXPECT_TRUE(fs::exists(Cache + "stays"));
    EXPECT_FALSE(fs::exists(Cache + "a"));
    EXPECT_FALSE(fs::exists(Cache + "b"));
    EXPECT_TRUE(fs::exists(Cache + "sub/inner"));

    Type(form->TMP, QString::fromStdString(Root + "a/b/"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_TRUE(Shown(form->CacheFailedLabel));
    EXPECT_FALSE(Shown(form->CacheOkLabel)) << "replaced on its line";
    // Still the one message from the first click, as a failed attempt reports through the label
    // alone.
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_FALSE(fs::exists(Root + "a"));

    Type(form->TMP, QString::fromStdString(Cache));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_TRUE(Shown(form->CacheOkLabel));
    EXPECT_FALSE(Shown(form->CacheFailedLabel));
}

TEST_F(PrefsWindow, ACachePathThatIsALinkCannotBeWrittenNorEmptied)
{
    // Another user's link at the cache path, to a folder of ours.
    const std::string victim = Root + "victim/";
    fs::create_directory(victim);
    // The target is a private folder of the user running the test, so the refusals below turn on
    // the link and not on the mode.
    fs::permissions(victim, fs::perms::owner_all);
    WriteFile(victim + "authorized_keys", "ssh-ed25519 AAAA mine\n");
    fs::create_directory_symlink(victim, Root + "qubo");
    auto form = CreateForm();
    // With the trailing slash the system would look through the link and see an ordinary folder,
    // so the form has to examine the path without it.
    Type(form->TMP, QString::fromStdString(Root + "qubo/"));
    form->show();
    EXPECT_EQ(form->CacheSizeValue->text(), "Failed to determine.");

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_TRUE(Shown(form->CacheFailedLabel));
    EXPECT_TRUE(Messages.empty());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The path itself is still saved to the config; only the cache part is refused.
    EXPECT_EQ(Status(*form), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(FileContent(victim + "authorized_keys"), "ssh-ed25519 AAAA mine\n");
    EXPECT_FALSE(fs::exists(victim + ".test"));
}
