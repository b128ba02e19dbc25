// The Open link window: watch codes and the site's links of every form open their video,
// anything else with a "q=" opens a search.

#include "dialogs/openlink.h"
#include "dialogs/windows/tform8.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

// The rows also fix where a code ends. After "youtu.be/" it stops at the first "?", "/" or "&",
// and after "/v/" at the next "/", but after "v=" or "/embed/" the rest of the text is kept, so
// "watch?v=abc&list=PL1" gives "abc&list=PL1".
TEST(LinkTargetOf, FindsTheWatchCodeOrFallsBackToASearch)
{
    const struct {
        std::string text;
        bool isVideo;
        std::string code;
    } cases[] = {
        {"dQw4w9WgXcQ", true, "dQw4w9WgXcQ"},
        {"not a link at all", true, "not a link at all"},            // taken whole, blanks and all
        {"HTTPS://youtu.be/abc", true, "HTTPS://youtu.be/abc"},      // no known scheme: a code
        {"https://youtu.be/abc?t=10", true, "abc"},
        {"https://youtu.be/abc/extra", true, "abc"},
        {"https://youtu.be/abc&feature=x", true, "abc"},
        {"http://youtu.be/abc", true, "abc"},
        {"https://www.youtube.com/watch?v=abc&list=PL1", true, "abc&list=PL1"},
        {"https://www.youtube.com/watch?feature=share&v=abc&t=5", true, "abc&t=5"},
        {"https://www.youtube.com/v/abc/x", true, "abc"},
        {"https://www.youtube.com/embed/abc?start=3", true, "abc?start=3"},
        {"https://www.youtube.com/results?q=cats+dogs", false, ""},
        {"https://www.youtube.com/watch?feature=x", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const TLinkTarget target = LinkTargetOf(c.text, "youtu.be");
        EXPECT_EQ(target.IsVideo, c.isVideo) << c.text;
        EXPECT_EQ(target.Code, c.code) << c.text;
        // A text without a video comes back unchanged in SearchURL, while a video leaves SearchURL
        // empty, so the two results exclude each other. For the empty text both strings are empty,
        // and IsVideo alone tells the case.
        EXPECT_EQ(target.SearchURL, c.isVideo ? "" : c.text) << c.text;
    }
}

TEST_F(MainWindowTest, ReturnInTheOpenLinkWindowOpensANewTabEachTime)
{
    ServeWatch("abc", "The video");
    TForm8* dialog = Windows().Form8;
    Click(Form->Button27);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open YT link");

    QTest::keyClicks(dialog->Edit1, QString::fromStdString(Site.HttpOrigin() + "/watch?v=abc"));
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    // The second Return finds the text unchanged and must still open another tab: the same video
    // twice is not merged into one.
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    // The count and the current tab are read straight after the key presses, so a tab has to exist
    // before its page has loaded. Tabs count from 0, which makes 1 the newer of the two. The
    // captions arrive with the pages and are waited for.
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 1);
    ASSERT_TRUE(WaitForCaption(0, "The video") && WaitForCaption(1, "The video"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Edit1->text().toStdString(), Site.HttpOrigin() + "/watch?v=abc");

    // A search address opens a search tab with its words; an empty text an empty address.
    ServeSearch("red cars", NumberedResults("r", 1, Site.HttpOrigin()));
    // setText replaces the whole text, where typed keys would go in at the cursor or over a
    // selection. The "+" in "red+cars" has to reach SearchText as a blank.
    dialog->Edit1->setText(QString::fromStdString(Site.HttpOrigin() + "/results?q=red+cars"));
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    EXPECT_EQ(Page(2).SearchText, "red cars");
    EXPECT_FALSE(Page(2).IsWatchPage);
    dialog->Edit1->clear();
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 4);
    EXPECT_EQ(Page(3).SearchURL, "");
    ASSERT_TRUE(WaitForCaption(3, "Failed to load."));
}

// A confirmed link stays in the box, selected, so that the next link pasted replaces it.
TEST_F(MainWindowTest, TheNextLinkPastedReplacesTheOneConfirmed)
{
    ServeWatch("abc", "First video");
    ServeWatch("def", "Second video");
    TForm8* dialog = Windows().Form8;
    Click(Form->Button27);
    // setFocus gives a widget the keyboard focus only while its window is active, so the
    // activation is waited for first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->Edit1->setFocus();
    QTest::keyClicks(dialog->Edit1, "abc");
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    EXPECT_EQ(dialog->Edit1->text(), "abc");
    EXPECT_EQ(dialog->Edit1->selectedText(), "abc");

    QApplication::clipboard()->setText(QString::fromStdString(Site.HttpOrigin() + "/watch?v=def"));
    // Pasting overwrites the selection that Return left. Without that selection the address would
    // be joined on to "abc", and the code below would not be "def".
    QTest::keyClick(dialog->Edit1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Page(1).VideoCode, "def");
    ASSERT_TRUE(WaitForCaption(1, "Second video"));
    EXPECT_EQ(dialog->Edit1->selectedText().toStdString(), Site.HttpOrigin() + "/watch?v=def");
}
