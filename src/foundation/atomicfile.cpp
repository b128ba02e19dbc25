/*
 * Replaces files by way of a temporary file in the same directory and reads them back under a size
 * cap. ReplaceFileAtomically creates the temporary, fills it, and renames it over the target only
 * when writing and closing both succeeded; on failure it removes the temporary and leaves the
 * target as it was. ReplaceKeptFileAtomically first resolves symbolic links, so the rename lands
 * on the file they lead to.
 */
#include "foundation/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts
        // at the remaining 5904.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Where a chain of symbolic links starting at `path` ends; `path` itself when it is no link.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        // Some file systems report size 0 for a link, hence the 255 fallback. The extra byte
        // exposes truncation: a result that fills the buffer may be cut short and is not used.
        std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size())
            return path;
        std::string next(target.data(), size_t(n));
        if (next.empty())
            return path;
        // A relative target counts from the link's own directory: "/a/b/conf" leading to "x/conf"
        // gives "/a/b/x/conf".
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = std::move(next);
    }
    return path;   // a loop: the link itself is replaced
}

} // namespace

std::string CreateTemporaryFileBeside(const std::string& path)
{
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    // mkostemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(name.data());
}

bool CommitTemporaryFile(const std::string& temporary, const std::string& path)
{
    if (::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string temporary = CreateTemporaryFileBeside(path);
    if (temporary.empty())
        return false;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    bool ok = fd >= 0 && WriteAll(fd, bytes);
    // close can report a write error that write did not, so its result counts before the rename.
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    return CommitTemporaryFile(temporary, path);
}

bool ReplaceKeptFileAtomically(const std::string& path, std::string_view bytes)
{
    return ReplaceFileAtomically(FollowLinks(path), bytes);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    // O_NONBLOCK: opening a FIFO planted under the name does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    // Only a regular file passes, and one already over the cap is rejected before any read.
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= maxBytes;
    if (whole) {
        bytes.reserve(size_t(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole = n == 0;
                break;
            }
            // bytes never exceeds maxBytes, so the subtraction cannot wrap: with a cap of 100 and
            // 90 held, a read of 20 is refused.
            if (size_t(n) > maxBytes - bytes.size()) {
                whole = false;   // grew past the cap while being read
                break;
            }
            bytes.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    if (!whole)
        bytes.clear();
    return whole;
}
