// The life of one save file: load it (creating it on first launch), save it
// after every change, delete it. Every save goes to "<name>.tmp" in the same
// folder, is flushed to disk and renamed over the old file, so a crash or a
// power cut leaves either the old record or the new one, never a torn file.
// Nothing here throws: a failed save leaves the old file as it was, logs why
// and returns false, and the game goes on. A save never creates a missing
// file; only the load does. A file that exists but cannot be read is moved
// aside as "<name>.damaged-<UTC time>" and the record starts fresh, as on a
// first launch.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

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

// A save file larger than this is not one of ours.
inline constexpr std::size_t kMaxSaveFileBytes = 1 << 20;

enum class LoadOutcome {
    Loaded,     // read from the existing file
    Created,    // there was no file: a fresh one was written and read back
    Recovered,  // the file could not be read: moved aside, started fresh
};

struct LoadReport {
    LoadOutcome outcome = LoadOutcome::Loaded;
    bool stored = true;   // false when the fresh file could not be written
    std::string movedTo;  // Recovered: the damaged file's new name
};

// The record-independent procedure; the templates below fill it in.
struct RecordAccess {
    std::function<void()> startFresh;                           // record = fresh values
    std::function<std::vector<uint8_t>()> encode;               // the record's bytes
    std::function<ReadResult(std::span<const uint8_t>)> decode;  // record = bytes, on success
};
LoadReport LoadOrCreateRecord(const std::string& path, const RecordAccess& record, const SaveFileOptions& options);
bool SaveRecord(const std::string& path, const std::function<std::vector<uint8_t>()>& encode,
                const SaveFileOptions& options);

// Removes the file (and a leftover temporary file). True when it is gone.
bool Delete(const std::string& path, const SaveFileOptions& options = {});

// "20261223T041500Z" for the current time.
std::string UtcStamp();

template <class R>
LoadReport LoadOrCreate(const std::string& path, R& record, std::function<R()> makeFresh = {},
                        const SaveFileOptions& options = {}) {
    RecordAccess access;
    access.startFresh = [&] { record = makeFresh ? makeFresh() : R{}; };
    access.encode = [&] { return Encode(record); };
    access.decode = [&](std::span<const uint8_t> bytes) { return Decode(bytes, record); };
    return LoadOrCreateRecord(path, access, options);
}

template <class R>
bool Save(const std::string& path, const R& record, const SaveFileOptions& options = {}) {
    return SaveRecord(path, [&] { return Encode(record); }, options);
}

}  // namespace nf::nrbf
