#include "foundation/wholefiles.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr size_t RandomLength = 6;
// The letters mkstemp uses, so that temporaries of earlier versions are recognised too.
constexpr std::string_view RandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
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
        std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size())
            return path;
        std::string next(target.data(), size_t(n));
        if (next.empty())
            return path;
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = std::move(next);
    }
    return path;   // a loop: the link itself is replaced
}

struct TPlace {
    std::string Dir;    // "." for a bare name
    std::string Name;   // empty for a path ending in "/"
};

TPlace SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

TFileDescriptor OpenDirectory(const std::string& dir)
{
    return TFileDescriptor(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A filesystem that cannot sync a directory keeps its entries as it can.
bool SyncDirectory(int dirFd)
{
    return ::fsync(dirFd) == 0 || errno == EINVAL;
}

std::string RandomSuffix()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, RandomLetters.size() - 1);
    std::string suffix(RandomLength, 'A');
    for (char& c : suffix)
        c = RandomLetters[letter(generator)];
    return suffix;
}

// "<target>.tmp-" and six of mkstemp's letters.
bool IsTemporaryOf(std::string_view entry, std::string_view target)
{
    if (entry.size() != target.size() + TemporaryMark.size() + RandomLength || !entry.starts_with(target))
        return false;
    entry.remove_prefix(target.size());
    if (!entry.starts_with(TemporaryMark))
        return false;
    entry.remove_prefix(TemporaryMark.size());
    return entry.find_first_not_of(RandomLetters) == std::string_view::npos;
}

TFileRead ReadOpened(int fd, size_t maxBytes)
{
    TFileRead read;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.Status = TReadStatus::Unreadable;
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.Status = TReadStatus::NotRegularFile;
        return read;
    }
    if (uint64_t(info.st_size) > maxBytes) {
        read.Status = TReadStatus::TooBig;
        return read;
    }
    read.Bytes.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.Bytes.clear();
            read.Status = TReadStatus::Unreadable;
            return read;
        }
        if (n == 0)
            break;
        if (size_t(n) > maxBytes - read.Bytes.size()) {
            read.Bytes.clear();
            read.Status = TReadStatus::TooBig;   // grew past the cap while being read
            return read;
        }
        read.Bytes.append(buffer, size_t(n));
    }
    read.Status = TReadStatus::Read;
    return read;
}

TFileRead ReadAt(int dirFd, const std::string& name, size_t maxBytes, bool followLinks)
{
    // O_NONBLOCK: opening a FIFO planted under the name does not wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    const TFileDescriptor file(::openat(dirFd, name.c_str(), flags));
    if (file.IsOpen())
        return ReadOpened(file.Get(), maxBytes);
    TFileRead read;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        read.Status = TReadStatus::Missing;
        break;
    case ELOOP:
        read.Status = followLinks ? TReadStatus::Unreadable : TReadStatus::NotRegularFile;
        break;
    case ENXIO:   // a socket, or a device without its driver
    case ENODEV:
        read.Status = TReadStatus::NotRegularFile;
        break;
    default:
        read.Status = TReadStatus::Unreadable;
        break;
    }
    return read;
}

struct TReplacement {
    bool KeepMode = false;
    bool Sync = false;
};

bool ReplaceAt(int dirFd, const std::string& name, std::string_view bytes, TReplacement how)
{
    if (name.empty())
        return false;
    TTemporaryFile temporary(dirFd, name);
    if (!temporary.IsOpen())
        return false;
    if (how.KeepMode) {
        struct stat existing {};
        if (::fstatat(dirFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode)
            && ::fchmod(temporary.Fd(), existing.st_mode & 07777) != 0)
            return false;
    }
    if (!WriteAll(temporary.Fd(), bytes) || (how.Sync && ::fsync(temporary.Fd()) != 0))
        return false;
    if (!temporary.Commit())
        return false;
    return !how.Sync || SyncDirectory(dirFd);
}

bool ReplaceAtPath(const std::string& path, std::string_view bytes, TReplacement how)
{
    const TPlace place = SplitPath(path);
    const TFileDescriptor dir = OpenDirectory(place.Dir);
    return dir.IsOpen() && ReplaceAt(dir.Get(), place.Name, bytes, how);
}

} // namespace

