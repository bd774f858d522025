// The persistent data folder and whole-file writes that a crash cannot tear.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class DataFolder {
public:
    // $XDG_DATA_HOME/numberfall, else ~/.local/share/numberfall, unless overridden.
    static std::filesystem::path DefaultPath();
    // Sets the folder (from --data-dir) and creates it when missing; false with
    // one plain sentence in `error` (naming the folder and the cause) when it
    // cannot be created, entered, read or written.
    static bool Use(const std::filesystem::path& folder, std::string* error = nullptr);
    static const std::filesystem::path& path();
    // The folder joined with a save name such as "/save_02.dat".
    static std::filesystem::path File(std::string_view name);

private:
    static std::filesystem::path& folder();
};

// One game per data folder: an advisory lock (flock) on "numberfall.lock" in
// the folder, held until this object goes (or the process ends, however it
// ends). Reading tools take no lock.
class FolderLock {
public:
    enum class Result { Locked, Busy, Failed };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Busy: another process holds the folder. Failed: `error` says why.
    Result Take(const std::filesystem::path& folder, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Removes the temporary files a killed process left in the data folder
// (those last changed before `startedAt`); returns their names.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::filesystem::path& folder, std::time_t startedAt);

// Writes `bytes` to a fresh temporary file beside `target` (created
// exclusively, never through a link), flushes it to disk and renames it over
// `target`. On any failure (a full disk, a file-size limit) the old file is
// untouched, no temporary file stays, and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr,
                         bool flushToDisk = true);
// Reads a regular file whole without ever blocking (a FIFO or a device is refused).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

} // namespace nf
