// Thumbnails are decoded to the size of their slot, off the user-interface thread; giant
// pictures are refused from their header, and a redraw decodes nothing that is still the same.

#include "browser/thumbnailpictures.h"
#include "foundation/fetcher.h"
#include "foundation/wholefiles.h"
#include "support/mainwindowfixture.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

// Encodes in memory, so the tests need no picture files. The buffer has to be open for writing
// before the image is saved into it. PNG data holds zero bytes; toStdString copies by length and
// keeps them.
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
    // At one bit a pixel, 5600 x 5600 takes 3,920,000 bytes in memory, against 125,440,000 at 32
    // bits. A new QImage has undefined pixels, so it is filled before it is encoded.
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return Png(image);
}

} // namespace

// The result has exactly the slot's size, even when the shape differs: 120 x 90 fills 168 x 94.
// 1920 x 1080 is still accepted, and one column more is refused. Refused pictures and bytes that
// are no picture both give a null image.
TEST(DecodeThumbnail, ScalesToTheSlotAndRefusesWhatIsNoThumbnail)
{
    const QSize slot(246, 138);
    EXPECT_EQ(DecodeThumbnail(FlatPng(1280, 720), slot).size(), slot);
    EXPECT_EQ(DecodeThumbnail(FlatPng(120, 90), QSize(168, 94)).size(), QSize(168, 94));
    EXPECT_EQ(DecodeThumbnail(FlatPng(1920, 1080), slot).size(), slot);
    EXPECT_TRUE(DecodeThumbnail(FlatPng(1921, 1080), slot).isNull());
    EXPECT_TRUE(DecodeThumbnail(FlatPng(3840, 2160), slot).isNull());
    EXPECT_TRUE(DecodeThumbnail(FlatPng(5600, 5600), slot).isNull());
    EXPECT_TRUE(DecodeThumbnail("<html>an error page</html>", slot).isNull());
    EXPECT_TRUE(DecodeThumbnail("", slot).isNull());
}

// Find and Load have three outcomes. No value means there is nothing to go by: no usable file, or,
// for Find, none decoded yet in its present state. A null image means the file was tried and
// refused. Anything else is the picture at slot size. Decodes counts refused files too, so it goes
// 1, 2, 3 here: first slot, second slot, giant.
TEST(ThumbnailPictures, DecodesAgainOnlyWhenTheCachedFileChangedAndFindNeverDecodes)
{
    QTemporaryDir dir;
    const std::string cache = dir.path().toStdString() + "/";
    const QSize slot(246, 138);
    TThumbnailPictures pictures;
    EXPECT_FALSE(pictures.Find(cache, "abc", slot));
    EXPECT_FALSE(pictures.Load(cache, "abc", slot));   // no file: nothing to decode

    ReplaceFileAtomically(cache + ThumbnailFileName("abc"), FlatPng(320, 180));
    EXPECT_FALSE(pictures.Find(cache, "abc", slot));   // in the cache, not decoded yet
    EXPECT_EQ(pictures.Decodes(), 0u);
    EXPECT_EQ(pictures.Load(cache, "abc", slot)->size(), slot);
    EXPECT_EQ(pictures.Find(cache, "abc", slot)->size(), slot);
    EXPECT_EQ(pictures.Load(cache, "abc", slot)->size(), slot);
    EXPECT_EQ(pictures.Decodes(), 1u);
    // A picture is kept for one slot size, so the same file wanted at 168 x 94 is a miss and costs
    // a decode of its own.
    EXPECT_FALSE(pictures.Find(cache, "abc", QSize(168, 94)));   // another slot kind
    EXPECT_EQ(pictures.Load(cache, "abc", QSize(168, 94))->size(), QSize(168, 94));
    EXPECT_EQ(pictures.Decodes(), 2u);

    // Replacing the file must make the picture decoded from the old one unusable: Find gives no
    // value here, not the earlier image.
    ReplaceFileAtomically(cache + ThumbnailFileName("abc"), FlatPng(5600, 5600));   // refreshed: a giant
    EXPECT_FALSE(pictures.Find(cache, "abc", slot));
    EXPECT_TRUE(pictures.Load(cache, "abc", slot)->isNull());
    EXPECT_TRUE(pictures.Find(cache, "abc", slot)->isNull());   // refused once, not read again
    EXPECT_TRUE(pictures.Load(cache, "abc", slot)->isNull());
    EXPECT_EQ(pictures.Decodes(), 3u);

    // A file above the thumbnail cap counts as absent, as it does for the fetcher.
    ReplaceFileAtomically(cache + ThumbnailFileName("big"), FlatPng(320, 180));
    // One byte above the cap is enough. The count stays at 3, so the file is turned away before
    // any decoding.
    std::filesystem::resize_file(cache + ThumbnailFileName("big"), TFetcher::MaxThumbnailBytes + 1);
    EXPECT_FALSE(pictures.Load(cache, "big", slot));
    EXPECT_FALSE(pictures.Find(cache, "big", slot));
    EXPECT_EQ(pictures.Decodes(), 3u);
}

