/*
 * Keeps the settings as five lines of text, shares one copy of them between threads, and measures
 * and empties the cache directory. At loading, the file's values pass through ReadConfigFile to
 * PublishSettings, which fills the record behind PublishedLock and the separate atomic flag;
 * CurrentSettings hands out copies of that record. Saving writes the file and publishes nothing,
 * so a caller that wants both makes both calls. The per-user directory's path has no lock, so
 * SetUserDir must run before other threads ask for it.
 */
#include "foundation/settings.h"

#include "foundation/cachedirectory.h"
#include "foundation/wholefiles.h"

#include <charconv>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<bool> UseExternalDownloader{false};

namespace {

std::string HomeDirectory()
{
    // An empty HOME counts as unset, and the password database is asked next. With neither, the
    // result is empty and UserDirForHome gives "/.qubo/".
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

// Hands `remove` each file directly inside `dir`; a file that stays is passed over. False
// when the directory cannot be listed (a missing one holds nothing).
bool RemoveCacheFiles(const std::string& dir,
                      const std::function<void(const TCacheDirectory& cache, const std::string& name)>& remove)
{
    const TCacheDirectory cache(dir);
    // Asked before listing, because a missing directory is a success while a failed listing is
    // not.
    if (cache.Missing())
        return true;
    const auto files = cache.Files();
    if (!files)
        return false;
    for (const TCacheDirectory::TEntry& file : *files)
        remove(cache, file.Name);
    return true;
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
    // "/home/ann//" gives "/home/ann/.qubo/", and "/" gives "/.qubo/" rather than a doubled slash.
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir + "/.qubo/";
}

TSettings ReadConfigFile(const std::string& path)
{
    // Starts from the defaults, so a file of two lines replaces TMP and CMD alone. An empty line
    // still counts and empties its text.
    TSettings settings;
    const TFileRead file = ReadWholeFile(path);
    if (!file.Read())
        return settings;
    const std::string& bytes = file.Bytes;
    // Line by line while the end of the file has not been reached; a carriage return stays
    // part of its line.
    std::string* const texts[] = {&settings.TMP, &settings.CMD, &settings.YDL, &settings.EDL};
    size_t position = 0;
    for (int line = 0; line < 5 && position < bytes.size(); ++line) {
        size_t end = bytes.find('\n', position);
        if (end == std::string::npos)
            end = bytes.size();
        std::string text = bytes.substr(position, end - position);
        // Steps over the newline; after a last line without one this lies past the end and stops
        // the loop.
        position = end + 1;
        // The fifth line is the flag: anything but exactly "0" switches it on.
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
    return ReplaceKeptFile(path, bytes);
}

bool MakeUserDir()
{
    const std::string& dir = UserDir();
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    ::mkdir(dir.c_str(), 0700);   // one level: the parent must exist already
    // The second look decides, not the result of mkdir: a directory that another process made
    // meanwhile counts as success.
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RemoveAbandonedKeptTemporaries()
{
    for (const std::string_view name : KeptFileNames)
        RemoveAbandonedTemporaries(UserDir() + std::string(name));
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
    return TCacheDirectory::ForWriting(dir).Usable();
}

std::optional<float> CacheSizeBytes(const std::string& dir)
{
    const TCacheDirectory cache(dir);
    if (cache.Missing())
        return 0.0f;
    const auto files = cache.Files();
    if (!files)
        return std::nullopt;
    float total = 0;
    for (const TCacheDirectory::TEntry& file : *files)
        total += float(file.Size);
    return total;
}

std::string FormatCacheSize(float totalBytes)
{
    static constexpr const char* Units[] = {" B", " KiB", " MiB", " GiB", " TiB", " PiB", " EiB"};
    constexpr int LastUnit = int(std::size(Units)) - 1;
    int unit = 0;
    // Strictly above 1024, so 1024 stays "1024 B" while 1536 becomes "1.5 KiB". The last unit
    // takes whatever is left.
    while (totalBytes > 1024 && unit < LastUnit) {
        totalBytes /= 1024;
        ++unit;
    }
    // Like "%.15g", but with a "." whatever the locale.
    char number[64];
    // to_chars writes no terminating zero, so the text is built from the end pointer it returns.
    const auto result = std::to_chars(number, number + sizeof number, double(totalBytes), std::chars_format::general, 15);
    return std::string(number, result.ptr) + Units[unit];
}

bool EmptyCacheDir(const std::string& dir)
{
    return RemoveCacheFiles(dir, [](const TCacheDirectory& cache, const std::string& name) { cache.Remove(name); });
}

bool EmptyCacheDir(const std::string& dir, const std::function<bool(const std::string& path)>& removeFile)
{
    const std::string prefix = NormaliseCacheDir(dir);
    return RemoveCacheFiles(dir, [&](const TCacheDirectory&, const std::string& name) { removeFile(prefix + name); });
}

TSettings CurrentSettings()
{
    std::lock_guard lock(PublishedLock);
    return Published;
}

void PublishSettings(const TSettings& settings)
{
    // The record and the flag change under one lock, so two publishers at once cannot leave them
    // disagreeing.
    std::lock_guard lock(PublishedLock);
    Published = settings;
    UseExternalDownloader.store(settings.UEDL);
}

TSettings ReadAndPublishSettings()
{
    const TSettings loaded = ReadConfigFile(UserDir() + "config");   // defaults when missing
    TSettings published = loaded;
    // Only the published copy gets the final "/": "/tmp/qubo" in the file is returned unchanged,
    // while CurrentSettings gives "/tmp/qubo/".
    published.TMP = NormaliseCacheDir(loaded.TMP);
    PublishSettings(published);
    return loaded;
}

void PublishExternalDownloader(bool on)
{
    // Changes this one field in place, so the other published settings stay as last published.
    std::lock_guard lock(PublishedLock);
    Published.UEDL = on;
    UseExternalDownloader.store(on);
}
