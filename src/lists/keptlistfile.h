#pragma once
// A list file kept in the per-user directory: "bookmarks", "history", "playlist".

#include <string>
#include <string_view>

enum class TFileRead {
    Missing,      // no such file: an empty list, nothing to report
    Unreadable,   // exists but cannot be read (also: not a regular file, such as a pipe)
    Read,
};

// Any file: the whole content of a regular file. A pipe or a device is never opened, so
// reading cannot hang.
TFileRead ReadListFile(const std::string& path, std::string& bytes);

class TKeptListFile {
public:
    explicit TKeptListFile(std::string name) : Name(std::move(name)) {}

    std::string Path() const;   // UserDir() + name
    // A file that exists but cannot be read is left alone for the rest of the run: saving
    // it then fails, so the few entries of this run never replace what it holds.
    TFileRead Load(std::string& bytes);
    // Replaces the file whole (through a symbolic link, to the file it leads to). With
    // `createUserDir` the per-user directory is created first when missing (one level).
    bool Save(std::string_view bytes, bool createUserDir) const;
    bool IsBlocked() const { return Blocked; }

private:
    std::string Name;
    bool Blocked = false;
};
