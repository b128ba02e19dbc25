#include "foundation/settings.h"

#include "foundation/atomicfile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<bool> UseExternalDownloader{false};

namespace {

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// Set on the main thread at start-up, before any worker exists.
std::string& UserDirValue()
{
    static std::string dir = UserDirForHome(HomeDirectory());
    return dir;
}

std::mutex PublishedLock;
TSettings Published;   // guarded by PublishedLock

struct TCacheFile {
    std::string Name;
    off_t Size = 0;
};

// The entries directly inside `dir` that are not directories. A directory that does not
// exist holds none; any other failure to list is nullopt.
std::optional<std::vector<TCacheFile>> ListCacheFiles(const std::string& dir)
{
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) {
        if (errno == ENOENT)
            return std::vector<TCacheFile>();
        return std::nullopt;
    }
    std::vector<TCacheFile> files;
    const int fd = ::dirfd(listing);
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
        struct stat info;
        // An entry removed since it was listed is simply not there any more.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue;
        files.push_back({entry->d_name, info.st_size});
    }
    ::closedir(listing);
    return files;
}

} // namespace

const std::string& UserDir()
{
    return UserDirValue();
}

void SetUserDir(const std::string& dir)
{
    UserDirValue() = dir;
}

std::string UserDirForHome(const std::string& home)
{
    std::string dir = home;
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir + "/.qubo/";
}

TSettings ReadConfigFile(const std::string& path)
{
    TSettings settings;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return settings;
    // Line by line while the end of the file has not been reached; a carriage return stays
    // part of its line.
    std::string* const texts[] = {&settings.TMP, &settings.CMD, &settings.YDL, &settings.EDL};
    size_t position = 0;
    for (int line = 0; line < 5 && position < bytes.size(); ++line) {
        size_t end = bytes.find('\n', position);
        if (end == std::string::npos)
            end = bytes.size();
        std::string text = bytes.substr(position, end - position);
        position = end + 1;
        if (line < 4)
            *texts[line] = std::move(text);
        else
            settings.UEDL = text != "0";
    }
    return settings;
}

bool WriteConfigFile(const std::string& path, const TSettings& settings)
{
    const std::string bytes = settings.TMP + '\n' + settings.CMD + '\n' + settings.YDL + '\n' + settings.EDL + '\n' +
                              (settings.UEDL ? "1" : "0") + '\n';
    return ReplaceKeptFileAtomically(path, bytes);
}

bool MakeUserDir()
{
    const std::string& dir = UserDir();
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    ::mkdir(dir.c_str(), 0700);   // one level: the parent must exist already
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SaveConfigFile(const TSettings& settings)
{
    return MakeUserDir() && WriteConfigFile(UserDir() + "config", settings);
}

std::string NormaliseCacheDir(const std::string& dir)
{
    if (dir.empty() || dir.back() != '/')
        return dir + '/';
    return dir;
}

bool CheckCacheDir(const std::string& dir)
{
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (::mkdir(dir.c_str(), 0700) != 0)
            return false;
        if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    // The default lies in a directory every user shares: a cache someone else owns or may
    // write could be filled with planted pages, or read to learn what was watched.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    const std::string test = dir + ".test";
    // Never through a link planted under this name: such a link is removed and the file made
    // anew. Not exclusive, so that loads checking at the same moment all succeed.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(test.c_str(), flags, 0600);
    if (fd < 0 && errno == ELOOP && ::unlink(test.c_str()) == 0)
        fd = ::open(test.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

std::optional<float> CacheSizeBytes(const std::string& dir)
{
    const auto files = ListCacheFiles(dir);
    if (!files)
        return std::nullopt;
    float total = 0;
    for (const TCacheFile& file : *files)
        total += float(file.Size);
    return total;
}

std::string FormatCacheSize(float totalBytes)
{
    static constexpr const char* Units[] = {" B", " KiB", " MiB", " GiB", " TiB", " PiB", " EiB"};
    constexpr int LastUnit = int(std::size(Units)) - 1;
    int unit = 0;
    while (totalBytes > 1024 && unit < LastUnit) {
        totalBytes /= 1024;
        ++unit;
    }
    // Like "%.15g", but with a "." whatever the locale.
    char number[64];
    const auto result = std::to_chars(number, number + sizeof number, double(totalBytes), std::chars_format::general, 15);
    return std::string(number, result.ptr) + Units[unit];
}

bool EmptyCacheDir(const std::string& dir)
{
    return EmptyCacheDir(dir, [](const std::string& path) { return ::unlink(path.c_str()) == 0; });
}

bool EmptyCacheDir(const std::string& dir, const std::function<bool(const std::string& path)>& removeFile)
{
    const auto files = ListCacheFiles(dir);
    if (!files)
        return false;
    const std::string prefix = NormaliseCacheDir(dir);
    for (const TCacheFile& file : *files)
        removeFile(prefix + file.Name);   // one that stays is passed over
    return true;
}

TSettings CurrentSettings()
{
    std::lock_guard lock(PublishedLock);
    return Published;
}

void PublishSettings(const TSettings& settings)
{
    std::lock_guard lock(PublishedLock);
    Published = settings;
    UseExternalDownloader.store(settings.UEDL);
}

void PublishExternalDownloader(bool on)
{
    std::lock_guard lock(PublishedLock);
    Published.UEDL = on;
    UseExternalDownloader.store(on);
}
