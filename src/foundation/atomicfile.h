#pragma once
// Every kept file (config, session, lists, cache files) is replaced whole: written under an
// exclusive temporary name in the same directory, then renamed over the target. A crash
// leaves the old file or the new one, never half of either; a link planted at the target is
// replaced, not followed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The same for a file the user keeps (config, session, lists): when `path` is a symbolic
// link (a dotfiles folder, say), the file it leads to is replaced, beside itself, and the
// link stays.
bool ReplaceKeptFileAtomically(const std::string& path, std::string_view bytes);

// An exclusive temporary file beside `path` ("<path>.tmp-XXXXXX"), created with mode 0600.
// Returns its name, or an empty text when it could not be created. The caller renames it
// into place with CommitTemporaryFile or removes it.
std::string CreateTemporaryFileBeside(const std::string& path);
bool CommitTemporaryFile(const std::string& temporary, const std::string& path);

// Whole file into `bytes`; false when it cannot be opened or read, is no regular file (a
// directory, or a FIFO, which is never waited on), or holds more than `maxBytes` (checked on
// the opened file, which a concurrent replacement cannot swap). `bytes` is empty on false.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);
