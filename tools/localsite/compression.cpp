/*
 * Compresses a whole body in one call per format and matches encoding names against a client's
 * list. Each encoder sizes its output for the worst case, compresses, then shrinks the string to
 * the length used. Even empty input gives a non-empty stream in these formats, so an empty result
 * means an unknown name or a failure.
 */
#include "localsite/compression.h"

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>

namespace {

std::string Gzip(std::string_view data)
{
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // One call is enough because deflateBound left room for the complete stream; any result but
    // Z_STREAM_END counts as failure.
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

std::string Brotli(std::string_view data)
{
    // Passed in as the room available and changed by the encoder to the length written.
    size_t size = BrotliEncoderMaxCompressedSize(data.size());
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return {};
    out.resize(size);
    return out;
}

std::string Zstd(std::string_view data)
{
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    // The return value is either a length or an error code, so it must be tested before it is used
    // to resize.
    if (ZSTD_isError(size))
        return {};
    out.resize(size);
    return out;
}

} // namespace

std::string EncodeContent(std::string_view encoding, std::string_view data)
{
    if (encoding == "gzip")
        return Gzip(data);
    if (encoding == "br")
        return Brotli(data);
    if (encoding == "zstd")
        return Zstd(data);
    return {};
}

// Takes `encoding` in lower case: only the list's entries are lowered for the comparison.
bool AcceptsEncoding(std::string_view list, std::string_view encoding)
{
    auto trim = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    };
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view entry = trim(list.substr(0, comma));
        // Drops parameters, then trims again for a space before the semicolon: "gzip ; q=0.5"
        // becomes "gzip".
        entry = trim(entry.substr(0, entry.find(';')));
        // Equal sizes are required first, as std::equal reads as many characters of `encoding` as
        // the entry has.
        if (entry.size() == encoding.size()
            && std::equal(entry.begin(), entry.end(), encoding.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return true;
        // Without a comma the entry was the last, and the emptied list ends the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}
