#include "foundation/cachedirectory.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A final "/" would make the kernel follow a link at the path, whatever the flags say.
std::string WithoutFinalSlashes(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

int OpenDirectoryAsIs(const std::string& dir)
{
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Someone else's directory, or one others may write, could hold pages planted for us.
bool IsOurs(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool CreateTestFile(int dirFd)
{
    // Never through a link planted under this name: such a link is removed and the file made
    // anew. Not exclusive, so that loads checking at the same moment all succeed.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    TFileDescriptor file(::openat(dirFd, ".test", flags, 0600));
    if (!file.IsOpen() && errno == ELOOP && ::unlinkat(dirFd, ".test", 0) == 0)
        file = TFileDescriptor(::openat(dirFd, ".test", flags, 0600));
    return file.IsOpen() && file.Close();
}

} // namespace

TCacheDirectory::TCacheDirectory(const std::string& dir)
{
    Open(dir, false);
}

TCacheDirectory TCacheDirectory::ForWriting(const std::string& dir)
{
    TCacheDirectory cache;
    cache.Open(dir, true);
    if (cache.Usable() && !CreateTestFile(cache.Fd()))
        cache.Directory = TFileDescriptor();
    return cache;
}

void TCacheDirectory::Open(const std::string& dir, bool create)
{
    const std::string path = WithoutFinalSlashes(dir);
    int fd = OpenDirectoryAsIs(path);
    if (fd < 0 && errno == ENOENT) {
        IsMissing = !create;
        if (!create || (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
            return;
        fd = OpenDirectoryAsIs(path);
    }
    TFileDescriptor opened(fd);
    if (opened.IsOpen() && IsOurs(opened.Get()))
        Directory = std::move(opened);
}

TFileRead TCacheDirectory::Read(const std::string& name, size_t maxBytes) const
{
    if (!Usable())
        return {};
    return ReadWholeFileAt(Fd(), name, maxBytes);
}

std::optional<struct stat> TCacheDirectory::RegularFile(const std::string& name, size_t maxBytes) const
{
    struct stat info {};
    if (!Usable() || ::fstatat(Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
        || uint64_t(info.st_size) > maxBytes)
        return std::nullopt;
    return info;
}

bool TCacheDirectory::Replace(const std::string& name, std::string_view bytes) const
{
    return Usable() && ReplaceFileAtomicallyAt(Fd(), name, bytes);
}

bool TCacheDirectory::Remove(const std::string& name) const
{
    return Usable() && ::unlinkat(Fd(), name.c_str(), 0) == 0;
}

std::optional<std::vector<TCacheDirectory::TEntry>> TCacheDirectory::Files() const
{
    if (!Usable())
        return std::nullopt;
    const int listingFd = ::dup(Fd());
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (!listing) {
        if (listingFd >= 0)
            ::close(listingFd);
        return std::nullopt;
    }
    ::rewinddir(listing);   // the duplicate shares its position with the directory
    std::vector<TEntry> files;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0) {
                ::closedir(listing);
                return std::nullopt;
            }
            break;
        }
        struct stat info {};
        // An entry removed since it was listed is simply not there any more.
        if (::fstatat(Fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue;
        files.push_back({entry->d_name, info.st_size});
    }
    ::closedir(listing);
    return files;
}
