#pragma once
// A list file kept in the per-user directory: "bookmarks", "history", "playlist".

#include <functional>
#include <string>
#include <string_view>

class TKeptListFile {
public:
    explicit TKeptListFile(std::string name) : Name(std::move(name)) {}

    std::string Path() const;   // UserDir() + name
    // Reads the file, once at start: `read` gets the content of a file that was read. A file
    // that exists but cannot be read (also: no regular file, such as a pipe, which is never
    // waited on) calls `unreadable` and is left alone for the rest of the run: saving it then
    // fails, so the few entries of this run never replace what it holds. A missing file calls
    // neither: the list starts empty.
    // `read` may take the bytes away.
    void Load(const std::function<void(std::string& bytes)>& read, const std::function<void()>& unreadable);
    // Replaces the file whole (through a symbolic link, to the file it leads to). With
    // `createUserDir` the per-user directory is created first when missing (one level).
    bool Save(std::string_view bytes, bool createUserDir) const;
    // What Save checks before it writes, for a save that writes elsewhere (on a writer's
    // thread): the file was not left alone at start, and the per-user directory exists (with
    // `createUserDir`, once created). Quick: no file is written.
    bool CanSave(bool createUserDir) const;
    bool IsBlocked() const { return Blocked; }

private:
    std::string Name;
    bool Blocked = false;
};
