/*
 * Checks a save path in two steps, its form first and then the disk, where a failed query counts
 * as no directory.
 */
#include "playback/downloadtarget.h"

#include <filesystem>
#include <system_error>

bool IsFileInExistingFolder(const std::string& path)
{
    const std::filesystem::path file(path);
    if (!file.is_absolute() || !file.has_filename())
        return false;
    std::error_code error;
    return std::filesystem::is_directory(file.parent_path(), error)
           && !std::filesystem::is_directory(file, error);
}
