#pragma once
// Files read whole, with a cap, and written whole.
//
// A replaced file is written under a temporary name beside it ("<name>.tmp-XXXXXX", locked
// while it is written) and renamed over it: a crash leaves the old file or the new one,
// never half of either, and the lock tells a running writer's temporary from one a killed
// run left behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TReadStatus {
    Missing,          // no such file
    NotRegularFile,   // a directory, a FIFO, a device (or, read within a directory, a link)
    TooBig,           // more than the cap, also when it grew past it while being read
    Unreadable,       // exists, but could not be opened or read
    Read,
};

struct TFileRead {
    TReadStatus Status = TReadStatus::Missing;
    std::string Bytes;   // the whole content with Read, else empty
    bool Read() const { return Status == TReadStatus::Read; }
};

// The file at `path` (a link is followed). Never waits on a FIFO; the checks are made on the
// opened file, which a concurrent replacement cannot swap.
TFileRead ReadWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);
// The same for `name` in the directory opened as `dirFd`, never through a link.
TFileRead ReadWholeFileAt(int dirFd, const std::string& name, size_t maxBytes = SIZE_MAX);

// A file kept in the per-user directory (config, session, lists). A link at `path` (a
// dotfiles folder, say) is followed, and the file it leads to is replaced beside itself; an
// existing file keeps its mode, a new one is 0600. The file is synced before the rename and
// its directory after it, so a power failure also leaves the old or the new one.
bool ReplaceKeptFile(const std::string& path, std::string_view bytes);

// A file of the program's own: a link planted at `path` is replaced, never followed. Not
// synced: a cache file is a copy the site sends again.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
// The same for `name` in the directory opened as `dirFd`.
bool ReplaceFileAtomicallyAt(int dirFd, const std::string& name, std::string_view bytes);

// A file the user chose: written in place (opened, truncated, written, synced), so that its
// mode, its links and hard links stay, and a writable file in a read-only folder can be
// saved. False, with nothing written, for a file that is no regular file (a FIFO is never
// waited on).
bool WriteFileInPlace(const std::string& path, std::string_view bytes);

// Removes the temporaries that saves of the kept file `path` (of the file its links lead to)
// left when their run was killed: those nobody holds locked.
void RemoveAbandonedTemporaries(const std::string& path);

// An open file descriptor, closed with its owner.
class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor&& other) noexcept : Fd(other.Fd) { other.Fd = -1; }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return Fd; }
    bool IsOpen() const { return Fd >= 0; }
    // Closes it now; false when the close reports an error (of a delayed write, say).
    bool Close();

private:
    int Fd = -1;
};

// An exclusive temporary file beside `targetName` in the directory opened as `dirFd` (which
// must stay open while this lives), mode 0600, locked until it is committed or dropped. One
// that is never committed is removed.
class TTemporaryFile {
public:
    TTemporaryFile(int dirFd, const std::string& targetName);
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool IsOpen() const { return File.IsOpen(); }
    int Fd() const { return File.Get(); }
    const std::string& Name() const { return TemporaryName; }
    // Renames it over the target; false (and removed) when the rename fails.
    bool Commit();

private:
    int DirFd;
    std::string TargetName;
    std::string TemporaryName;
    TFileDescriptor File;
    bool Committed = false;
};
