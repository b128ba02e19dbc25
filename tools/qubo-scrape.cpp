// Scrapes a saved page with the program's own scrapers and prints what they found as one
// JSON object on one line:
//   qubo-scrape search FILE
//   qubo-scrape watch FILE CODE
//   qubo-scrape channel FILE          (a channel's videos page or a later batch of it)
// Texts are bytes: each byte is written as the character of the same number (U+0000 to
// U+00FF), so the output reads back to the very bytes. Keys are in sorted order.

#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "foundation/records.h"
#include "foundation/wholefiles.h"
#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Hands out the saved page once, as if the site had sent it; thumbnails are left alone.
class TSavedPage final : public TFetchSource {
public:
    explicit TSavedPage(std::string body) : Body(std::move(body)) {}

    TFetched FetchPage(const std::string&, bool) override
    {
        if (Served)
            return {404, {}, {}};
        Served = true;
        return {200, std::move(Body), {}};
    }
    void QueueThumbnail(const std::string&, const std::string&, bool) override {}
    bool FinishThumbnails() override { return true; }

private:
    std::string Body;
    bool Served = false;
};

// Every byte as the character of the same number, so the text reads back to the very bytes.
QJsonValue JsonText(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

template <typename T, typename F>
QJsonArray JsonArray(const std::vector<T>& values, F write)
{
    QJsonArray out;
    for (const T& value : values)
        out.append(write(value));
    return out;
}

QJsonObject JsonItem(const TResultItem& item)
{
    return {
        {"Age", JsonText(item.Age)},
        {"Channel", JsonText(item.Channel)},
        {"Code", JsonText(item.Code)},
        {"Duration", JsonText(item.Duration)},
        {"IsList", item.IsList},
        {"Snippet", JsonText(item.Snippet)},
        {"ThumbURL", JsonText(item.ThumbURL)},
        {"Title", JsonText(item.Title)},
        {"VideoCount", JsonText(item.VideoCount)},
        {"Views", JsonText(item.Views)},
    };
}

QJsonObject JsonPagerLink(const TPagerLink& link)
{
    return {{"Label", JsonText(link.Label)}, {"Query", JsonText(link.Query)}};
}

// A channel page's links carry a whole target instead of a query.
QJsonObject JsonTargetLink(const TPagerLink& link)
{
    return {{"Label", JsonText(link.Label)}, {"Target", JsonText(link.Target)}};
}

QJsonObject JsonMember(const TListMember& member)
{
    return {
        {"Code", JsonText(member.Code)},
        {"Title", JsonText(member.Title)},
        {"Uploader", JsonText(member.Uploader)},
    };
}

int Usage()
{
    std::cerr << "usage: qubo-scrape search FILE | qubo-scrape watch FILE CODE | qubo-scrape channel FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (!parser.parse(QCoreApplication::arguments()))
        return Usage();
    std::vector<std::string> args;
    for (const QString& argument : parser.positionalArguments())
        args.push_back(QFile::encodeName(argument).toStdString());
    const bool search = args.size() == 2 && args[0] == "search";
    const bool watch = args.size() == 3 && args[0] == "watch";
    const bool channel = args.size() == 2 && args[0] == "channel";
    if (!search && !watch && !channel)
        return Usage();

    // No larger than a body the program would take from the site.
    TFileRead saved = ReadWholeFile(args[1], THttpClient::MaxBodyBytes);
    if (!saved.Read()) {
        std::cerr << "qubo-scrape: cannot read " << args[1] << "\n";
        return 2;
    }

    TSavedPage source(std::move(saved.Bytes));
    TTabPage page;
    page.NavPos = -1;
    TLoadInput input;
    input.Target = watch ? args[2] : channel ? ChannelVideosURL("/@saved-page") : std::string();
    const auto neverStop = [] { return false; };

    QJsonObject json;
    if (search) {
        const bool failed = ScrapeSearchPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = {
            {"Failed", failed},
            {"Title", JsonText(page.Title)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"PagerLinks", JsonArray(page.PagerLinks, JsonPagerLink)},
        };
    } else if (channel) {
        const bool failed = ScrapeChannelPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = {
            {"Failed", failed},
            {"Title", JsonText(page.Title)},
            {"ChannelName", JsonText(page.ChannelName)},
            {"ChannelLink", JsonText(page.ChannelLink)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"PagerLinks", JsonArray(page.PagerLinks, JsonTargetLink)},
        };
    } else {
        const bool failed = ScrapeWatchPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = {
            {"Failed", failed},
            {"Title", JsonText(page.Title)},
            {"VideoTitle", JsonText(page.VideoTitle)},
            {"Description", JsonText(page.Description)},
            {"HasList", page.HasList},
            {"ListTitle", JsonText(page.ListTitle)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"ListMembers", JsonArray(page.ListMembers, JsonMember)},
        };
    }
    std::cout << QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString() << "\n";
    return std::cout.good() ? 0 : 1;
}
