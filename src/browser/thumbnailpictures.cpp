#include "browser/thumbnailpictures.h"

#include "foundation/fetcher.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <sys/stat.h>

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
    reader.setScaledSize(size);
    return reader.read();
}

QImage TThumbnailPictures::Cached(const std::string& cacheDir, const std::string& code, QSize size, bool& inCache)
{
    inCache = false;
    if (code.empty())
        return {};
    const std::string file = cacheDir + ThumbnailFileName(code);
    // Absent as it is for the fetcher: no regular file, or one above the client's body cap.
    const std::optional<struct stat> status = CachedThumbnailStatus(cacheDir, code);
    if (!status)
        return {};
    const struct stat& info = *status;
    inCache = true;
    // The file's identity and change time name the picture, so a refreshed thumbnail is
    // decoded again and an unchanged one never is.
    const std::string key = file + '\0' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':'
                            + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.'
                            + std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(size.width()) + 'x'
                            + std::to_string(size.height());
    if (const auto found = ByKey.find(key); found != ByKey.end()) {
        Recent.splice(Recent.begin(), Recent, found->second);
        return found->second->Picture;
    }
    const QImage picture = DecodeThumbnail(ReadCachedThumbnail(cacheDir, code), size);
    ++DecodeCount;
    Recent.push_front({key, picture});   // also a refused one: it is not read again
    ByKey[key] = Recent.begin();
    if (Recent.size() > Capacity) {
        ByKey.erase(Recent.back().Key);
        Recent.pop_back();
    }
    return picture;
}
