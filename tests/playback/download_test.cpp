// Downloading a watch page's video with the external downloader, its output in the tab's log
// and the Download window.

#include "support/mainwindowfixture.h"
#include "support/standins.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform6.h"
#include "playback/downloadtarget.h"
#include "playback/playurls.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <memory>

// Each blank, colon and slash becomes its own underscore and runs are not collapsed: in "Live: A/B
// test" the colon and the blank after it give two, so the name is "Live__A_B_test". With its slash
// gone, "../x.mp4" can no longer point at a parent folder. Dots and the bytes of non-ASCII letters
// pass through, and an empty title stays empty.
TEST(ProposedDownloadName, ReplacesOnlyBlanksColonsAndSlashes)
{
    const struct { std::string_view title, name; } cases[] = {
        {"Live: A/B test", "Live__A_B_test"}, {"Plain", "Plain"}, {"../x.mp4", ".._x.mp4"}, {"", ""},
        {"\xC3\xA9t\xC3\xA9 2:3", "\xC3\xA9t\xC3\xA9_2_3"}};
    for (const auto& c : cases)
        EXPECT_EQ(ProposedDownloadName(c.title), c.name) << c.title;
}

// The cases run against a real folder tree, since the answer depends on what exists on disk. The
// parent must be an existing folder, and the path itself must not be one.
TEST(IsFileInExistingFolder, OnlyANamedFileInAFolderThatExists)
{
    const std::string dir = ::testing::TempDir() + "download-target-test";
    std::filesystem::create_directories(dir + "/folder");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // first case runs.
    std::ofstream(dir + "/file") << "x";
    const struct { std::string path; bool accepted; } cases[] = {
        {dir + "/clip", true},
        {dir + "/file", true},   // an existing file is replaced
        {dir + "/folder/clip one.mp4", true},
        {dir + "/missing/clip", false},
        {dir + "/missing/deeper/clip", false},
        {dir + "/file/clip", false},   // the "folder" is a file
        {dir + "/folder", false},      // a folder, not a file
        {dir + "/folder/", false},
        {"clip", false},               // relative: in which folder?
        {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsFileInExistingFolder(c.path), c.accepted) << c.path;
    // The loop uses EXPECT and not ASSERT, so a failing case still gets here and the tree is
    // removed.
    std::filesystem::remove_all(dir);
}

namespace {

class DownloadTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Hold keeps the program running until Release, so tests can look at a download in
        // progress; Talk makes it print the progress lines they wait for.
        Downloader = std::make_unique<TStandInProgram>(Home, "downloader", TStandInProgram::TOptions{.Hold = true, .Talk = true});
        SetDownloaderCommand(Downloader->Path() + " -o {TARGET} {URL}");
        Form->AskDownloadTarget = [this](const std::string& proposed) {
            Proposed.push_back(proposed);
            return Answer;
        };
    }
    void TearDown() override
    {
        // A held downloader would otherwise still be running while the base class takes the window
        // down. Some tests have released it already, so this can be the second call.
        Downloader->Release();
        MainWindowTest::TearDown();
    }

    // Reads the text on screen and not a tab's DownloadLog, so that a test can compare the two.
    std::string Shown() const { return Windows().Form6->Memo1->toPlainText().toStdString(); }

    std::unique_ptr<TStandInProgram> Downloader;
    std::vector<std::string> Proposed;
    // Left empty, it stands for a cancelled dialog.
    std::string Answer;
};

} // namespace

TEST_F(DownloadTest, CancellingTheDialogChangesNothing)
{
    ServeWatch("v1", "Live: A/B test");
    OpenVideo("v1");
    // A log from before makes it visible if a click that starts nothing clears it.
    Page(0).DownloadLog = "old log";
    Click(Form->Button23);
    EXPECT_EQ(Proposed, std::vector<std::string>{"Live__A_B_test"});
    EXPECT_EQ(Page(0).DownloadSlot, -1);
    EXPECT_EQ(Form->ProcessPool.Count(), 0);
    EXPECT_EQ(Page(0).DownloadLog, "old log");
    EXPECT_TRUE(Form->Button23->isEnabled());
}

