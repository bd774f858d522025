// The life of one save file: load it (creating it on first launch), save it
// after every change, delete it. Every save goes to a fresh temporary file in
// the same folder (FileIo.h), is flushed to disk and renamed over the old
// file, so a crash or a power cut leaves either the old record or the new
// one, never a torn file. A failed save (a full disk, a file-size limit)
// leaves the old file as it was, logs why and returns false, and the game goes
// on. A save never creates a missing file; only the load does. A save refuses,
// with a log line, a record that the load would not take back.
//
// Damaged and unusable files are told apart:
//   - damaged: the bytes were read and are wrong (not a record of this class,
//     torn, too large, or values out of range by the record's check). The file
//     is kept as "<name>.damaged-<UTC time>" (FileIo.h) and the record starts
//     fresh, as on a first launch.
//   - unusable: the file is there but cannot be opened or read (permission, an
//     I/O error), or is a FIFO, a device or a folder. The load throws
//     fileio::FileUnusable and changes nothing: the launch stops, because the
//     player's progress may be sound. This is the one thing here that throws.
//
// Range checks: a record that reads cleanly can still hold values the game
// cannot use (a world that does not exist, a level past every cap). Pass a
// RecordCheck to LoadOrCreate (and the same one to Save): it returns "" for a
// usable record, else the reason, which makes the file damaged like any other.
// OutOfRange builds the usual reason:
//     nrbf::LoadOrCreate<PlayerData>(path, data, fresh, options, [](const PlayerData& p) {
//         return nrbf::OutOfRange("currentWorld", p.currentWorld, 1, kWorlds);
//     });
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/FileIo.h"
#include "platform/nrbf/Nrbf.h"

namespace nf::nrbf {

using LogSink = std::function<void(const std::string&)>;

struct SaveFileOptions {
    LogSink log;              // receives one line per problem; may be empty
    bool flushToDisk = true;  // fsync the file and its folder before returning
    // Testing aid: runs once the temporary file is complete, just before it
    // replaces the old file. Throwing from it makes the save fail there.
    std::function<void()> beforeReplace;
};

// A save file larger than this is not one of ours; no save writes a larger one.
inline constexpr std::size_t kMaxSaveFileBytes = fileio::kMaxFileBytes;

// "" for a usable record, else why it is not (see the top of this file).
template <class R>
using RecordCheck = std::function<std::string(const R&)>;
// "" when lo <= value <= hi, else "currentWorld is 0, outside 1 to 3".
std::string OutOfRange(std::string_view field, long long value, long long lo, long long hi);

enum class LoadOutcome {
    Loaded,     // read from the existing file
    Created,    // there was no file: a fresh one was written and read back
    Recovered,  // the file was damaged: kept aside, started fresh
};

struct LoadReport {
    LoadOutcome outcome = LoadOutcome::Loaded;
    bool stored = true;   // false when the fresh file could not be written
    std::string movedTo;  // Recovered: the copy that keeps the damaged bytes
};

// The record-independent procedure; the templates below fill it in.
// "" when bytes hold a usable record, else why not.
using BytesCheck = std::function<std::string(std::span<const uint8_t>)>;
struct RecordAccess {
    std::function<void()> startFresh;                           // record = fresh values
    std::function<std::vector<uint8_t>()> encode;               // the record's bytes
    std::function<ReadResult(std::span<const uint8_t>)> decode;  // record = bytes, on success
    std::function<std::string()> check;                         // after decode: "" or why out of range
    BytesCheck readsBack;                                       // would these bytes load?
};
// Throws fileio::FileUnusable for a file that is there but cannot be used.
LoadReport LoadOrCreateRecord(const std::string& path, const RecordAccess& record, const SaveFileOptions& options);
bool SaveRecord(const std::string& path, const std::function<std::vector<uint8_t>()>& encode,
                const SaveFileOptions& options, const BytesCheck& readsBack = {});

// Removes the file (and a leftover temporary file). True when it is gone.
bool Delete(const std::string& path, const SaveFileOptions& options = {});

// "20261223T041500Z" for the current time.
using fileio::UtcStamp;

// Decodes the bytes as R and runs the check: "" when the load would take them.
template <class R>
std::string ReadsBackAs(std::span<const uint8_t> bytes, const RecordCheck<R>& check) {
    R scratch{};
    ReadResult r = Decode(bytes, scratch);
    if (!r.ok) return r.Message();
    return check ? check(scratch) : std::string();
}

template <class R>
LoadReport LoadOrCreate(const std::string& path, R& record, std::function<R()> makeFresh = {},
                        const SaveFileOptions& options = {}, RecordCheck<R> check = {}) {
    RecordAccess access;
    access.startFresh = [&] { record = makeFresh ? makeFresh() : R{}; };
    access.encode = [&] { return Encode(record); };
    access.decode = [&](std::span<const uint8_t> bytes) { return Decode(bytes, record); };
    if (check) access.check = [&] { return check(record); };
    access.readsBack = [&](std::span<const uint8_t> bytes) { return ReadsBackAs<R>(bytes, check); };
    return LoadOrCreateRecord(path, access, options);
}

template <class R>
bool Save(const std::string& path, const R& record, const SaveFileOptions& options = {},
          const RecordCheck<R>& check = {}) {
    return SaveRecord(path, [&] { return Encode(record); }, options,
                      [&](std::span<const uint8_t> bytes) { return ReadsBackAs<R>(bytes, check); });
}

}  // namespace nf::nrbf
