// The file operations every file of the game's data folder shares: the save
// files, the preferences and the analytics lines.
//
// Needs: a data folder may hold anything a player, a sync tool or a crash left
// there: a FIFO or a device in a file's place, a file the game may not open, a
// symbolic link where the temporary file goes, a file-size limit, leftovers
// of killed processes, a second launch on the same folder.
// Promises:
//   - Reading never blocks: the file is opened with O_NONBLOCK and its type is
//     checked before a byte is read. A file that cannot be opened or read, or
//     is not a regular file, is "unusable", never "damaged": the caller stops
//     and changes nothing, because the bytes may well be sound.
//   - Replacing goes through a temporary file made with O_CREAT | O_EXCL |
//     O_NOFOLLOW under a unique name ("<name>.tmp-<pid>-<n>") in the same
//     folder, flushed, renamed over the target, and the folder flushed.
//   - A damaged file is kept once: moved aside as "<name>.damaged-<UTC time>"
//     (never over another copy), or copied when the folder forbids the move;
//     bytes already kept are not kept again. At most kKeptDamagedCopies copies
//     per file stay; older ones are removed and named in the report.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nf::fileio {

// No file of ours is larger; the writers refuse what the readers would refuse.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr std::size_t kKeptDamagedCopies = 5;

// A file exists but cannot be used: the launch stops and nothing was changed.
class FileUnusable : public std::runtime_error {
public:
    FileUnusable(std::string path, std::string cause)
        : std::runtime_error("cannot read " + path + ": " + cause), path_(std::move(path)), cause_(std::move(cause)) {}
    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }

private:
    std::string path_, cause_;
};

enum class ReadStatus {
    Read,      // the bytes are in `bytes`
    Missing,   // nothing at the path
    Unusable,  // there, but not a regular file, or it cannot be opened or read
    Damaged,   // read, and wrong on its face (larger than the limit, changed while read)
};
struct ReadOutcome {
    ReadStatus status = ReadStatus::Read;
    std::string error;  // why, for every status but Read
};
ReadOutcome ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                            std::size_t maxBytes = kMaxFileBytes);

// Writes `bytes` to a fresh temporary file beside `target` and renames it over
// `target`. On failure the old file is untouched, no temporary file is left and
// `error` says why (a full disk, a file-size limit, a folder that forbids it).
// `beforeReplace` (tests) runs just before the rename; throwing from it fails there.
bool ReplaceFile(const std::string& target, std::span<const uint8_t> bytes, bool flushToDisk, std::string& error,
                 const std::function<void()>& beforeReplace = {});

// "save_02.dat.tmp-123-4", "prefs.json.tmp-99" and the older fixed "save_02.dat.tmp".
bool IsTemporaryName(std::string_view fileName);
// Removes our temporary files in `folder` last changed before `startedAt`:
// leftovers of a killed process. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, std::time_t startedAt);

struct KeptCopy {
    std::string keptAs;               // the copy holding the damaged bytes; empty when none could be made
    bool originalGone = false;        // the damaged file no longer stands at its path
    bool alreadyKept = false;         // an earlier copy held the same bytes: none was made
    std::vector<std::string> removed; // older copies removed to keep the newest few
    std::string error;                // why the move (or the copy) failed
};
// Keeps the damaged file at `path` as described at the top.
KeptCopy KeepDamaged(const std::string& path);
// The copies kept of `path`, oldest first.
std::vector<std::string> DamagedCopies(const std::string& path);

// "20261223T041500Z" for the current time.
std::string UtcStamp();

}  // namespace nf::fileio