TEST_F(DownloadTest, EachTabCollectsItsOwnOutputUpToTheLastLine)
{
    ServeWatch("v1", "One");
    ServeWatch("v2&list=L", "Two");
    // The blank in the folder name, and the one in the file name below, show that the target
    // reaches the downloader as a single argument.
    const std::string folder = Home + "/my videos";
    std::filesystem::create_directories(folder);

    OpenVideo("v1");
    Answer = folder + "/clip one";
    Click(Form->Button23);
    EXPECT_FALSE(Form->Button23->isEnabled());
    EXPECT_TRUE(Windows().Form6->isVisible());
    // Stops the test on failure, because the next line takes the first run by index.
    ASSERT_TRUE(WaitFor([&] { return Downloader->Runs().size() == 1; }));
    const TStandInRun run = Downloader->Runs()[0];
    EXPECT_EQ(run.WorkingDirectory, folder);
    EXPECT_EQ(run.Arguments, (std::vector<std::string>{"-o", folder + "/clip one", Site.HttpOrigin() + "/watch?v=v1"}));
    // Output reaches the window while the download runs.
    ASSERT_TRUE(WaitFor([&] { return Shown().find("progress 2 ") != std::string::npos; }));

    OpenVideo("v2&list=L");
    Answer = folder + "/two";
    Click(Form->Button23);
    // Waiting for the second tab's output also ensures that the second run exists before it is
    // indexed below.
    ASSERT_TRUE(WaitFor([&] { return Page(1).DownloadLog.find("progress 1 ") != std::string::npos; }));
    EXPECT_EQ(Downloader->Runs()[1].Arguments.back(), Site.HttpOrigin() + "/watch?v=v2&list=L");
    EXPECT_EQ(Page(0).DownloadLog.find("v2"), std::string::npos);
    EXPECT_EQ(Page(1).DownloadLog.find("watch?v=v1"), std::string::npos);

    Form->tabs->SetTabIndex(0);   // the other tab's log, whole
    EXPECT_EQ(Shown(), Page(0).DownloadLog);

    // What the downloader prints just before it exits is not lost.
    Downloader->Release();
    // One Release lets both downloads end, so both tabs are waited for before their logs are
    // checked.
    ASSERT_TRUE(WaitFor([&] { return !Form->DownloadRunning(0) && !Form->DownloadRunning(1); }));
    for (int tab : {0, 1})
        EXPECT_TRUE(Page(tab).DownloadLog.ends_with("\nfinished\n")) << Page(tab).DownloadLog;
    ASSERT_TRUE(WaitFor([&] { return Form->Button23->isEnabled(); }));
}

// The replaced dialog hands over a path unchecked, so this covers the check made after the dialog
// has closed.
TEST_F(DownloadTest, AFileInAFolderThatDoesNotExistStartsNothing)
{
    ServeWatch("v1", "One");
    OpenVideo("v1");
    Page(0).DownloadLog = "old log";
    Answer = Home + "/no such folder/clip";
    Click(Form->Button23);
    EXPECT_EQ(Messages, std::vector<std::string>{"Folder does not exist."});
    EXPECT_TRUE(Downloader->Runs().empty());
    EXPECT_EQ(Page(0).DownloadSlot, -1);
    EXPECT_EQ(Page(0).DownloadLog, "old log");
    EXPECT_TRUE(Form->Button23->isEnabled());
    EXPECT_FALSE(Windows().Form6->isVisible());
}

// Uses the real dialog, which has to refuse the name itself and stay open for another try.
TEST_F(DownloadTest, TheDialogAcceptsOnlyAFileInAFolderThatExists)
{
    QFileDialog* dialog = Form->SaveDialog();
    dialog->setDirectory(QString::fromStdString(Home));
    // Unlike exec, open returns at once, so the test can go on to type into the dialog.
    dialog->open();
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    // This is the object name Qt gives the name field in its own file dialog; a native dialog has
    // no such child.
    QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    const auto typeAndPressReturn = [&](const QString& text) {
        name->setText(text);
        QTest::keyClick(name, Qt::Key_Return);
    };

    typeAndPressReturn("no such folder/clip");
    EXPECT_EQ(Messages, std::vector<std::string>{"Folder does not exist."});
    EXPECT_TRUE(dialog->isVisible());

    typeAndPressReturn("clip");
    // Still the one message from the refused name: accepting a good one adds none.
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(Home + "/clip")});
}

