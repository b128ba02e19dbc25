// Scrapes a saved page with the program's own scrapers and prints what they found as one
// JSON object:
//   qubo-scrape search FILE
//   qubo-scrape watch FILE CODE
//   qubo-scrape channel FILE          (a channel's videos page or a later batch of it)
// Texts are bytes: each byte is written as the character of the same number (U+0000 to
// U+00FF), so the output reads back to the very bytes. Keys are in sorted order.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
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

std::string JsonText(const std::string& bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out + "\"";
}

std::string JsonBool(bool value)
{
    return value ? "true" : "false";
}

// Members already written as JSON, by key; std::map keeps the keys sorted.
std::string JsonObject(const std::map<std::string, std::string>& members)
{
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (out.size() > 1)
            out += ", ";
        out += JsonText(key) + ": " + value;
    }
    return out + "}";
}

template <typename T, typename F>
std::string JsonArray(const std::vector<T>& values, F write)
{
    std::string out = "[";
    for (const T& value : values) {
        if (out.size() > 1)
            out += ", ";
        out += write(value);
    }
    return out + "]";
}

std::string JsonItem(const TResultItem& item)
{
    return JsonObject({
        {"Age", JsonText(item.Age)},
        {"Channel", JsonText(item.Channel)},
        {"Code", JsonText(item.Code)},
        {"Duration", JsonText(item.Duration)},
        {"IsList", JsonBool(item.IsList)},
        {"Snippet", JsonText(item.Snippet)},
        {"ThumbURL", JsonText(item.ThumbURL)},
        {"Title", JsonText(item.Title)},
        {"VideoCount", JsonText(item.VideoCount)},
        {"Views", JsonText(item.Views)},
    });
}

std::string JsonPagerLink(const TPagerLink& link)
{
    return JsonObject({{"Label", JsonText(link.Label)}, {"Query", JsonText(link.Query)}});
}

// A channel page's links carry a whole target instead of a query.
std::string JsonTargetLink(const TPagerLink& link)
{
    return JsonObject({{"Label", JsonText(link.Label)}, {"Target", JsonText(link.Target)}});
}

std::string JsonMember(const TListMember& member)
{
    return JsonObject({
        {"Code", JsonText(member.Code)},
        {"Title", JsonText(member.Title)},
        {"Uploader", JsonText(member.Uploader)},
    });
}

bool ReadWholeFile(const std::string& path, std::string& content)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int Usage()
{
    std::cerr << "usage: qubo-scrape search FILE | qubo-scrape watch FILE CODE | qubo-scrape channel FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool search = args.size() == 2 && args[0] == "search";
    const bool watch = args.size() == 3 && args[0] == "watch";
    const bool channel = args.size() == 2 && args[0] == "channel";
    if (!search && !watch && !channel)
        return Usage();

    std::string body;
    if (!ReadWholeFile(args[1], body)) {
        std::cerr << "qubo-scrape: cannot read " << args[1] << "\n";
        return 2;
    }

    TSavedPage source(std::move(body));
    TTabPage page;
    page.NavPos = -1;
    TLoadInput input;
    input.Target = watch ? args[2] : channel ? ChannelVideosURL("/@saved-page") : std::string();
    const auto neverStop = [] { return false; };

    std::string json;
    if (search) {
        const bool failed = ScrapeSearchPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = JsonObject({
            {"Failed", JsonBool(failed)},
            {"Title", JsonText(page.Title)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"PagerLinks", JsonArray(page.PagerLinks, JsonPagerLink)},
        });
    } else if (channel) {
        const bool failed = ScrapeChannelPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = JsonObject({
            {"Failed", JsonBool(failed)},
            {"Title", JsonText(page.Title)},
            {"ChannelName", JsonText(page.ChannelName)},
            {"ChannelLink", JsonText(page.ChannelLink)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"PagerLinks", JsonArray(page.PagerLinks, JsonTargetLink)},
        });
    } else {
        const bool failed = ScrapeWatchPage(page, input, source, neverStop) == TScrapeOutcome::Failed;
        json = JsonObject({
            {"Failed", JsonBool(failed)},
            {"Title", JsonText(page.Title)},
            {"VideoTitle", JsonText(page.VideoTitle)},
            {"Description", JsonText(page.Description)},
            {"HasList", JsonBool(page.HasList)},
            {"ListTitle", JsonText(page.ListTitle)},
            {"Items", JsonArray(page.Items, JsonItem)},
            {"ListMembers", JsonArray(page.ListMembers, JsonMember)},
        });
    }
    std::cout << json << "\n";
    return std::cout.good() ? 0 : 1;
}
