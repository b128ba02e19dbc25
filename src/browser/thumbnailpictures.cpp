#include "browser/thumbnailpictures.h"

#include "browser/resultslayout.h"
#include "foundation/fetcher.h"

#include <QBuffer>
#include <QImageReader>

#include <sys/stat.h>

namespace {

// The file's identity and change time name the picture, so a refreshed thumbnail is decoded
// again and an unchanged one never is. Nothing when the cache holds no usable file: a file
// above the thumbnail cap counts as absent, as it does for the fetcher.
std::optional<QByteArray> PictureKey(const std::string& cacheDir, const std::string& code, QSize size)
{
    if (code.empty())
        return std::nullopt;
    const std::optional<struct stat> status = CachedThumbnailStatus(cacheDir, code);
    if (!status)
        return std::nullopt;
    const struct stat& info = *status;
    const std::string file = cacheDir + ThumbnailFileName(code);
    const std::string key = file + '\0' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':'
                            + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.'
                            + std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(size.width()) + 'x'
                            + std::to_string(size.height());
    return QByteArray(key.data(), qsizetype(key.size()));
}

} // namespace

QImage DecodeThumbnail(std::string_view bytes, QSize size)
{
    if (bytes.empty() || size.isEmpty())
        return {};
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty() || int64_t(full.width()) * full.height() > MaxThumbnailPixels)
        return {};
    if (full != size)
        reader.setScaledSize(size);   // one of the slot's size already is read as it is, faster
    return reader.read();
}

QSize ThumbnailSlotSize(bool watchPage)
{
    const TSlotGeometry geometry = SlotGeometryFor(watchPage);
    return {geometry.ThumbnailWidth, geometry.Height};
}

std::optional<QImage> TThumbnailPictures::Kept(const QByteArray& key) const
{
    std::lock_guard<std::mutex> lock(Lock);
    if (const QImage* picture = Pictures.object(key))
        return *picture;
    return std::nullopt;
}

std::optional<QImage> TThumbnailPictures::Find(const std::string& cacheDir, const std::string& code, QSize size) const
{
    const std::optional<QByteArray> key = PictureKey(cacheDir, code, size);
    return key ? Kept(*key) : std::nullopt;
}

std::optional<QImage> TThumbnailPictures::Load(const std::string& cacheDir, const std::string& code, QSize size)
{
    const std::optional<QByteArray> key = PictureKey(cacheDir, code, size);
    if (!key)
        return std::nullopt;
    if (std::optional<QImage> kept = Kept(*key))
        return kept;
    const QImage picture = DecodeThumbnail(ReadCachedThumbnail(cacheDir, code), size);
    ++DecodeCount;
    // Kept (also a refused one, so that it is not read again) only when the file read is
    // still the one the key names: a file replaced meanwhile gets a key of its own.
    if (PictureKey(cacheDir, code, size) == key) {
        std::lock_guard<std::mutex> lock(Lock);
        Pictures.insert(*key, new QImage(picture));
    }
    return picture;
}
