/*
 * Translates between age texts and seconds, joins a channel's page and feed into one list, and
 * orders the videos of many channels by time. CombineChannelSources fills Videos and Published in
 * step, and NewestFirst reads them by the same index, falling back on SecondsAgo where no date is
 * held. Its result is a list of places, which hold only while the channel vectors stay unchanged.
 * No clock is read here; callers should pass the same `now` to both steps so that dates and ages
 * agree.
 */
#include "loading/whatsnewmerge.h"

#include <algorithm>
#include <charconv>

namespace {

struct TAgeUnit {
    std::string_view Name;
    int64_t Seconds;
};

constexpr int64_t Day = 24 * 3600;
// Largest first: AgeText takes the first that fits. A month and a year are what the site
// rounds to, near enough for ordering.
constexpr TAgeUnit AgeUnits[] = {
    {"year", 365 * Day}, {"month", 30 * Day}, {"week", 7 * Day}, {"day", Day},
    {"hour", 3600},      {"minute", 60},      {"second", 1},
};

// Splits at spaces only, and runs of them count as one. The words are views into `text`, so they
// must not outlive it.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        // The last word has no space after it; find then gives npos, which min turns into the
        // length of what is left.
        const size_t end = std::min(text.find(' '), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

// "482355" as the pages write a count of views: "482,355 views".
std::string ViewsText(const std::string& count)
{
    // A count that is empty or holds anything but digits gives no text, so a sign or a decimal
    // point is refused.
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
        return {};
    std::string grouped;
    for (size_t i = 0; i < count.size(); ++i) {
        // A comma goes wherever a multiple of three digits is still to come: in "1234567" before
        // index 1 (6 left) and index 4 (3 left), giving "1,234,567".
        if (i > 0 && (count.size() - i) % 3 == 0)
            grouped += ',';
        grouped += count[i];
    }
    return grouped + (count == "1" ? " view" : " views");
}

} // namespace

std::optional<int64_t> SecondsAgo(std::string_view age)
{
    // The time is the last words: "... 3 days ago". A page's text is short; a longer one is
    // no age.
    if (age.size() > 200)
        return std::nullopt;
    const std::vector<std::string_view> words = Words(age);
    if (words.size() < 3 || words.back() != "ago")
        return std::nullopt;
    // Counting from the end skips words in front: "Streamed 3 days ago" gives "3" and "days", then
    // "day", and so 3 * 86400 = 259200.
    const std::string_view number = words[words.size() - 3];
    std::string_view unit = words[words.size() - 2];
    if (unit.ends_with('s'))
        unit.remove_suffix(1);
    int64_t count = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
    // The whole word must be a number. The upper limit also keeps the product below in range:
    // 100000 years is about 3.2e12 seconds.
    if (error != std::errc() || end != number.data() + number.size() || count < 0 || count > 100000)
        return std::nullopt;
    for (const TAgeUnit& known : AgeUnits)
        if (unit == known.Name)
            return count * known.Seconds;
    return std::nullopt;
}

std::string AgeText(int64_t seconds)
{
    // A date later than now would give a negative age; it is written as "0 seconds ago".
    seconds = std::max<int64_t>(seconds, 0);
    // The unit of one second takes whatever is left, 0 included, so the loop always returns. 45
    // days is short of a year and gives 45 / 30 = 1, "1 month ago"; the rest is dropped.
    for (const TAgeUnit& unit : AgeUnits)
        if (seconds >= unit.Seconds || unit.Seconds == 1) {
            const int64_t count = seconds / unit.Seconds;
            return std::to_string(count) + " " + std::string(unit.Name) + (count == 1 ? "" : "s") + " ago";
        }
    return {};
}

TChannelVideos CombineChannelSources(const std::vector<TResultItem>* page, const TChannelFeed* feed,
                                     const std::string& name, const std::string& link, int64_t now)
{
    TChannelVideos channel;
    // The only place that adds to either vector, so that both always have the same length. The
    // video is taken by value because its empty fields are filled in here.
    const auto add = [&](TResultItem video, std::optional<int64_t> published) {
        if (video.Channel.empty())
            video.Channel = name;
        if (video.ChannelLink.empty())
            video.ChannelLink = link;
        channel.Videos.push_back(std::move(video));
        channel.Published.push_back(published);
    };
    if (page) {
        for (const TResultItem& video : *page) {
            std::optional<int64_t> published;
            // A feed only adds dates to the page's videos; entries that the page doesn't list are
            // not added. A date of 0 or less counts as none.
            if (feed)
                for (const TFeedEntry& entry : feed->Entries)
                    if (entry.Code == video.Code && entry.Published > 0) {
                        published = entry.Published;
                        break;
                    }
            add(video, published);
        }
    } else if (feed) {
        for (const TFeedEntry& entry : feed->Entries) {
            if (entry.IsShort)
                continue;
            TResultItem video;
            video.Code = entry.Code;
            video.Title = entry.Title;
            video.ThumbURL = entry.ThumbURL;
            video.Views = ViewsText(entry.Views);
            std::optional<int64_t> published;
            if (entry.Published > 0) {
                published = entry.Published;
                video.Age = AgeText(now - entry.Published);
            }
            add(std::move(video), published);
        }
    }
    return channel;
}

std::vector<TVideoPlace> NewestFirst(const std::vector<TChannelVideos>& channels, int64_t now)
{
    struct TTimed {
        int64_t Time;
        TVideoPlace Place;
    };
    std::vector<TTimed> timed;
    for (size_t c = 0; c < channels.size(); ++c) {
        const TChannelVideos& channel = channels[c];
        // Starting from `now` means that a first video dated in the future is pulled back to now.
        int64_t previous = now;
        for (size_t v = 0; v < channel.Videos.size(); ++v) {
            int64_t time = previous;
            if (v < channel.Published.size() && channel.Published[v])
                time = *channel.Published[v];
            else if (const std::optional<int64_t> ago = SecondsAgo(channel.Videos[v].Age))
                time = now - *ago;
            // Times can't rise along a channel's list. If the first video says "2 hours ago" and
            // the second "1 hour ago", both get the time of two hours ago and stay in page order.
            previous = std::min(time, previous);
            timed.push_back({previous, {c, v}});
        }
    }
    // No two entries share both video and channel index, so the order is complete and the result
    // doesn't depend on std::sort being unstable. Two channels with two videos each, all of equal
    // time, come out as first of A, first of B, second of A, second of B.
    std::sort(timed.begin(), timed.end(), [](const TTimed& a, const TTimed& b) {
        if (a.Time != b.Time)
            return a.Time > b.Time;
        if (a.Place.Video != b.Place.Video)
            return a.Place.Video < b.Place.Video;
        return a.Place.Channel < b.Place.Channel;
    });
    std::vector<TVideoPlace> places;
    places.reserve(timed.size());
    for (const TTimed& entry : timed)
        places.push_back(entry.Place);
    return places;
}
