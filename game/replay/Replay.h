// Replays: a run's seed, the game's version and content hash, the save files
// it started from and every input the game was fed, frame by frame; and the
// state hash a replay ends with (every live object's position and hit points,
// the bank and the saved records), so two plays of one replay can be compared.
// The text format is described in README.md ("Replays").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputRecorder.h"

namespace nf {

class Runtime;

inline constexpr int kReplayFormat = 1;

struct ReplayFile {
    std::string gameVersion;
    std::string contentHash;
    std::uint64_t seed = 1;
    bool debug = false;     // the run had the debug level chooser
    bool capture = false;   // the run was in video capture mode
    long frames = 0;        // frames the run lasted
    std::vector<std::pair<std::string, std::string>> saves; // file name, bytes, as the run found them
    std::vector<InputOp> input;
};

// The files of the data folder a run starts from (those that exist are kept in a replay).
const std::vector<std::string>& ReplaySaveNames();
// The saves of `dataDir` as a replay keeps them.
std::vector<std::pair<std::string, std::string>> ReadSaves(const std::filesystem::path& dataDir);

// Hash of the bytes of every file under the assets folder, in sorted path order (16 hex digits).
std::string ContentHash(const std::filesystem::path& assetsDir);
// Hash of every live object's name, position and hit points, the bank and the
// saved records in `dataDir` (16 hex digits).
std::string StateHash(const Runtime& rt, const std::filesystem::path& dataDir);

bool WriteReplay(const std::filesystem::path& path, const ReplayFile& replay, std::string* error);
// False with a reason naming the line for a file that is not a whole, sound replay.
bool ReadReplay(const std::filesystem::path& path, ReplayFile& replay, std::string* error);

} // namespace nf
