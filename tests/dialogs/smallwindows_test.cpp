// The passive windows: their captions, sizes, and text boxes that keep filling them.

#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform6.h"
#include "dialogs/windows/tform7.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TEST_F(MainWindowTest, TheSmallWindowsHaveTheirSizesAndTheirTextBoxesFillThem)
{
    TForm2* description = Windows().Form2;
    TForm6* download = Windows().Form6;
    EXPECT_EQ(description->windowTitle().toStdString(), "Description");
    EXPECT_EQ(description->size(), QSize(740, 550));
    EXPECT_EQ(download->windowTitle().toStdString(), "Download");
    EXPECT_EQ(download->size(), QSize(485, 319));
    // The casts give the braced list one element type, which it needs because TForm2* and TForm6*
    // differ.
    for (QWidget* window : {static_cast<QWidget*>(description), static_cast<QWidget*>(download)}) {
        window->show();
        window->resize(300, 200);
        // A window system may apply the new size of a shown window later, so the text box is
        // measured only after the resize has arrived.
        ASSERT_TRUE(WaitFor([&] { return window->size() == QSize(300, 200); }));
        const auto* memo = window->findChild<QPlainTextEdit*>();
        EXPECT_EQ(memo->geometry(), QRect(0, 0, 300, 200));
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    TForm7* about = Windows().Form7;
    Click(Form->Button24);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->size(), QSize(405, 114));
    // Equal minimum and maximum sizes mean that the user cannot resize this window.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_TRUE(about->Memo1->toPlainText().startsWith("QUBO v1.0.0\n"));
    EXPECT_EQ(about->Edit1->toolTip().toStdString(), "Guess what?");
    EXPECT_FALSE(about->Edit1->hasFrame());
}

TEST_F(MainWindowTest, ATabThatNeverDownloadedShowsAnEmptyDownloadWindow)
{
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two");
    OpenVideo("v1");
    Page(0).DownloadLog = "earlier output\n";
    // The log was written straight into the page's data, so the page has to be rendered again
    // before the text box shows it.
    Form->RenderPage();
    EXPECT_EQ(Windows().Form6->Memo1->toPlainText().toStdString(), "earlier output\n");
    OpenVideo("v2");
    // The same text box held "earlier output" a moment ago. Opening the second video must clear
    // it, here without an explicit RenderPage.
    EXPECT_EQ(Windows().Form6->Memo1->toPlainText().toStdString(), "");
}
