/*
 * Loads, saves and deletes a record file without knowing the record's type: encoding, decoding and
 * checking arrive as callbacks. A load decodes the file into the record and checks it; a missing
 * file is first created, then read along the same path, and bad bytes go to Recover, which sets
 * them aside before writing fresh values. Loads and saves share a process-wide set of held paths:
 * a load puts a path in, and saves refuse it until a later load or a delete takes it out.
 */
#include "platform/nrbf/SaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>

namespace nf::nrbf {

namespace {

// Also called from catch handlers and from Delete, which has no try block, so nothing the sink
// throws may leave this function.
void Log(const SaveFileOptions& options, const std::string& line) {
    if (!options.log) return;
    try {
        options.log(line);
    } catch (...) {
        // A broken log must not break saving.
    }
}

// Follows symbolic links, so a link to a regular file counts. Any failure of stat gives false.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Damaged files whose bytes could not be kept anywhere: no save may replace
// them while this process runs, or the bytes would be lost.
std::mutex heldMutex;
// Callers must hold heldMutex. Paths are compared as text, so a file must be named the same way in
// every call.
std::set<std::string>& Held() {
    static std::set<std::string> held;
    return held;
}
bool IsHeld(const std::string& path) {
    std::lock_guard lock(heldMutex);
    return Held().count(path) != 0;
}
void Hold(const std::string& path, bool on) {
    std::lock_guard lock(heldMutex);
    if (on) Held().insert(path);
    else Held().erase(path);
}

// "" when the bytes may be written: the load would take them back.
std::string Writable(const std::vector<uint8_t>& bytes, const BytesCheck& readsBack) {
    // Size comes first, so an oversized record is never decoded; one of exactly the limit passes.
    if (bytes.size() > kMaxSaveFileBytes)
        return "the record is " + std::to_string(bytes.size()) + " bytes, more than the " +
               std::to_string(kMaxSaveFileBytes) + " a save file may hold";
    if (readsBack) {
        std::string why = readsBack(bytes);
        if (!why.empty()) return "the record would not read back (" + why + ")";
    }
    return {};
}

bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, const SaveFileOptions& options,
             std::string& error) {
    return fileio::ReplaceFile(path, bytes, options.flushToDisk, error, options.beforeReplace);
}

// Whether the file holds these very bytes already: writing them again would
// change nothing on disk but cost a flush (a launch on a fresh folder saves
// some records two and three times over before its first frame).
bool AlreadyHolds(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> current;
    // A file that is longer, shorter or unreadable gives false, and SaveRecord then goes on to
    // write.
    return fileio::ReadRegularFile(path, current, bytes.size()).status == fileio::ReadStatus::Read && current == bytes;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Keeps the damaged file and starts the record afresh; fills the report.
void Recover(const std::string& path, const std::string& why, const RecordAccess& record,
             const SaveFileOptions& options, LoadReport& report) {
    report.outcome = LoadOutcome::Recovered;
    // The bytes must be secured before anything writes to path; keptAs is empty when that failed.
    fileio::KeptCopy kept = fileio::KeepDamaged(path);
    report.movedTo = kept.keptAs;
    // A failed decode or check may have left bad values in the record, and encode below must see
    // only fresh ones.
    record.startFresh();
    std::string line = "Save file " + path + " cannot be read (" + why + "); ";
    if (kept.keptAs.empty()) {
        // Without its copy the damaged file must not be overwritten.
        Hold(path, true);
        report.stored = false;
        Log(options, line + "it can be neither moved aside nor copied (" + kept.error +
                         "); starting afresh without storing");
        return;
    }
    // In the last case the damaged original still stands at path; Replace below may overwrite it
    // because a copy now exists.
    if (kept.alreadyKept) line += "its bytes are already kept in " + kept.keptAs;
    else if (kept.originalGone) line += "moved it to " + kept.keptAs;
    else line += "copied it to " + kept.keptAs + " (" + kept.error + ")";
    line += " and started afresh";
    std::string writeError;
    report.stored = Replace(path, record.encode(), options, writeError);
    if (!report.stored) line += " (the fresh file could not be written: " + writeError + ")";
    if (!kept.removed.empty()) line += "; removed older copies " + Joined(kept.removed);
    Log(options, line);
}

}  // namespace

std::string OutOfRange(std::string_view field, long long value, long long lo, long long hi) {
    // Both ends are allowed: for 1 to 3, the value 3 gives an empty string and 4 gives "... is 4,
    // outside 1 to 3".
    if (value >= lo && value <= hi) return {};
    return std::string(field) + " is " + std::to_string(value) + ", outside " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

LoadReport LoadOrCreateRecord(const std::string& path, const RecordAccess& record, const SaveFileOptions& options) {
    LoadReport report;
    try {
        // Each load judges the file anew, so a hold left by an earlier one is dropped first.
        Hold(path, false);
        std::vector<uint8_t> bytes;
        fileio::ReadOutcome got = fileio::ReadRegularFile(path, bytes, kMaxSaveFileBytes);
        if (got.status == fileio::ReadStatus::Missing) {
            record.startFresh();
            std::vector<uint8_t> fresh = record.encode();
            std::string error = Writable(fresh, record.readsBack);
            report.outcome = LoadOutcome::Created;
            if (!error.empty() || !Replace(path, fresh, options, error)) {
                Log(options, "Save file " + path + " could not be created (" + error +
                                 "); the record is kept in memory only");
                report.stored = false;
                return report;
            }
            // The new file goes through the same decode and check as an old one; the outcome stays
            // Created unless that fails and Recover changes it. A file still missing here is
            // treated as unusable.
            got = fileio::ReadRegularFile(path, bytes, kMaxSaveFileBytes);
        }
        if (got.status == fileio::ReadStatus::Unusable || got.status == fileio::ReadStatus::Missing) {
            // Its bytes may be sound: no save of this process may replace them.
            Hold(path, true);
            throw fileio::FileUnusable(path, got.error);
        }

        std::string why = got.error;
        if (got.status == fileio::ReadStatus::Read) {
            ReadResult r = record.decode(bytes);
            if (r.ok) {
                // The check looks at the record itself, so it can only run once decode has filled
                // it.
                why = record.check ? record.check() : std::string();
                if (why.empty()) return report;
                why = "it holds values out of range: " + why;
            } else {
                why = r.Message();
            }
        }
        Recover(path, why, record, options, report);
        return report;
    } catch (const fileio::FileUnusable&) {
        // Must stand before the general handlers, which turn every other exception into a report.
        throw;
    } catch (const std::exception& e) {
        Log(options, "Save file " + path + " could not be loaded: " + e.what());
    } catch (...) {
        Log(options, "Save file " + path + " could not be loaded");
    }
    // startFresh may be the very call that threw above, so a second failure is swallowed and the
    // caller still gets its report.
    try {
        record.startFresh();
    } catch (...) {
    }
    report.outcome = LoadOutcome::Recovered;
    report.stored = false;
    return report;
}

bool SaveRecord(const std::string& path, const std::function<std::vector<uint8_t>()>& encode,
                const SaveFileOptions& options, const BytesCheck& readsBack) {
    try {
        if (!IsFile(path)) {
            Log(options, "Save file " + path + " not saved: it does not exist (loading creates it)");
            return false;
        }
        if (IsHeld(path)) {
            Log(options, "Save file " + path + " not saved: it could not be read, and its bytes are kept nowhere else");
            return false;
        }
        std::vector<uint8_t> bytes = encode();
        std::string error = Writable(bytes, readsBack);
        // The order matters: a refused record never reaches the disk, and an identical file counts
        // as saved without a write, so beforeReplace does not run. When Replace fails, error holds
        // its reason for the log line.
        if (error.empty() && (AlreadyHolds(path, bytes) || Replace(path, bytes, options, error))) return true;
        Log(options, "Save file " + path + " not saved: " + error);
    } catch (const std::exception& e) {
        Log(options, "Save file " + path + " not saved: " + e.what());
    } catch (...) {
        Log(options, "Save file " + path + " not saved");
    }
    return false;
}

bool Delete(const std::string& path, const SaveFileOptions& options) {
    // A temporary file of the fixed name earlier versions used.
    ::unlink((path + ".tmp").c_str());
    Hold(path, false);
    // A file that was already absent counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log(options, "Save file " + path + " not deleted: " + std::strerror(errno));
    return false;
}

}  // namespace nf::nrbf
