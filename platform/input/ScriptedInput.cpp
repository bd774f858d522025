/*
 * Builds a script of finger and key actions filed under frame numbers, then feeds those of the
 * current frame into an Input. The building calls all end in Add and return the script, so they
 * can be chained. Apply reads the list without using it up, so the same script can drive another
 * Input.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace nf {

ScriptedInput& ScriptedInput::Add(int frame, Action action) {
    actions_.emplace(frame, action);
    return *this;
}

ScriptedInput& ScriptedInput::Press(int frame, int finger, Vec2 screen) {
    return Add(frame, {Kind::Press, finger, screen});
}

ScriptedInput& ScriptedInput::Move(int frame, int finger, Vec2 screen) {
    return Add(frame, {Kind::Move, finger, screen});
}

ScriptedInput& ScriptedInput::Lift(int frame, int finger) { return Add(frame, {Kind::Lift, finger, {}}); }

ScriptedInput& ScriptedInput::Lift(int frame, int finger, Vec2 screen) {
    return Add(frame, {Kind::LiftHere, finger, screen});
}

ScriptedInput& ScriptedInput::Drag(int fromFrame, int toFrame, int finger, Vec2 from, Vec2 to) {
    Press(fromFrame, finger, from);
    const int steps = std::max(0, toFrame - fromFrame);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last step takes `to` itself, so rounding in the blend can't leave the finger
        // slightly off. Frames 10 to 14 give t = 0.25, 0.5 and 0.75 on 11 to 13, then `to` on 14.
        Move(fromFrame + i, finger, i == steps ? to : from + (to - from) * t);
    }
    return *this;
}

ScriptedInput& ScriptedInput::Tap(int frame, int finger, Vec2 screen) {
    Press(frame, finger, screen);
    return Lift(frame + 1, finger);
}

ScriptedInput& ScriptedInput::KeyDown(int frame, SDL_Keycode key) { return Add(frame, {Kind::KeyDown, 0, {}, key}); }
ScriptedInput& ScriptedInput::KeyUp(int frame, SDL_Keycode key) { return Add(frame, {Kind::KeyUp, 0, {}, key}); }

ScriptedInput& ScriptedInput::KeyPress(int frame, SDL_Keycode key) {
    KeyDown(frame, key);
    return KeyUp(frame + 1, key);
}

void ScriptedInput::Apply(int frame, Input& input) const {
    // Only exact matches run: actions of a frame number that is never passed in are not caught up
    // later.
    auto [first, last] = actions_.equal_range(frame);
    for (auto it = first; it != last; ++it) {
        const Action& a = it->second;
        PointerKey key = PointerKey::Script(a.finger);
        switch (a.kind) {
        case Kind::Press: input.Fingers().Press(key, a.position, a.finger); break;
        case Kind::Move: input.Fingers().Move(key, a.position); break;
        case Kind::Lift: input.Fingers().Release(key); break;
        case Kind::LiftHere: input.Fingers().Release(key, a.position); break;
        case Kind::KeyDown: input.KeyDown(a.key); break;
        case Kind::KeyUp: input.KeyUp(a.key); break;
        }
    }
}

} // namespace nf
