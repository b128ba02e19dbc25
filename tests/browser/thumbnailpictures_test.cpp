// Thumbnails are decoded to the size of their slot, giant pictures are refused from their
// header, and a redraw decodes nothing that is still the same.

#include "browser/thumbnailpictures.h"
#include "foundation/fetcher.h"
#include "foundation/wholefiles.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

std::string Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A flat picture; one bit a pixel keeps even a giant one small while the test makes it.
std::string FlatPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return Png(image);
}

} // namespace

TEST(DecodeThumbnail, ScalesToTheSlotAndRefusesWhatIsNoThumbnail)
{
    const QSize slot(246, 138);
    EXPECT_EQ(DecodeThumbnail(FlatPng(1280, 720), slot).size(), slot);
    EXPECT_EQ(DecodeThumbnail(FlatPng(120, 90), QSize(168, 94)).size(), QSize(168, 94));
    EXPECT_TRUE(DecodeThumbnail(FlatPng(5600, 5600), slot).isNull());
    EXPECT_TRUE(DecodeThumbnail("<html>an error page</html>", slot).isNull());
    EXPECT_TRUE(DecodeThumbnail("", slot).isNull());
}

TEST(ThumbnailPictures, DecodesAgainOnlyWhenTheCachedFileChanged)
{
    QTemporaryDir dir;
    const std::string cache = dir.path().toStdString() + "/";
    const QSize slot(246, 138);
    TThumbnailPictures pictures;
    bool inCache = true;
    EXPECT_TRUE(pictures.Cached(cache, "abc", slot, inCache).isNull());
    EXPECT_FALSE(inCache);

    ReplaceFileAtomically(cache + ThumbnailFileName("abc"), FlatPng(320, 180));
    EXPECT_EQ(pictures.Cached(cache, "abc", slot, inCache).size(), slot);
    EXPECT_TRUE(inCache);
    EXPECT_EQ(pictures.Cached(cache, "abc", slot, inCache).size(), slot);
    EXPECT_EQ(pictures.Decodes(), 1u);
    EXPECT_EQ(pictures.Cached(cache, "abc", QSize(168, 94), inCache).size(), QSize(168, 94));   // another slot kind
    EXPECT_EQ(pictures.Decodes(), 2u);

    ReplaceFileAtomically(cache + ThumbnailFileName("abc"), FlatPng(5600, 5600));   // refreshed: a giant
    EXPECT_TRUE(pictures.Cached(cache, "abc", slot, inCache).isNull());
    EXPECT_TRUE(pictures.Cached(cache, "abc", slot, inCache).isNull());
    EXPECT_TRUE(inCache);
    EXPECT_EQ(pictures.Decodes(), 3u);   // refused once, not read again
}

TEST_F(MainWindowTest, GiantThumbnailsAreRefusedAndRedrawsDecodeNothing)
{
    std::vector<TFakeResult> results = NumberedResults("g", 20, Site.HttpOrigin());
    Site.Serve("/results?q=giant", 200, SearchResultsPage("giant", results));
    const std::string giant = FlatPng(5600, 5600);
    for (size_t i = 0; i < results.size(); ++i) {
        TSiteAnswer picture;
        picture.Body = i == 0 ? FlatPng(480, 360) : giant;
        picture.ContentType = "image/png";
        Site.Serve(results[i].ThumbURL.substr(Site.HttpOrigin().size()), picture);
    }
    Click(Form->newbtn);
    Search("giant");
    ASSERT_TRUE(WaitForCaption(0, "giant"));
    ASSERT_TRUE(WaitFor([&] { return Form->infoimg[0]->isVisible(); }));
    EXPECT_EQ(Form->infoimg[0]->pixmap().size(), QSize(246, 138));
    EXPECT_TRUE(Form->infoimg[1]->pixmap().isNull());

    const size_t decodes = Form->ThumbnailPictures.Decodes();
    EXPECT_EQ(decodes, 20u);
    Form->RenderPage();
    Form->resize(900, 600);
    Form->RenderPage();
    EXPECT_EQ(Form->ThumbnailPictures.Decodes(), decodes);
}
