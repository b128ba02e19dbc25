#pragma once
// The cache directory, used only as it was opened. The default lies in /tmp, which every user
// shares: a link planted at its path, or a directory another user owns or may write, is no
// cache (it would let them fill it with pages, or turn "Empty cache" on files of ours), and
// files are read, created and removed relative to the opened directory, never through a link
// inside it.

#include "foundation/wholefiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

class TCacheDirectory {
public:
    struct TEntry {
        std::string Name;
        off_t Size = 0;
    };

    // Opens `dir` (with or without its final "/") as it is, creating nothing.
    explicit TCacheDirectory(const std::string& dir);
    // The cache check: makes the directory when missing (one level, mode 0700), opens it,
    // and creates the empty file ".test" in it. Usable only when all of that succeeded.
    static TCacheDirectory ForWriting(const std::string& dir);

    bool Usable() const { return Directory.IsOpen(); }
    // No directory at the path (nor a link): a cache that holds nothing yet.
    bool Missing() const { return IsMissing; }

    TFileRead Read(const std::string& name, size_t maxBytes) const;
    // The status of `name` when it is a regular file of at most `maxBytes`.
    std::optional<struct stat> RegularFile(const std::string& name, size_t maxBytes) const;
    bool Replace(const std::string& name, std::string_view bytes) const;
    bool Remove(const std::string& name) const;
    // The entries directly inside that are not directories; nullopt when listing fails.
    std::optional<std::vector<TEntry>> Files() const;
    int Fd() const { return Directory.Get(); }

private:
    TCacheDirectory() = default;
    void Open(const std::string& dir, bool create);

    TFileDescriptor Directory;
    bool IsMissing = false;
};
