// The List window: the current video's list members, its caption with the position, the
// main window's "<<" and ">>", opening a member, and its filter.

#include "lists/listwindowfixture.h"

#include "lists/windows/tform5.h"
#include "support/uistall.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ListWindow : public ListWindowTest {
protected:
    TForm5& List() const { return *Windows().Form5; }

    // A list "Mix" of `count` members m0 ... whose pages all carry the same list.
    std::vector<TFakeListMember> ServeList(int count)
    {
        std::vector<TFakeListMember> members;
        for (int i = 0; i < count; ++i)
            members.push_back({"m" + std::to_string(i) + "&amp;list=PL9", i == 3 ? "xabc" : "Title " + std::to_string(i),
                               "U" + std::to_string(i)});
        for (int i = 0; i < count; ++i)
            Site.Serve("/watch?v=m" + std::to_string(i) + "&list=PL9", 200,
                       WatchPage("P" + std::to_string(i), "Video " + std::to_string(i), "", {}, "Mix", members));
        Site.Serve("/watch?v=zz&list=PL9", 200, WatchPage("Z", "Outsider", "", {}, "Mix", members));
        return members;
    }
};

} // namespace

TEST_F(ListWindow, AVideoOutsideItsListShowsNoPositionAndNextOpensTheFirstMember)
{
    ServeList(12);
    OpenVideo("zz&list=PL9");
    EXPECT_EQ(List().windowTitle().toStdString(), "Mix - 0/12");
    ASSERT_EQ(List().ListBox1->count(), 12);
    EXPECT_EQ(List().ListBox1->item(2)->text().toStdString(), "3/12: U2 :: Title 2");
    EXPECT_EQ(Selected(List().ListBox1), -1);
    ASSERT_TRUE(Form->Button20->isVisible() && Form->Button21->isVisible() && Form->Button22->isVisible());
    EXPECT_FALSE(Form->Button21->isEnabled());
    ASSERT_TRUE(Form->Button22->isEnabled());

    Click(Form->Button22);   // ">>"
    EXPECT_EQ(Page(0).VideoCode, "m0&list=PL9");
    ASSERT_TRUE(WaitForCaption(0, "P0"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(List().windowTitle().toStdString(), "Mix - 1/12");
    EXPECT_EQ(Selected(List().ListBox1), 0);
    EXPECT_EQ(Site.RequestCount("/watch?v=m0&list=PL9"), 1);
    EXPECT_FALSE(Form->Button21->isEnabled());

    Click(Form->Button22);
    ASSERT_TRUE(WaitForCaption(0, "P1") && WaitFor([&] { return Page(0).Shown; }));
    ASSERT_TRUE(Form->Button21->isEnabled());
    Click(Form->Button21);   // "<<"
    EXPECT_EQ(Page(0).VideoCode, "m0&list=PL9");
    ASSERT_TRUE(WaitForCaption(0, "P0"));
}

TEST_F(ListWindow, ADoubleClickOpensTheMemberInTheSameTabButNotWhileALoadRuns)
{
    ServeList(5);
    Site.Serve("/watch?v=m4&list=PL9", HangingAnswer());
    OpenVideo("m1&list=PL9");
    Click(Form->Button20);
    ASSERT_TRUE(List().isVisible());
    EXPECT_EQ(Selected(List().ListBox1), 1);

    DoubleClickRow(List().ListBox1, 2);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Page(0).VideoCode, "m2&list=PL9");
    ASSERT_TRUE(WaitForCaption(0, "P2") && WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(List().windowTitle().toStdString(), "Mix - 3/5");

    List().ListBox1->setCurrentRow(4);
    QTest::keyClick(List().ListBox1, Qt::Key_Return);   // as a double click
    EXPECT_EQ(Page(0).VideoCode, "m4&list=PL9");
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/watch?v=m4&list=PL9") == 1; }));
    // The load hangs: the window still shows the old lines, and none of them opens anything,
    // nor do the main window's buttons.
    DoubleClickRow(List().ListBox1, 0);
    Form->Button21Click();
    Form->Button22Click();
    EXPECT_EQ(Page(0).VideoCode, "m4&list=PL9");
    EXPECT_EQ(Site.RequestCount("/watch?v=m0&list=PL9"), 0);
    EXPECT_EQ(Caption(0), "Loading...");
}

TEST_F(ListWindow, TheFilterMatchesMemberTitlesOnly)
{
    ServeList(6);
    OpenVideo("m0&list=PL9");
    QTest::keyClicks(List().Edit1, "ABC");
    EXPECT_EQ(Selected(List().ListBox1), -1);   // "xabc" holds it only further on
    EXPECT_EQ(List().ListSearchPos, -1);
    Click(List().CheckBox1);
    EXPECT_EQ(Selected(List().ListBox1), 3);
    List().Edit1->setText("u2");   // the uploader is not matched
    EXPECT_EQ(Selected(List().ListBox1), -1);
    List().Edit1->setText("title");
    Click(List().Button1);   // "<" from nothing found: from the bottom
    EXPECT_EQ(Selected(List().ListBox1), 5);
    EXPECT_EQ(Page(0).VideoCode, "m0&list=PL9");   // the filter only selects
}

// As many members as a page may bring, with titles as long as the site allows (100
// characters, here of three bytes each): filling the window, as every redraw does, is quick.
TEST_F(ListWindow, FiveThousandMembersFillItWithoutBlockingTheWindow)
{
    std::string title;
    for (int i = 0; i < 100; ++i)
        title += "\xE4\xB8\xAD";
    std::vector<TListMember> members;
    for (size_t i = 0; i < MaxListMembers; ++i)
        members.push_back({"m" + std::to_string(i) + "&list=PL9", "Uploader " + std::to_string(i), title + std::to_string(i)});
    List().show();
    for (const int position : {2500, 4999, -1}) {
        const auto fill = TimeOnUiThread([&] {
            List().FillListWindow(members, "Mix", position);
            List().repaint();
        });
        EXPECT_LE(fill, UiStallBound) << position;
    }
    ASSERT_EQ(List().ListBox1->count(), 5000);
    EXPECT_EQ(List().ListBox1->item(4999)->text().toStdString(), "5000/5000: Uploader 4999 :: " + title + "4999");
    EXPECT_EQ(List().windowTitle().toStdString(), "Mix - 0/5000");
    List().FillListWindow(members, "Mix", 4999);
    EXPECT_EQ(Selected(List().ListBox1), 4999);
}
