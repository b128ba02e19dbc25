#pragma once
// Thumbnails decoded straight to the size their slot shows, and kept for redraws: a picture
// is decoded again only when its cache file has changed.

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

// A picture of more pixels than this is no thumbnail (the site's largest are 1280 x 720);
// it is refused from its header, before anything is decoded.
constexpr int64_t MaxThumbnailPixels = int64_t(3840) * 2160;

// Decodes `bytes` (format recognised from them) scaled to `size`; a null image when they are
// no picture or one of more than MaxThumbnailPixels.
QImage DecodeThumbnail(std::string_view bytes, QSize size);

class TThumbnailPictures {
public:
    static constexpr size_t Capacity = 60;   // three pages of twenty

    // The thumbnail of `code` in the cache directory at `size`: null when the cache holds
    // none (`inCache` false) or holds no usable picture.
    QImage Cached(const std::string& cacheDir, const std::string& code, QSize size, bool& inCache);
    size_t Decodes() const { return DecodeCount; }   // pictures decoded so far

private:
    struct TEntry {
        std::string Key;
        QImage Picture;
    };
    std::list<TEntry> Recent;   // most recently used first
    std::unordered_map<std::string, std::list<TEntry>::iterator> ByKey;
    size_t DecodeCount = 0;
};
