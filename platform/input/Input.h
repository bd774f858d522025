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
//
// Keys and game controllers make one more finger, the pad finger: it touches
// down while the arrow keys, A/D, Space, a controller's stick or its A button
// are held, slides sideways with the keys or the stick, and lifts when all of
// them are let go, so holding is firing and charging, as with a real finger.
// The game says where it may touch down (padFingerAnchor); without an anchor,
// or when the anchor says no, it stays up.
#pragma once

#include "platform/input/FingerTracker.h"
#include "platform/math/Math.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>


namespace nf {

using ScreenMapper = std::function<Vec2(Vec2 windowPoint)>;

// A play field of `screenHeight` pixels drawn `scale` times larger at
// (offsetX, offsetY) from the window's top-left corner.
ScreenMapper LetterboxMapper(float offsetX, float offsetY, float scale, float screenHeight);

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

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
    // Moves the pad finger, then delivers the frame's finger downs, updates and ups.
    void DispatchFingers(const FingerHandlers& handlers);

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

    // The window lost the focus since the frame began.
    bool FocusLost() const { return focusLost_; }

    // Game controllers, opened as they are plugged in (SDL_CONTROLLERDEVICEADDED)
    // and closed as they go. Buttons of all of them count as one pad.
    bool PadButtonPressed(SDL_GameControllerButton b) const { return padPressed_.count(b) != 0; }
    bool PadButtonHeld(SDL_GameControllerButton b) const { return padHeld_.count(b) != 0; }
    // The left stick's sideways tilt in [-1, 1], a dead zone taken out, or the d-pad.
    float PadStickX() const;
    int ControllerCount() const { return static_cast<int>(controllers_.size()); }

    // Where the pad finger may touch down now (screen pixels), or nothing.
    std::function<std::optional<Vec2>()> padFingerAnchor;
    // Screen pixels the pad finger slides a frame at full tilt: a fast drag.
    float padFingerSpeed = 15;
    // The pad finger stays within these screen x.
    float padFingerMinX = 1, padFingerMaxX = 539;
    // The finger index of the pad finger while it is down, else -1.
    int PadFingerIndex() const { return padFinger_; }

private:
    static bool Bit(unsigned mask, int button) { return button > 0 && button < 32 && (mask >> button) & 1u; }
    void MouseButton(int button, bool down, Vec2 screen);
    void LoseFocus();
    void StepPadFinger();
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(SDL_JoystickID instance);
    // Where a mouse or touch event points, in screen pixels (kept by replays).
    Vec2 EventPoint(const SDL_Event& e) const;

    FingerTracker fingers_;
    ScreenMapper mapper_;
    int windowWidth_ = 540, windowHeight_ = 960;
    std::unordered_set<SDL_Keycode> pressed_, held_, released_;
    Uint16 modifiers_ = 0;
    unsigned mousePressed_ = 0, mouseHeld_ = 0, mouseReleased_ = 0;
    Vec2 mousePosition_;
    bool focusLost_ = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::unordered_set<int> padPressed_, padHeld_;  // buttons, over every controller
    std::unordered_map<SDL_JoystickID, float> stickX_;
    int padFinger_ = -1;
    Vec2 padAt_;
};

} // namespace nf
