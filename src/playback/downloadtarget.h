#pragma once
// Which file a download may be saved to.

#include <string>

// An absolute path naming a file (not a folder) in a folder that exists. The downloader runs
// in that folder, so a missing one would only show up as a downloader that cannot start.
bool IsFileInExistingFolder(const std::string& path);

// What the user is told when the chosen file's folder does not exist.
inline constexpr char MissingFolderMessage[] = "Folder does not exist.";
