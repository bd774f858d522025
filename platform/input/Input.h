// The game's input for one frame: fingers (real touches and the left mouse
// button as finger 0), keyboard keys and mouse buttons pressed, held and
// released, and the pointer position.
//
// SDL turns touches into mouse events and, if asked, mouse clicks into touch
// events. Both kinds of copy are ignored here (mouse events from
// SDL_TOUCH_MOUSEID, touch events from SDL_MOUSE_TOUCHID), so a touch is one
// finger and a click is one finger, never two.
//
// Positions are the game's screen pixels: origin at the bottom-left of the
// play field, y up. A ScreenMapper turns window coordinates (origin top-left,
// y down) into them, which is where the letterbox of a resized window is
// taken out.
//
// One frame: BeginFrame(); HandleEvent() for each SDL event (and any scripted
// input); DispatchFingers().
#pragma once

#include "platform/input/FingerTracker.h"
#include "platform/math/Math.h"

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <functional>
#include <unordered_set>

namespace nf {

using ScreenMapper = std::function<Vec2(Vec2 windowPoint)>;

// A play field of `screenHeight` pixels drawn `scale` times larger at
// (offsetX, offsetY) from the window's top-left corner.
ScreenMapper LetterboxMapper(float offsetX, float offsetY, float scale, float screenHeight);

class Input {
public:
    Input();

    // The window's size in window coordinates: touch positions arrive as
    // fractions of it. Kept up to date by window resize events.
    void SetWindowSize(int width, int height);
    // Defaults to the whole window being the field, with y flipped.
    void SetScreenMapper(ScreenMapper mapper);
    Vec2 WindowToScreen(Vec2 windowPoint) const;

    // Starts a frame: forgets what was pressed or released in the last one.
    void BeginFrame();
    // Returns true for input events (keys, mouse, touch). Window events (resize,
    // focus lost) are looked at and return false, for others to see too.
    bool HandleEvent(const SDL_Event& event);
    // Delivers the frame's finger downs, updates and ups.
    void DispatchFingers(const FingerHandlers& handlers) { fingers_.Dispatch(handlers); }

    FingerTracker& Fingers() { return fingers_; }
    const FingerTracker& Fingers() const { return fingers_; }

    bool KeyPressed(SDL_Keycode key) const { return pressed_.count(key) != 0; }
    bool KeyHeld(SDL_Keycode key) const { return held_.count(key) != 0; }
    bool KeyReleased(SDL_Keycode key) const { return released_.count(key) != 0; }
    bool AltHeld() const { return (modifiers_ & KMOD_ALT) != 0; }

    // SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, ...
    bool MouseButtonPressed(int button) const { return Bit(mousePressed_, button); }
    bool MouseButtonHeld(int button) const { return Bit(mouseHeld_, button); }
    bool MouseButtonReleased(int button) const { return Bit(mouseReleased_, button); }
    Vec2 MousePosition() const { return mousePosition_; }

    // The same bookkeeping as SDL key events, for scripted input.
    void KeyDown(SDL_Keycode key);
    void KeyUp(SDL_Keycode key);

private:
    static bool Bit(unsigned mask, int button) { return button > 0 && button < 32 && (mask >> button) & 1u; }
    void MouseButton(int button, bool down, Vec2 screen);
    void LoseFocus();
    // Where a mouse or touch event points, in screen pixels (kept by replays).
    Vec2 EventPoint(const SDL_Event& e) const;

    FingerTracker fingers_;
    ScreenMapper mapper_;
    int windowWidth_ = 540, windowHeight_ = 960;
    std::unordered_set<SDL_Keycode> pressed_, held_, released_;
    Uint16 modifiers_ = 0;
    unsigned mousePressed_ = 0, mouseHeld_ = 0, mouseReleased_ = 0;
    Vec2 mousePosition_;
};

} // namespace nf