TEST_F(DownloadTest, ADownloaderThatCannotStartIsReported)
{
    ServeWatch("v1", "One");
    OpenVideo("v1");
    SetDownloaderCommand("/nonexistent/youtube-dl -o {TARGET} {URL}");
    Answer = Home + "/x";
    Click(Form->Button23);
    // The message and the button are awaited together, as the failure to start may be reported
    // some time after the click.
    ASSERT_TRUE(WaitFor([&] { return !Messages.empty() && Form->Button23->isEnabled(); }));
    EXPECT_EQ(Messages, std::vector<std::string>{"Could not start external downloader."});
    EXPECT_TRUE(Windows().Form6->isVisible());
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(WaitFor([&] { return Windows().Form6->windowTitle() == "Download ended"; }));
}

TEST_F(DownloadTest, ADownloadInTheSlotOfTheTabsEndedPlayerLeavesPlayEnabled)
{
    TStandInProgram quick(Home, "quick", {.Hold = false});
    ServeWatch("v1", "One");
    OpenVideo("v1");
    SetPlayerCommand(quick.Path() + " {URL}");
    Click(Form->Button9);
    // A recorded run alone could still be going and holding its slot; the enabled play button
    // shows that the player has ended.
    ASSERT_TRUE(WaitFor([&] { return quick.Runs().size() == 1 && Form->Button9->isEnabled(); }));
    Answer = Home + "/x";
    Click(Form->Button23);
    ASSERT_TRUE(WaitFor([&] { return Downloader->Runs().size() == 1; }));
    // The download gets slot 0, which the player has left. Had the tab kept 0 as its PlayerSlot,
    // the running download would pass for its player and play would be disabled.
    EXPECT_EQ(Page(0).DownloadSlot, 0);
    EXPECT_EQ(Page(0).PlayerSlot, -1);
    // Redrawing works out the button states again from the slots, so a stale slot number would
    // show here.
    Form->RenderPage();
    EXPECT_TRUE(Form->Button9->isEnabled());
    EXPECT_FALSE(Form->Button23->isEnabled());
}

// Output read as it comes shows as the whole log does after a redraw, as long as the chunks
// end at line ends: a line break already begins the next chunk's line, without an empty line.
TEST_F(DownloadTest, OutputAddedAsItComesLooksAsTheWholeLog)
{
    const struct { std::vector<std::string> chunks; } cases[] = {
        {{"[download] Destination: clip.mp4\n", "[download]   1.0% of 1.00MiB\n", "[download]   2.0% of 1.00MiB\n"}},
        // youtube-dl to a pipe: each update begins with "\r"
        {{"[download] Destination: clip.mp4", "\r[download]   1.0% of 1.00MiB", "\r[download]   2.0% of 1.00MiB", "\n"}},
        {{"one\r\ntwo\r\n", "three\r\n"}},
        {{"\n", "after an empty line\n"}}};
    TForm6& window = *Windows().Form6;
    for (const auto& c : cases) {
        std::string log;
        window.ShowLog({});
        for (const std::string& chunk : c.chunks) {
            window.AddChunk(chunk);
            log += chunk;
        }
        window.ShowLog(log);
        // The expected text is read back from the widget, not taken from log, so whatever the
        // widget does to "\r" and "\r\n" applies to both sides of the comparison.
        const QString whole = window.Memo1->toPlainText();
        // Starts again from an empty window, so that only the added chunks make up the text
        // compared below.
        window.ShowLog({});
        for (const std::string& chunk : c.chunks)
            window.AddChunk(chunk);
        EXPECT_TRUE(WaitFor([&] { return window.Memo1->toPlainText() == whole; }))
            << log << "\nshown: " << window.Memo1->toPlainText().toStdString() << "\nwhole: " << whole.toStdString();
    }
}