TFileDescriptor::~TFileDescriptor()
{
    if (Fd >= 0)
        ::close(Fd);
}

bool TFileDescriptor::Close()
{
    const int fd = Fd;
    Fd = -1;
    return fd < 0 || ::close(fd) == 0;
}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = other.Fd;
        other.Fd = -1;
    }
    return *this;
}

TTemporaryFile::TTemporaryFile(int dirFd, const std::string& targetName) : DirFd(dirFd), TargetName(targetName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = targetName + std::string(TemporaryMark) + RandomSuffix();
        TFileDescriptor file(::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return;
        }
        // A start-up clean-up may have taken the file in the moment before the lock; it
        // removes it, and another name is tried. (A filesystem without locks writes unlocked.)
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue;
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0 || info.st_nlink == 0)
            continue;
        TemporaryName = std::move(name);
        File = std::move(file);
        return;
    }
}

TTemporaryFile::~TTemporaryFile()
{
    // Removed before the lock goes with the descriptor, so no clean-up can take it meanwhile.
    if (File.IsOpen() && !Committed)
        ::unlinkat(DirFd, TemporaryName.c_str(), 0);
}

bool TTemporaryFile::Commit()
{
    if (!File.IsOpen() || Committed)
        return false;
    if (::renameat(DirFd, TemporaryName.c_str(), DirFd, TargetName.c_str()) != 0)
        return false;   // removed by the destructor
    Committed = true;
    return true;
}

TFileRead ReadWholeFile(const std::string& path, size_t maxBytes)
{
    return ReadAt(AT_FDCWD, path, maxBytes, true);
}

TFileRead ReadWholeFileAt(int dirFd, const std::string& name, size_t maxBytes)
{
    return ReadAt(dirFd, name, maxBytes, false);
}

bool ReplaceKeptFile(const std::string& path, std::string_view bytes)
{
    return ReplaceAtPath(FollowLinks(path), bytes, {true, true});
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    return ReplaceAtPath(path, bytes, {});
}

bool ReplaceFileAtomicallyAt(int dirFd, const std::string& name, std::string_view bytes)
{
    return ReplaceAt(dirFd, name, bytes, {});
}

bool WriteFileInPlace(const std::string& path, std::string_view bytes)
{
    // Tried as a new file first, so that a new entry is synced in its directory too.
    TFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    const bool created = file.IsOpen();
    if (!created && errno == EEXIST)
        file = TFileDescriptor(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen())
        return false;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (::ftruncate(file.Get(), 0) != 0 || !WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0)
        return false;
    if (!file.Close())
        return false;
    if (created) {
        const TFileDescriptor dir = OpenDirectory(SplitPath(path).Dir);
        return !dir.IsOpen() || SyncDirectory(dir.Get());
    }
    return true;
}

void RemoveAbandonedTemporaries(const std::string& path)
{
    const TPlace place = SplitPath(FollowLinks(path));
    const TFileDescriptor dir = OpenDirectory(place.Dir);
    if (!dir.IsOpen() || place.Name.empty())
        return;
    const int listingFd = ::dup(dir.Get());
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (!listing) {
        if (listingFd >= 0)
            ::close(listingFd);
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing))
        if (IsTemporaryOf(entry->d_name, place.Name))
            candidates.emplace_back(entry->d_name);
    ::closedir(listing);

    for (const std::string& name : candidates) {
        // Opened for writing where that is allowed: a filesystem that emulates the lock with
        // record locks (NFS) takes an exclusive one only on such a file.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        TFileDescriptor file(::openat(dir.Get(), name.c_str(), O_RDWR | flags));
        if (!file.IsOpen())
            file = TFileDescriptor(::openat(dir.Get(), name.c_str(), O_RDONLY | flags));
        struct stat opened {}, named {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)
            || opened.st_uid != ::geteuid())
            continue;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;   // a running QUBO is writing it (or locks cannot tell)
        // Still the file that was locked, not a new one under the same name.
        if (::fstatat(dir.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino
            && named.st_dev == opened.st_dev)
            ::unlinkat(dir.Get(), name.c_str(), 0);
    }
}