TEST(ThumbnailPictures, ThreadsDecodeWhileTheWindowLooksUp)
{
    QTemporaryDir dir;
    const std::string cache = dir.path().toStdString() + "/";
    const QSize slot(246, 138);
    constexpr int Codes = 2 * TThumbnailPictures::Capacity;   // enough to evict while in use
    // The widths differ, 320 + i, but each picture scales to the same slot, so one size check fits
    // them all.
    for (int i = 0; i < Codes; ++i)
        ReplaceFileAtomically(cache + ThumbnailFileName("c" + std::to_string(i)), FlatPng(320 + i, 180));
    TThumbnailPictures pictures;
    std::atomic<bool> wrongPicture{false};
    std::atomic<int> running{4};
    std::vector<std::thread> decoders;
    for (int t = 0; t < 4; ++t)
        decoders.emplace_back([&, t] {
            // Threads 0 and 2 take the even codes, 1 and 3 the odd ones, so each pair competes for
            // the same files.
            for (int i = t % 2; i < Codes; i += 2) {   // two threads on each code
                const std::optional<QImage> picture = pictures.Load(cache, "c" + std::to_string(i), slot);
                if (!picture || picture->size() != slot)
                    wrongPicture = true;
            }
            --running;
        });
    // Lookups go on until the last decoder has counted itself out. A miss is normal, as the code
    // may not be decoded yet or may have been evicted; a picture of the wrong size is what counts
    // as a failure.
    while (running > 0)
        for (int i = 0; i < Codes; ++i)
            if (const std::optional<QImage> picture = pictures.Find(cache, "c" + std::to_string(i), slot))
                if (picture->size() != slot)
                    wrongPicture = true;
    // The threads use this test's locals by reference, and destroying a std::thread that is still
    // joinable ends the program, so they are joined first.
    for (std::thread& decoder : decoders)
        decoder.join();
    EXPECT_FALSE(wrongPicture);
    // A lower bound: each code needs one decode, and the second thread of a pair may find the
    // picture evicted and decode it again.
    EXPECT_GE(pictures.Decodes(), size_t(Codes));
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
        // The results carry whole URLs while the site is given paths, so the origin's length is
        // cut from the front.
        Site.Serve(results[i].ThumbURL.substr(Site.HttpOrigin().size()), picture);
    }
    Click(Form->newbtn);
    Search("giant");
    ASSERT_TRUE(WaitForCaption(0, "giant"));
    ASSERT_TRUE(WaitFor([&] { return Form->infoimg[0]->isVisible(); }));
    EXPECT_EQ(Form->infoimg[0]->pixmap().size(), QSize(246, 138));
    EXPECT_TRUE(Form->infoimg[1]->pixmap().isNull());

    const size_t decodes = Form->ThumbnailPictures->Decodes();
    // One picture and 19 refusals, which count alike.
    EXPECT_EQ(decodes, 20u);   // by the load, before it was done
    for (const TFakeResult& r : results)   // a redraw finds every one, the refused ones too
        EXPECT_TRUE(Form->ThumbnailPictures->Find(CacheDir(), r.Code, QSize(246, 138))) << r.Code;
    Form->RenderPage();
    Form->resize(900, 600);
    Form->RenderPage();
    // Lets queued resize and paint events run before the count is compared, so a decode they cause
    // would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->ThumbnailPictures->Decodes(), decodes);
}

namespace {

// A picture at the pixel limit that costs a decoder real work.
std::string LargePng()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    for (int y = 0; y < image.height(); y += 7) {
        // The cast holds because Format_RGB32 stores one 32-bit QRgb for each pixel. Every seventh
        // row gets the pattern, 0 to 1078, which makes 155 rows.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, 77);
    }
    return Png(image);
}

// A slot without a picture has a null pixmap of size 0 x 0, so it counts as not shown. The count
// must not exceed the number of slots in infoimg.
bool AllThumbnailsShown(const TForm1& form, int count, QSize size)
{
    for (int k = 0; k < count; ++k)
        if (form.infoimg[size_t(k)]->pixmap().size() != size)
            return false;
    return true;
}

} // namespace

