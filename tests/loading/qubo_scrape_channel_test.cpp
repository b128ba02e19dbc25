// The qubo-scrape tool's channel mode: a saved channel page or batch in, what the channel
// scrape reads out as JSON.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <string>

namespace {

struct TChannelToolRun {
    int ExitCode = -1;
    QByteArray Out;
    QJsonObject Json;
};

TChannelToolRun RunChannelMode(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUBO_SCRAPE_TOOL), QStringList{"channel"} + arguments);
    TChannelToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Json = QJsonDocument::fromJson(run.Out).object();
    return run;
}

QString ChannelFile(const char* name)
{
    return QStringLiteral(QUBO_FIXTURES_DIR "/channelpages/") + QLatin1String(name);
}

std::string Bytes(const QJsonValue& value)
{
    return value.toString().toLatin1().toStdString();
}

} // namespace

TEST(QuboScrapeChannelMode, PrintsAChannelPageAndABatch)
{
    const TChannelToolRun page = RunChannelMode({ChannelFile("channel-videos-UCs6nmQViDpUw0nuIx9c_WvA-2023.html")});
    ASSERT_EQ(page.ExitCode, 0);
    EXPECT_EQ(page.Out.count('\n'), 1);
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
    EXPECT_TRUE(Bytes(pager[0].toObject()["Target"]).ends_with("/videos?skip=20")) << Bytes(pager[0].toObject()["Target"]);

    const TChannelToolRun batch =
        RunChannelMode({ChannelFile("channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026-continuation.json")});
    ASSERT_EQ(batch.ExitCode, 0);
    EXPECT_EQ(batch.Json["Failed"], QJsonValue(false));
    EXPECT_EQ(Bytes(batch.Json["Title"]), "YT CHANNEL");   // a batch names no channel
    ASSERT_EQ(batch.Json["Items"].toArray().size(), 20);
    EXPECT_EQ(Bytes(batch.Json["Items"].toArray()[0].toObject()["Views"]), "470 views");

    const TChannelToolRun notChannel = RunChannelMode({ChannelFile("feed-404-UCTGjY2I-ZUGnwVoWAGRd7XQ-2026.html")});
    ASSERT_EQ(notChannel.ExitCode, 0);
    EXPECT_EQ(notChannel.Json["Failed"], QJsonValue(true));

    EXPECT_EQ(RunChannelMode({}).ExitCode, 2);
    EXPECT_EQ(RunChannelMode({ChannelFile("no-such-file.json")}).ExitCode, 2);
}
