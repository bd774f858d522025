// The system mouse cursor's picture. The app connects it to the window; with
// no window (headless runs, tests) a request is only remembered. A request
// equal to the one in force is not passed on, so asking every frame is cheap.
#pragma once

#include <functional>
#include <string>

#include "platform/math/Math.h"

namespace nf {

class SystemCursor {
public:
    // Auto: the system draws the picture; ForceSoftware: the game would draw
    // it (this platform has only the system's cursor, so both show the same).
    enum class Mode { Auto, ForceSoftware };
    struct Request {
        std::string sprite;  // a sprite of the atlas; empty for the platform's default cursor
        Vec2 hotSpot;        // the pointing pixel, from the picture's top-left
        Mode mode = Mode::Auto;
        bool operator==(const Request&) const = default;
    };
    using Backend = std::function<void(const Request&)>;

    static void SetBackend(Backend backend);
    static void Set(const std::string& sprite, Vec2 hotSpot, Mode mode);
    // The platform's default cursor (no picture, hot spot (0, 0)).
    static void Reset();
    static const Request& current();
    // How many requests were passed on (a test's view of the traffic).
    static int changes();

private:
    static void Apply(const Request& request);
};

} // namespace nf
