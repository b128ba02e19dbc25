#pragma once
// The five user settings, the "config" file, the cache directory check and the cache size.
// The Prefs window (TForm3) edits them; workers read the copy published here.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSettings {
    std::string TMP = "/tmp/qubo/";
    std::string CMD = "/usr/bin/mpv {URL}";
    std::string YDL = "/usr/bin/youtube-dl -o {TARGET} {URL}";
    std::string EDL = "/usr/bin/wget -O {TARGET} {URL}";
    bool UEDL = false;
};

// The per-user directory: the home directory followed by ".qubo/", ending in "/".
const std::string& UserDir();
void SetUserDir(const std::string& dir);
std::string UserDirForHome(const std::string& home);
// Creates UserDir when it is missing (one level, never its parents); true when it exists.
bool MakeUserDir();
// The files kept in UserDir.
inline constexpr std::string_view KeptFileNames[] = {"config", "session", "bookmarks", "history", "playlist"};
// Removes the temporary files that runs killed while saving a kept file left behind, and
// leaves those a running QUBO is writing.
void RemoveAbandonedKeptTemporaries();

// Reads up to five lines over `defaults`; a missing or unreadable file keeps the defaults.
TSettings ReadConfigFile(const std::string& path);
// Replaces the file atomically; false when it could not be written whole.
bool WriteConfigFile(const std::string& path, const TSettings& settings);
// Creates `UserDir` when missing (one level, mode 0700), then writes the config file in it.
bool SaveConfigFile(const TSettings& settings);
// Empty gives "/"; a missing final "/" is appended.
std::string NormaliseCacheDir(const std::string& dir);

// Creates `dir` (one level) when missing, then creates `dir` + ".test". False when either
// fails, and also when `dir` is a symbolic link, or a directory not owned by this user or
// that others may write: no cache at all (see TCacheDirectory).
bool CheckCacheDir(const std::string& dir);

// Sum of the sizes of the files directly inside `dir`; nullopt when it cannot be listed (as
// a directory that is no cache). A directory that does not exist lists no files.
std::optional<float> CacheSizeBytes(const std::string& dir);
// "0 B", "1.5 KiB", "953.67431640625 MiB", ...
std::string FormatCacheSize(float totalBytes);

// Deletes the files directly inside `dir` (a link among them, not what it leads to), passing
// over those that cannot be deleted. False when the directory cannot be listed, or is no cache.
bool EmptyCacheDir(const std::string& dir);
// The same with the deletion of one file (given its full path) supplied by the caller; a
// false answer passes that file over.
bool EmptyCacheDir(const std::string& dir, const std::function<bool(const std::string& path)>& removeFile);

// The copy that workers read: published by the Prefs window when the settings are loaded
// and each time they are saved (TMP normalised), never a half-typed text.
TSettings CurrentSettings();
// Also sets UseExternalDownloader to settings.UEDL.
void PublishSettings(const TSettings& settings);
// Reads the config file in UserDir and publishes it (TMP normalised); returns it as read.
TSettings ReadAndPublishSettings();
// The check box changed: UseExternalDownloader and the published UEDL follow at once.
void PublishExternalDownloader(bool on);

// Mirrors the "Use ext. downloader" check box at once, before any save.
extern std::atomic<bool> UseExternalDownloader;
