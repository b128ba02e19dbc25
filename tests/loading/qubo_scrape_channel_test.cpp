// The qubo-scrape tool's channel mode: a saved channel page or batch in, what the channel
// scrape reads out as JSON.

#include "scrapetoolrun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <string>

namespace {

// Puts the mode word "channel" before the arguments, so callers pass only what follows it. An
// empty list runs the tool with the mode word alone, which a check near the end relies on.
TToolRun RunChannelMode(const QStringList& arguments)
{
    return RunTool(QStringList{"channel"} + arguments);
}

QString ChannelFile(const char* name)
{
    return QStringLiteral(QUBO_FIXTURES_DIR "/channelpages/") + QLatin1String(name);
}

} // namespace

TEST(QuboScrapeChannelMode, PrintsAChannelPageAndABatch)
{
    const TToolRun page = RunChannelMode({ChannelFile("channel-videos-UCs6nmQViDpUw0nuIx9c_WvA-2023.html")});
    ASSERT_EQ(page.ExitCode, 0);
    EXPECT_EQ(page.Out.count('\n'), 1);
    // A missing key reads as an undefined QJsonValue, which is not equal to false, so this also
    // fails when the output did not parse as a JSON object.
    EXPECT_EQ(page.Json["Failed"], QJsonValue(false));
    EXPECT_EQ(Bytes(page.Json["Title"]), "ProgrammingKnowledge");
    EXPECT_EQ(Bytes(page.Json["ChannelName"]), "ProgrammingKnowledge");
    EXPECT_EQ(Bytes(page.Json["ChannelLink"]), "https://www.youtube.com/channel/UCs6nmQViDpUw0nuIx9c_WvA/videos");
    const QJsonArray items = page.Json["Items"].toArray();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(Bytes(items[0].toObject()["Code"]), "jZGxjmKOH0c");
    EXPECT_EQ(Bytes(items[0].toObject()["Age"]), "22 hours ago");
    EXPECT_EQ(Bytes(items[0].toObject()["Channel"]), "ProgrammingKnowledge");
    const QJsonArray pager = page.Json["PagerLinks"].toArray();
    ASSERT_EQ(pager.size(), 1);
    EXPECT_EQ(Bytes(pager[0].toObject()["Label"]), ">");
    // The link skips the 20 items counted above. Only its end is compared, which leaves the host
    // and channel part open.
    EXPECT_TRUE(Bytes(pager[0].toObject()["Target"]).ends_with("/videos?skip=20")) << Bytes(pager[0].toObject()["Target"]);

    const TToolRun batch =
        RunChannelMode({ChannelFile("channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026-continuation.json")});
    ASSERT_EQ(batch.ExitCode, 0);
    EXPECT_EQ(batch.Json["Failed"], QJsonValue(false));
    EXPECT_EQ(Bytes(batch.Json["Title"]), "YT CHANNEL");   // a batch names no channel
    ASSERT_EQ(batch.Json["Items"].toArray().size(), 20);
    EXPECT_EQ(Bytes(batch.Json["Items"].toArray()[0].toObject()["Views"]), "470 views");

    // A page that is no channel page still gives exit code 0: the code tells whether the tool
    // could work on its input, Failed whether the scrape succeeded.
    const TToolRun notChannel = RunChannelMode({ChannelFile("feed-404-UCTGjY2I-ZUGnwVoWAGRd7XQ-2026.html")});
    ASSERT_EQ(notChannel.ExitCode, 0);
    EXPECT_EQ(notChannel.Json["Failed"], QJsonValue(true));

    // Exit code 2 stands for a call without a file here, and for a file that does not exist below.
    EXPECT_EQ(RunChannelMode({}).ExitCode, 2);
    EXPECT_EQ(RunChannelMode({ChannelFile("no-such-file.json")}).ExitCode, 2);
}
