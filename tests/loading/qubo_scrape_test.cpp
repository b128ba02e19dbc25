// The qubo-scrape tool: saved pages in, the scrapers' findings out as JSON.

#include "foundation/wholefiles.h"
#include "scrapetoolrun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// The macro has to be a string literal, because it is joined to "/" at compile time; only the name
// is added at run time.
QString RealPage(const char* name)
{
    return QStringLiteral(QUBO_REALPAGES_DIR "/") + QLatin1String(name);
}

TEST(QuboScrapeTool, PrintsASearchPage)
{
    const TToolRun run = RunTool({"search", RealPage("search-github-1.html")});
    // The tool's error text goes into the message. After a crash or a timeout the code is -1 and
    // that text is empty, since RunTool returns before reading it.
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonObject& json = run.Json;
    // Json is empty when the output is not a JSON object, so the raw output is shown instead.
    // Stopping here spares a row of failures on missing keys.
    ASSERT_FALSE(json.isEmpty()) << run.Out.toStdString();
    EXPECT_EQ(run.Out.count('\n'), 1) << "one object on one line";
    EXPECT_EQ(json["Failed"], QJsonValue(false));
    EXPECT_EQ(Bytes(json["Title"]), "github - YouTube");

    const QJsonArray items = json["Items"].toArray();
    ASSERT_EQ(items.size(), 19);
    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(Bytes(first["Code"]), "0fKg7e37bQE");
    EXPECT_EQ(Bytes(first["Title"]),
              "Github Tutorial For Beginners - Github Basics for Mac or Windows & Source Control Basics");
    EXPECT_EQ(Bytes(first["Age"]), "4 years ago");
    EXPECT_EQ(Bytes(first["Views"]), "1,545,679 views");
    EXPECT_EQ(Bytes(first["Duration"]), "18:54");
    EXPECT_EQ(first["IsList"], QJsonValue(false));
    const QJsonObject list = items[14].toObject();
    EXPECT_EQ(list["IsList"], QJsonValue(true));
    EXPECT_EQ(Bytes(list["VideoCount"]), "11 videos");
    // The snippet's no-break space stays two bytes.
    EXPECT_TRUE(Bytes(first["Snippet"]).ends_with("now&#39;s the\xC2\xA0..."));

    // Labels are gathered in page order and compared as one vector, so a missing, extra or swapped
    // link shows in a single failure.
    std::vector<std::string> labels;
    for (const QJsonValue& link : json["PagerLinks"].toArray())
        labels.push_back(Bytes(link.toObject()["Label"]));
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", ">"}));
    // The query is expected with %253D still in it; one round of percent-decoding would turn that
    // into %3D and fail here.
    EXPECT_EQ(Bytes(json["PagerLinks"].toArray()[0].toObject()["Query"]), "sp=SBTqAwA%253D&search_query=github");

}

