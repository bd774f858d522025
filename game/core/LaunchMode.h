// What this launch asked for that the core plays differently under, though the
// mode's own subsystem comes later in the libraries' order: capture mode
// (--capture) keeps Space for its pause. The app sets it before the first
// scene loads; CaptureMode::requested is the same flag.
#pragma once

namespace nf {

struct LaunchMode {
    static inline bool capture = false;
};

} // namespace nf
