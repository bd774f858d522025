// Fingers on the screen, from any pointer source (touches, the left mouse
// button, a test script), delivered to the game once a frame the way its
// touch layer expects:
//   - Down for each finger that touched the screen this frame,
//   - Update for each finger on the screen (also on the frame it went down,
//     so a tap that starts and ends between two frames still gets one),
//   - Up for each finger lifted this frame,
// in that order, each with the finger's position in screen pixels (origin at
// the bottom-left, y up). Positions come in already in screen pixels.
#pragma once

#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nf {

struct Finger {
    int index = -1;               // 0 for the mouse; touches take the lowest free number from 1
    Vec2 screenPosition;          // now
    Vec2 lastScreenPosition;      // at the previous frame's delivery
    Vec2 startScreenPosition;     // where it touched down
    int age = 0;                  // frames since it touched down (0 on that frame)
    bool isMouse = false;
    bool startedOverGui = false;  // the press began over an interface widget
    bool down = false;            // touched down this frame
    bool up = false;              // lifted this frame
    Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

struct FingerHandlers {
    std::function<void(const Finger&)> down;
    std::function<void(const Finger&)> update;
    std::function<void(const Finger&)> up;
};

// Which pointer a raw event belongs to: a touch device and finger, the mouse,
// or a scripted finger.
struct PointerKey {
    std::int64_t device = 0;
    std::int64_t id = 0;
    bool operator==(const PointerKey&) const = default;
    static PointerKey Mouse() { return {-1, 0}; }
    static PointerKey Script(int finger) { return {-2, finger}; }
    static PointerKey Touch(std::int64_t touchId, std::int64_t fingerId) { return {touchId, fingerId}; }
};

class FingerTracker {
public:
    // Raw pointer events between two deliveries.
    void Press(PointerKey key, Vec2 screen, int preferredIndex = -1, bool isMouse = false);
    void Move(PointerKey key, Vec2 screen);
    void Release(PointerKey key, Vec2 screen);
    void Release(PointerKey key);  // where it last was
    // Lifts every finger, e.g. when the window loses the focus.
    void ReleaseAll();

    // Once a frame, after the frame's events.
    void Dispatch(const FingerHandlers& handlers);

    // Fingers since the last delivery: those on the screen and those lifted
    // since (until the next Dispatch).
    const std::vector<Finger>& Fingers() const { return fingers_; }
    // Fingers on the screen now.
    int Count() const;
    bool IsDown(int index) const;

    // Asked on each press, with the screen position: true when it lands on an
    // interface widget. Sets Finger::startedOverGui.
    std::function<bool(Vec2)> overGui;

private:
    struct Live {
        PointerKey key;
        bool lifted = false;
    };
    int FindLive(PointerKey key) const;
    int FreeIndex(int preferred) const;

    std::vector<Finger> fingers_;
    std::vector<Live> keys_;  // parallel to fingers_
};

} // namespace nf