TEST_F(MainWindowTest, LargeThumbnailsAreDecodedOffTheWindowsThread)
{
    const QSize slot(246, 138);
    std::vector<TFakeResult> results = NumberedResults("large", 20, Site.HttpOrigin());
    Site.Serve("/results?q=large", 200, SearchResultsPage("large", results));
    TSiteAnswer picture;
    picture.Body = LargePng();
    picture.ContentType = "image/png";
    for (const TFakeResult& r : results)
        Site.Serve(r.ThumbURL.substr(Site.HttpOrigin().size()), picture);

    Click(Form->newbtn);
    // Started after the tab is open and before the search, so it covers the load and the drawing
    // of its pictures.
    TUiStallWatch watch;
    Search("large");
    ASSERT_TRUE(WaitForCaption(0, "large"));
    ASSERT_TRUE(WaitFor([&] { return AllThumbnailsShown(*Form, 20, slot); }));
    EXPECT_LT(watch.Longest(), UiStallBound);
    EXPECT_LT(TimeOnUiThread([&] { Form->RenderPage(); }), UiStallBound);

    // Pictures missing when the page is drawn come decoded from the background loader.
    for (const TFakeResult& r : results)
        std::filesystem::remove(CacheDir() + ThumbnailFileName(r.Code));
    watch.Restart();
    Form->RenderPage();
    ASSERT_TRUE(WaitFor([&] { return AllThumbnailsShown(*Form, 20, slot); }));
    EXPECT_LT(watch.Longest(), UiStallBound);
    // One request is the load's, the other the background loader's after the cached file was
    // removed.
    for (const TFakeResult& r : results)
        EXPECT_EQ(Site.RequestCount(r.ThumbURL.substr(Site.HttpOrigin().size())), 2) << r.Code;
}

TEST_F(MainWindowTest, APageIsDoneWithoutThumbnailsTooSlowToWaitForAndTheyAreDrawnWhenTheyCome)
{
    // Set before the search starts. The load gives thumbnails 300 ms while each takes 3 s, so the
    // page has to be finished with empty slots.
    Form->Loads.Thumbnails.Wait = std::chrono::milliseconds(300);
    std::vector<TFakeResult> results = NumberedResults("late", 3, Site.HttpOrigin());
    Site.Serve("/results?q=late", 200, SearchResultsPage("late", results));
    for (size_t i = 0; i < results.size(); ++i) {
        TSiteAnswer picture = DelayedAnswer(ThumbnailPicture(int(i)), std::chrono::seconds(3));
        picture.ContentType = "image/png";
        Site.Serve(results[i].ThumbURL.substr(Site.HttpOrigin().size()), picture);
    }
    Click(Form->newbtn);
    Search("late");
    ASSERT_TRUE(WaitForCaption(0, "late"));
    // Done while every thumbnail was still on its way.
    for (const TSiteRequest& request : Site.Requests())
        if (request.Target.rfind("/thumb/", 0) == 0) {
            // A time point still at its default marks a request that has not been answered.
            EXPECT_EQ(request.Answered, std::chrono::steady_clock::time_point{}) << request.Target;
        }
    EXPECT_TRUE(Form->infoimg[0]->pixmap().isNull());

    ASSERT_TRUE(WaitFor([&] { return AllThumbnailsShown(*Form, 3, QSize(246, 138)); }));
    for (const TFakeResult& r : results)   // the load's, abandoned, and the background loader's
        EXPECT_EQ(Site.RequestCount(r.ThumbURL.substr(Site.HttpOrigin().size())), 2) << r.Code;
    // The background loader asked for all of them together: each before any was answered.
    std::set<std::string> seen;
    // Collects the repeated requests. Inserting a target already seen reports false, so the first
    // request for a picture is passed over and the second one kept, three in all.
    std::vector<TSiteRequest> again;
    for (const TSiteRequest& request : Site.Requests())
        if (request.Target.rfind("/thumb/", 0) == 0 && !seen.insert(request.Target).second)
            again.push_back(request);
    ASSERT_EQ(again.size(), results.size());
    // Comparing each arrival with each answer means that the last request came before the first
    // answer. Had the loader fetched one picture after another, the second request would have
    // arrived after the first answer, 3 s later, and failed here.
    for (const TSiteRequest& request : again)
        for (const TSiteRequest& other : again)
            EXPECT_LT(request.Received, other.Answered) << request.Target << " " << other.Target;
}
