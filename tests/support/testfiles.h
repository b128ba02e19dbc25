#pragma once
// Files for tests: what a directory and a cache directory hold, whole files read and
// written, and file access with an ordinary user's rights.

#include "foundation/wholefiles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/fsuid.h>
#include <system_error>
#include <unistd.h>

inline std::string FileContent(const std::string& path)
{
    TFileRead file = ReadWholeFile(path);
    return file.Read() ? std::move(file.Bytes) : "<missing>";
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a directory; one that cannot be read throws, which fails the test.
inline std::set<std::string> DirectoryEntries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Names in the cache directory, without the cache check's ".test".
inline std::set<std::string> CacheEntries(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().filename() != ".test")
            names.insert(entry.path().filename().string());
    return names;
}

// Root passes every permission check, so a test of what a folder's mode forbids runs its
// action with the file-system rights of "nobody" (on this thread only), who must then own the
// files the action may write. Without root, the action runs as this user, who owns them.
inline uid_t OrdinaryUser()
{
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

inline gid_t OrdinaryGroup()
{
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

inline void AsOrdinaryUser(const std::function<void()>& action)
{
    if (::geteuid() != 0) {
        action();
        return;
    }
    ::setfsgid(OrdinaryGroup());
    ::setfsuid(OrdinaryUser());
    action();
    ::setfsuid(0);
    ::setfsgid(0);
}
