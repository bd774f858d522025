// Plain diagnostic lines with one global switch. The game switches the log off
// at start-up; `--log` forces it on for development.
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
    static void SetEnabled(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_ || forced_; }
    static void SetForced(bool on) { forced_ = on; }
    // Where lines go; stderr by default. Tests capture lines here.
    static void SetSink(std::function<void(std::string_view)> sink);

private:
    static inline bool enabled_ = true;
    static inline bool forced_ = false;
};

} // namespace nf
