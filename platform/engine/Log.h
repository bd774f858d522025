// Plain diagnostic lines with a switch. The game switches the log off at
// start-up; `--log` forces it on for development.
//
// Each runtime has its own switch and sink, made from the settings in force
// outside any runtime when it first logs (a test's sink, the launch's --log).
// Lines written outside any runtime (the command line, worker threads) use
// those outside settings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nf {

class Log {
public:
    static void Write(std::string_view line);
    static void Warning(std::string_view line) { Write(line); }
    // Always printed: messages for the player (bad flags, damaged saves, no audio).
    static void Notice(std::string_view line);
    static void SetEnabled(bool on);
    static bool enabled();
    static void SetForced(bool on);
    // Where lines go; stderr by default. Tests capture lines here.
    static void SetSink(std::function<void(std::string_view)> sink);
};

} // namespace nf
