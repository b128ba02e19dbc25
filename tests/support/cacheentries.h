#pragma once
// What a cache directory holds, for tests.

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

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