TEST(QuboScrapeTool, PrintsAWatchPage)
{
    // Watch mode takes the video's code as a third argument after the file; leaving it out is
    // refused with exit code 2.
    const TToolRun run = RunTool({"watch", RealPage("watch-SyKPsFRP_Oc.html"), "SyKPsFRP_Oc"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonObject& json = run.Json;
    EXPECT_EQ(json["Failed"], QJsonValue(false));
    EXPECT_EQ(Bytes(json["Title"]), "Plane Crash - YouTube");
    EXPECT_EQ(Bytes(json["VideoTitle"]), "Plane Crash");
    EXPECT_TRUE(Bytes(json["Description"]).starts_with("In a TV first, Discovery Channel remote control crashes a 727"));
    EXPECT_EQ(json["HasList"], QJsonValue(false));
    EXPECT_EQ(Bytes(json["ListTitle"]), "");
    EXPECT_TRUE(json["ListMembers"].toArray().isEmpty());
    const QJsonArray items = json["Items"].toArray();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(Bytes(items[0].toObject()["Code"]), "QnWmVLhwjLE");
    EXPECT_EQ(Bytes(items[0].toObject()["Title"]), "The Devil's Triangle");
    EXPECT_EQ(Bytes(items[0].toObject()["Duration"]), "43:25");
    // A list code with the hand-made list page.
    const TToolRun listed =
        RunTool({"watch", QStringLiteral(QUBO_FIXTURES_DIR "/pages/watch-in-list.html"), "nap1&list=PLnap"});
    ASSERT_EQ(listed.ExitCode, 0);
    EXPECT_EQ(listed.Json["HasList"], QJsonValue(true));
    EXPECT_EQ(Bytes(listed.Json["ListTitle"]), "Nap & purr mix");
    const QJsonArray members = listed.Json["ListMembers"].toArray();
    ASSERT_EQ(members.size(), 3);
    // A list member without a code keeps its place with an empty Code, so the entry after it is
    // still found at index 2.
    EXPECT_EQ(Bytes(members[1].toObject()["Code"]), "");
    EXPECT_EQ(Bytes(members[2].toObject()["Uploader"]), "dogfan");
}

TEST(QuboScrapeTool, PrintsTodaysPagesTheSameWay)
{
    const auto modern = [](const char* name) { return QStringLiteral(QUBO_MODERNPAGES_DIR "/") + QLatin1String(name); };
    const TToolRun search = RunTool({"search", modern("search-api-test-playlists-2026.json")});
    ASSERT_EQ(search.ExitCode, 0) << search.Err.toStdString();
    EXPECT_EQ(search.Json["Failed"], QJsonValue(false));
    // A failed search prints this same title, so it is Failed, checked just above, that tells the
    // two cases apart.
    EXPECT_EQ(Bytes(search.Json["Title"]), "YT SEARCH");
    const QJsonArray items = search.Json["Items"].toArray();
    ASSERT_EQ(items.size(), 20);
    // A playlist's Code is a video code, then "&list=" and the list's code, the same form that
    // watch mode takes as its last argument.
    EXPECT_EQ(Bytes(items[0].toObject()["Code"]), "SBGhRRuu4SM&list=PLoSH8W6DT6V3qwTB9hJj37DwUf3djvBpK");
    EXPECT_EQ(items[0].toObject()["IsList"], QJsonValue(true));
    EXPECT_EQ(Bytes(items[1].toObject()["Title"]), "\xF0\x9F\x94\xAE Minecraft TEST");   // UTF-8 bytes as they came
    const QJsonArray pager = search.Json["PagerLinks"].toArray();
    ASSERT_EQ(pager.size(), 1);
    EXPECT_EQ(Bytes(pager[0].toObject()["Label"]), ">");
    EXPECT_TRUE(Bytes(pager[0].toObject()["Query"]).starts_with("continuation=Ev8HEgR0ZXN0"));

    const TToolRun watch = RunTool({"watch", modern("watch-FAqYW76GLPA-list-2026.json"), "FAqYW76GLPA&list=RDFAqYW76GLPA"});
    ASSERT_EQ(watch.ExitCode, 0) << watch.Err.toStdString();
    EXPECT_EQ(watch.Json["Failed"], QJsonValue(false));
    EXPECT_EQ(watch.Json["HasList"], QJsonValue(true));
    // List members and the other videos are separate arrays, so the 25 here are not part of the 20
    // counted next.
    EXPECT_EQ(watch.Json["ListMembers"].toArray().size(), 25);
    EXPECT_EQ(watch.Json["Items"].toArray().size(), 20);
    // The newline right after the address makes sure the link is written out to its end; a
    // shortened text with "..." would not match.
    EXPECT_TRUE(Bytes(watch.Json["Description"]).find("https://freetouse.com/music/markvard/rewind\n") != std::string::npos);
}

// Writes to the same page.html in the directory on each call, so a second call replaces the first
// page: run the tool on one page before writing the next. The returned path is empty when the
// write failed.
QString WritePage(const QTemporaryDir& dir, const std::string& page)
{
    const QString path = dir.filePath("page.html");
    return ReplaceFileAtomically(QFile::encodeName(path).toStdString(), page) ? path : QString();
}

// The whole output, so key order, escapes and layout are all seen. A byte from 0x80 up is the
// character of its number, two bytes in UTF-8; control bytes are escaped.
TEST(QuboScrapeTool, WritesSortedKeysAndEveryByteAsTheCharacterOfItsNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The pieces make 19 bytes: 10 with quotes, backslash and control bytes, then C3 A9 FF, a zero
    // byte and the 5 of "&amp;". The zero is added as a string of its own because a plain literal
    // would end at it. Cutting the last 5 bytes and adding "&" gives the title expected back from
    // the JSON.
    const std::string title = std::string("q\"b\\s/\x01\t\n\x7F", 10) + "\xC3\xA9\xFF" + std::string(1, '\0') + "&amp;";
    const QString search = WritePage(dir,
        "<title>" + title + "</title><ol class=\"item-section\"><li><a href=\"/watch?v=c\xE2\x82\xAC\" "
        "class=\"yt-uix-tile-link\" title=\"T\"><img src=\"//i/c.jpg\"></a></li></ol>"
        "<div class=\"search-pager\"><a href=\"/results?p=2&amp;q=x\"><span>2</span></a></div>");
    const TToolRun run = RunTool({"search", search});
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.toStdString(),
              "{\"Failed\":false,\"Items\":[{\"Age\":\"\",\"Channel\":\"\",\"Code\":\"c\xC3\xA2\xC2\x82\xC2\xAC\","
              "\"Duration\":\"\",\"IsList\":false,\"Snippet\":\"\",\"ThumbURL\":\"https://i/c.jpg\",\"Title\":\"T\","
              "\"VideoCount\":\"\",\"Views\":\"\"}],\"PagerLinks\":[{\"Label\":\"2\",\"Query\":\"p=2&q=x\"}],"
              "\"Title\":\"q\\\"b\\\\s/\\u0001\\t\\n\x7F\xC3\x83\xC2\xA9\xC3\xBF\\u0000&\"}\n");
    // A JSON reader gets the very bytes back.
    EXPECT_EQ(Bytes(run.Json["Title"]), title.substr(0, title.size() - 5) + "&");
    // Bytes() goes back through Latin-1, one byte for each character up to U+00FF, so the six
    // printed bytes after "c" shrink to the original three.
    EXPECT_EQ(Bytes(run.Json["Items"].toArray()[0].toObject()["Code"]), "c\xE2\x82\xAC");

    // This overwrites the search page, which is fine only because that run has ended and its
    // output is held in memory.
    const QString watch = WritePage(dir,
        "<title>V</title><span id=\"eow-title\" title=\"V\">V</span>"
        "<li class=\"yt-uix-scroller-scroll-unit\"><a href=\"/watch?v=m&amp;list=L\"><h4 class=\"yt-ui-ellipsis "
        "yt-ui-ellipsis-2\">M</h4><span class=\"video-uploader-byline\">U</span></a></li>");
    const TToolRun watched = RunTool({"watch", watch, "m&list=L"});
    ASSERT_EQ(watched.ExitCode, 0);
    // The page's only link sits in the list's markup, so it appears under ListMembers and Items
    // stays empty. Its "&amp;" comes out as a plain "&" in Code.
    EXPECT_EQ(watched.Out.toStdString(),
              "{\"Description\":\"\",\"Failed\":false,\"HasList\":true,\"Items\":[],\"ListMembers\":"
              "[{\"Code\":\"m&list=L\",\"Title\":\"M\",\"Uploader\":\"U\"}],\"ListTitle\":\"\","
              "\"Title\":\"V\",\"VideoTitle\":\"V\"}\n");

    // A failed scrape is an answer too.
    const TToolRun failed = RunTool({"search", WritePage(dir, "<html>Our systems are busy</html>")});
    ASSERT_EQ(failed.ExitCode, 0);
    // A failed scrape keeps the same keys with empty arrays, so a reader needs no special case for
    // missing members.
    EXPECT_EQ(failed.Out.toStdString(),
              "{\"Failed\":true,\"Items\":[],\"PagerLinks\":[],\"Title\":\"YT SEARCH\"}\n");
    // A real search page given to watch mode: the file and the arguments are accepted, and only
    // the scrape fails.
    const TToolRun notWatch = RunTool({"watch", RealPage("search-github-1.html"), "abc"});
    ASSERT_EQ(notWatch.ExitCode, 0);
    EXPECT_EQ(notWatch.Json["Failed"], QJsonValue(true));
}

TEST(QuboScrapeTool, RefusesBadArgumentsAndMissingFiles)
{
    // This page exists, so the calls below that use it are refused for their arguments and not for
    // a missing file.
    const QString page = RealPage("search-github-1.html");
    // In order: no arguments, no file, no video code, one argument too many, an unknown mode, an
    // option before the mode, a file that does not exist, and a directory in place of a file.
    const QStringList calls[] = {
        {},
        {"search"},
        {"watch", page},
        {"search", page, "extra"},
        {"scrape", page},
        {"--pretty", "search", page},
        {"search", QStringLiteral(QUBO_REALPAGES_DIR "/no-such-page.html")},
        {"watch", QStringLiteral(QUBO_REALPAGES_DIR), "abc"},
    };
    for (const QStringList& arguments : calls) {
        const TToolRun run = RunTool(arguments);
        // The joined arguments name the failing call. These are EXPECT checks, so the loop goes on
        // and one bad call does not hide the others.
        EXPECT_EQ(run.ExitCode, 2) << arguments.join(' ').toStdString();
        // Nothing may reach standard output on a refusal, so a program reading it never takes an
        // error text for JSON; the message is one line on standard error.
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
    }
}

} // namespace
