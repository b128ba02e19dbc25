#pragma once
// Files for tests: what a cache directory holds, and whole files read and written.

#include "foundation/wholefiles.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

inline std::string FileContent(const std::string& path)
{
    TFileRead file = ReadWholeFile(path);
    return file.Read() ? std::move(file.Bytes) : "<missing>";
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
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
