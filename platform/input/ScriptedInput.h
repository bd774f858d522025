// Scripted input for tests and headless runs: fingers pressed, dragged and
// lifted and keys pressed at given frame numbers, fed into an Input through
// the same finger pipeline and key bookkeeping as real SDL events.
// Positions are the game's screen pixels (origin bottom-left, y up).
//
// Use: each frame, after Input::BeginFrame() and the SDL events and before
// DispatchFingers(), call Apply(frame, input).
#pragma once

#include "platform/input/Input.h"

#include <map>
#include <vector>

namespace nf {

class ScriptedInput {
public:
    ScriptedInput& Press(int frame, int finger, Vec2 screen);
    ScriptedInput& Move(int frame, int finger, Vec2 screen);
    // Lifts where the finger last was.
    ScriptedInput& Lift(int frame, int finger);
    ScriptedInput& Lift(int frame, int finger, Vec2 screen);
    // Presses at `from` on fromFrame and moves in a straight line, one step a
    // frame, reaching `to` on toFrame. The finger stays down.
    ScriptedInput& Drag(int fromFrame, int toFrame, int finger, Vec2 from, Vec2 to);
    // Press on `frame`, lift on the next.
    ScriptedInput& Tap(int frame, int finger, Vec2 screen);

    ScriptedInput& KeyDown(int frame, SDL_Keycode key);
    ScriptedInput& KeyUp(int frame, SDL_Keycode key);
    // Down on `frame`, up on the next.
    ScriptedInput& KeyPress(int frame, SDL_Keycode key);

    void Apply(int frame, Input& input) const;
    // The last frame with an action; -1 for an empty script.
    int LastFrame() const { return actions_.empty() ? -1 : actions_.rbegin()->first; }

private:
    enum class Kind { Press, Move, Lift, LiftHere, KeyDown, KeyUp };
    struct Action {
        Kind kind;
        int finger = 0;
        Vec2 position;
        SDL_Keycode key = SDLK_UNKNOWN;
    };
    ScriptedInput& Add(int frame, Action action);

    std::multimap<int, Action> actions_;  // in the order added within a frame
};

} // namespace nf
