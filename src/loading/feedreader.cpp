/*
 * Reads an Atom feed in one forward pass of a stream reader. ReadChannelFeed walks the children of
 * the root and hands each entry to ReadEntry, which gathers its fields at whatever depth they sit.
 * The two work together because every branch leaves the reader at the end tag of the element it
 * was given; a branch that stops elsewhere would throw off the walk. An XML error found at any
 * point of the pass empties the whole result.
 */
#include "loading/feedreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QXmlStreamReader>

namespace {

constexpr QLatin1StringView AtomNamespace("http://www.w3.org/2005/Atom");
constexpr QLatin1StringView VideoNamespace("http://www.youtube.com/xml/schemas/2015");
constexpr QLatin1StringView MediaNamespace("http://search.yahoo.com/mrss/");

// Compares the namespace address, not the prefix, so a video id is known as such whatever prefix
// the feed binds to it.
bool Is(const QXmlStreamReader& reader, QLatin1StringView space, QLatin1StringView name)
{
    return reader.namespaceUri() == space && reader.name() == name;
}

std::string Text(QXmlStreamReader& reader)
{
    // Leaves the reader on the element's end tag, so that tag is not seen again by the caller's
    // loop. Text inside child elements is included; without that option a child would raise an
    // error.
    return reader.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
}

std::string Attribute(const QXmlStreamReader& reader, QLatin1StringView name)
{
    return reader.attributes().value(name).toString().toStdString();
}

int64_t SecondsSinceEpoch(const std::string& date)
{
    const QDateTime time = QDateTime::fromString(QString::fromStdString(date), Qt::ISODate);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

// The elements of one <entry>, at any depth (media:thumbnail sits inside media:group), up to
// its end tag.
void ReadEntry(QXmlStreamReader& reader, TFeedEntry& entry)
{
    // Counts the open elements, the entry itself included. Going into media:group makes it 2 and
    // media:thumbnail 3, and their end tags bring it back to 1; the entry's own end tag makes it
    // 0. Branches that call Text must not raise it, as the end tag is already consumed.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (Is(reader, VideoNamespace, QLatin1StringView("videoId"))) {
            entry.Code = Text(reader);
        } else if (Is(reader, VideoNamespace, QLatin1StringView("channelId"))) {
            entry.ChannelId = Text(reader);
        } else if (depth == 1 && Is(reader, AtomNamespace, QLatin1StringView("title"))) {
            // Depth 1 is a direct child of the entry, so an Atom title nested in a container does
            // not replace the entry's own.
            entry.Title = Text(reader);
        } else if (depth == 1 && Is(reader, AtomNamespace, QLatin1StringView("published"))) {
            entry.Published = SecondsSinceEpoch(Text(reader));
        } else if (Is(reader, AtomNamespace, QLatin1StringView("link"))) {
            if (Attribute(reader, QLatin1StringView("rel")) == "alternate")
                entry.IsShort = Attribute(reader, QLatin1StringView("href")).find("/shorts/") != std::string::npos;
            ++depth;
        } else if (Is(reader, MediaNamespace, QLatin1StringView("thumbnail"))) {
            // The first thumbnail wins when a group lists several.
            if (entry.ThumbURL.empty())
                entry.ThumbURL = Attribute(reader, QLatin1StringView("url"));
            ++depth;
        } else if (Is(reader, MediaNamespace, QLatin1StringView("statistics"))) {
            entry.Views = Attribute(reader, QLatin1StringView("views"));
            ++depth;
        } else {
            ++depth;   // a container (author, media:group, ...) or an element left alone
        }
    }
}

} // namespace

bool ReadChannelFeed(std::string_view xml, TChannelFeed& feed)
{
    feed = {};
    if (xml.size() > MaxFeedBytes)
        return false;
    // Wraps the caller's text without copying it, so `xml` has to stay alive and unchanged while
    // the reader is in use.
    const QByteArray bytes = QByteArray::fromRawData(xml.data(), qsizetype(xml.size()));
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement() || !Is(reader, AtomNamespace, QLatin1StringView("feed")))
        return false;
    while (reader.readNextStartElement()) {
        if (Is(reader, AtomNamespace, QLatin1StringView("entry"))) {
            TFeedEntry entry;
            ReadEntry(reader, entry);
            // Entries beyond the limit are still read through, since the walk must reach the end
            // to know whether the feed is well formed.
            if (!entry.Code.empty() && feed.Entries.size() < MaxFeedEntries)
                feed.Entries.push_back(std::move(entry));
        } else if (Is(reader, AtomNamespace, QLatin1StringView("title"))) {
            feed.Title = Text(reader);
        } else {
            // Without the skip, the next call would go into this element's children instead of on
            // to its sibling.
            reader.skipCurrentElement();
        }
    }
    // The loop ends in the same way at the feed's end tag and at an error, so a text cut short
    // shows itself only here, after entries may have been stored.
    if (reader.hasError()) {
        feed = {};
        return false;
    }
    return true;
}
