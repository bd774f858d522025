// Command-line flags of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nf {

struct Options {
    bool headless = false;
    std::optional<long> frames;          // stop after N frames
    std::uint64_t seed = 1;
    std::string dataDir;                 // empty: the default folder
    std::optional<bool> fullscreen;      // --windowed / --fullscreen
    std::string screenshot;              // PNG written after the last frame
    std::string renderer;                // "auto" (or empty), "software" (ours) or an SDL render driver
    bool log = false;
    bool play = false;                   // press Play as soon as the menu is up
    bool autoplay = false;               // the game plays itself
    bool debug = false;                  // the debug level chooser on the menu
    bool capture = false;                // video capture mode
    std::string record;                  // --record FILE: the run's replay is written there
    std::string replay;                  // --replay FILE: plays a recorded run back
    bool help = false;
    // `numberfall save show FILE`
    std::vector<std::string> command;
};

struct ParseResult {
    Options options;
    std::string error; // non-empty: print it with the usage and exit with status 2
};

ParseResult ParseOptions(int argc, const char* const* argv);
const char* Usage();

} // namespace nf
