#pragma once
// Thumbnails decoded straight to the size their slot shows, kept for redraws. The threads
// that fetch thumbnails (a load's worker, the background thumbnail loader) decode them; the
// results view only looks them up, so no picture is ever decoded on the user-interface
// thread. A picture is decoded again only when its cache file has changed.

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSize>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// A picture of more pixels than this is no thumbnail (the site's largest are 1280 x 720);
// it is refused from its header, before anything is decoded.
constexpr int64_t MaxThumbnailPixels = int64_t(1920) * 1080;

// Decodes `bytes` (format recognised from them) scaled to `size`; a null image when they are
// no picture or one of more than MaxThumbnailPixels.
QImage DecodeThumbnail(std::string_view bytes, QSize size);

// The size of the thumbnails of a watch page's or a search page's slots.
QSize ThumbnailSlotSize(bool watchPage);

// Safe to use from any thread.
class TThumbnailPictures {
public:
    static constexpr int Capacity = 60;   // three pages of twenty

    // The picture of `code` at `size` decoded from its cache file as the file is now (null when
    // the file holds no usable picture); nothing when none has been decoded from that file.
    // Reads no file and decodes nothing, so the user-interface thread may ask.
    std::optional<QImage> Find(const std::string& cacheDir, const std::string& code, QSize size) const;
    // Like Find, but a picture not decoded yet is read from the cache file and decoded now,
    // and kept. Nothing when the cache holds no file for `code`.
    std::optional<QImage> Load(const std::string& cacheDir, const std::string& code, QSize size);
    size_t Decodes() const { return DecodeCount.load(); }   // pictures decoded so far

private:
    std::optional<QImage> Kept(const QByteArray& key) const;   // the picture kept under `key`

    mutable std::mutex Lock;   // guards Pictures; never held while a file is read or decoded
    mutable QCache<QByteArray, QImage> Pictures{Capacity};   // Find's look-ups count as use
    std::atomic<size_t> DecodeCount{0};
};
