/*
 * Keeps one frame's input state and feeds mouse, touch and pad pointers into a FingerTracker.
 * HandleEvent sorts SDL events into held sets, which last, and pressed or released sets, which
 * BeginFrame empties, and converts positions through WindowToScreen before passing them on as
 * finger calls. DispatchFingers first works out the pad finger from the held keys, buttons and
 * stick tilts, then delivers the fingers. BeginFrame therefore has to come before the frame's
 * events and DispatchFingers after them.
 */
#include "platform/input/Input.h"

#include "platform/input/InputRecorder.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cmath>

namespace nf {

// Takes off the offset, undoes the scale, then flips y. With offset (100, 0), scale 2 and height
// 960, window point (300, 200) becomes (100, 860). A scale of zero or less counts as 1, which
// avoids dividing by zero.
ScreenMapper LetterboxMapper(float offsetX, float offsetY, float scale, float screenHeight) {
    const float s = scale > 0 ? scale : 1.0f;
    return [=](Vec2 w) { return Vec2{(w.x - offsetX) / s, screenHeight - (w.y - offsetY) / s}; };
}

Input::Input() { SetScreenMapper(nullptr); }

Input::~Input() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// A zero or negative side is ignored and the last good one kept, since touch positions are
// multiplied by these sizes.
void Input::SetWindowSize(int width, int height) {
    if (width > 0) windowWidth_ = width;
    if (height > 0) windowHeight_ = height;
}

void Input::SetScreenMapper(ScreenMapper mapper) { mapper_ = std::move(mapper); }

Vec2 Input::WindowToScreen(Vec2 w) const {
    if (mapper_) return mapper_(w);
    return {w.x, static_cast<float>(windowHeight_) - w.y};
}

void Input::BeginFrame() {
    InputRecorder::Entry{}.Record({.kind = InputOp::Kind::BeginFrame});
    pressed_.clear();
    released_.clear();
    mousePressed_ = mouseReleased_ = 0;
    padPressed_.clear();
    focusLost_ = false;
}

void Input::DispatchFingers(const FingerHandlers& handlers) {
    StepPadFinger();
    fingers_.Dispatch(handlers);
}

float Input::PadStickX() const {
    // A resting stick is never quite centred.
    constexpr float kDeadZone = 0.25f;
    float x = 0;
    for (auto& [id, v] : stickX_)
        if (std::fabs(v) > std::fabs(x)) x = v;
    // What lies beyond the dead zone is stretched back to the full range, so motion starts from
    // zero without a jump: 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and 1 stays 1.
    if (std::fabs(x) < kDeadZone) x = 0;
    else x = (x - std::copysign(kDeadZone, x)) / (1 - kDeadZone);
    if (PadButtonHeld(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x -= 1;
    if (PadButtonHeld(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x += 1;
    return std::clamp(x, -1.0f, 1.0f);
}

// Works as a small state machine: padFinger_ is -1 while the finger is up and its index while it
// is down. One call presses, lifts or slides the finger, never two of these, so the touch-down
// frame has no slide.
void Input::StepPadFinger() {
    // Made from keys and controller events, which are recorded themselves: a
    // replay of them makes the same finger again.
    InputRecorder::Entry derived;
    float tilt = PadStickX();
    if (KeyHeld(SDLK_LEFT) || KeyHeld(SDLK_a)) tilt -= 1;
    if (KeyHeld(SDLK_RIGHT) || KeyHeld(SDLK_d)) tilt += 1;
    tilt = std::clamp(tilt, -1.0f, 1.0f);
    const bool wanted = tilt != 0 || KeyHeld(SDLK_SPACE) || PadButtonHeld(SDL_CONTROLLER_BUTTON_A);
    // Device -3 keeps this pointer apart from the mouse (-1) and scripted fingers (-2).
    const PointerKey key{-3, 0};
    // Lifted from outside (focus lost, a panel lifting every finger): it may touch again.
    if (padFinger_ >= 0 && !fingers_.IsDown(padFinger_)) padFinger_ = -1;
    if (padFinger_ < 0) {
        if (!wanted || !padFingerAnchor) return;
        std::optional<Vec2> at = padFingerAnchor();
        // The anchor is asked again on each later frame while something is still held, so a
        // refusal only delays the touch.
        if (!at) return;
        padAt_ = {std::clamp(at->x, padFingerMinX, padFingerMaxX), at->y};
        fingers_.Press(key, padAt_);
        padFinger_ = fingers_.Fingers().empty() ? -1 : fingers_.Fingers().back().index;
        return;
    }
    if (!wanted) {
        fingers_.Release(key, padAt_);
        padFinger_ = -1;
        return;
    }
    if (tilt != 0) {
        // At full tilt and the default speed x goes from 300 to 315 in one frame, at half tilt to
        // 307.5, and it stops at the limits.
        padAt_.x = std::clamp(padAt_.x + tilt * padFingerSpeed, padFingerMinX, padFingerMaxX);
        fingers_.Move(key, padAt_);
    }
}

void Input::ControllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (controllers_.count(id)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_[id] = c;
}

void Input::ControllerRemoved(SDL_JoystickID instance) {
    auto it = controllers_.find(instance);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Without this a stick that was tilted when unplugged would go on steering the pad finger.
    stickX_.erase(instance);
    // What it held is let go: nothing stays pressed by a pad that is gone.
    if (controllers_.empty()) padHeld_.clear();
}

void Input::KeyDown(SDL_Keycode key) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::KeyDown, .key = key});
    // insert tells whether the key was up before, so a second KeyDown without a KeyUp makes no new
    // press.
    if (held_.insert(key).second) pressed_.insert(key);
}

void Input::KeyUp(SDL_Keycode key) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::KeyUp, .key = key});
    if (held_.erase(key)) released_.insert(key);
}

// Each button owns one bit, button 1 being the value 2; numbers outside 1 to 31 are dropped.
// Pressed and released bits are set only when the held bit really changes.
void Input::MouseButton(int button, bool down, Vec2 screen) {
    if (button <= 0 || button >= 32) return;
    const unsigned bit = 1u << button;
    if (down) {
        if (!(mouseHeld_ & bit)) mousePressed_ |= bit;
        mouseHeld_ |= bit;
    } else {
        if (mouseHeld_ & bit) mouseReleased_ |= bit;
        mouseHeld_ &= ~bit;
    }
    if (button == SDL_BUTTON_LEFT) {
        if (down)
            fingers_.Press(PointerKey::Mouse(), screen, 0, true);
        else
            fingers_.Release(PointerKey::Mouse(), screen);
    }
}

void Input::LoseFocus() {
    // Nothing stays pressed while the game cannot see it being released.
    fingers_.ReleaseAll();
    // Held keys are copied to released_ before held_ is emptied, so the game sees a release for
    // each; a later KeyUp for the same key then finds nothing held and adds none.
    for (SDL_Keycode key : held_) released_.insert(key);
    held_.clear();
    mouseReleased_ |= mouseHeld_;
    mouseHeld_ = 0;
    modifiers_ = 0;
    padHeld_.clear();
    stickX_.clear();
    padFinger_ = -1;
    focusLost_ = true;
}

Vec2 Input::EventPoint(const SDL_Event& e) const {
    switch (e.type) {
    case SDL_MOUSEMOTION: return WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return WindowToScreen({e.tfinger.x * static_cast<float>(windowWidth_), e.tfinger.y * static_cast<float>(windowHeight_)});
    default: return {};
    }
}

bool Input::HandleEvent(const SDL_Event& e) {
    InputRecorder::Entry entry;
    // The point is kept in screen pixels, already mapped with the window size and letterbox of
    // this moment.
    if (InputRecorder::active() && RecordedEvent(e)) entry.Record({.kind = InputOp::Kind::Event, .event = e, .at = EventPoint(e)});
    switch (e.type) {
    case SDL_KEYDOWN:
        modifiers_ = e.key.keysym.mod;
        if (!e.key.repeat) KeyDown(e.key.keysym.sym);
        return true;
    case SDL_KEYUP:
        modifiers_ = e.key.keysym.mod;
        KeyUp(e.key.keysym.sym);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a touch, handled as one
        mousePosition_ = WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        fingers_.Move(PointerKey::Mouse(), mousePosition_);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        mousePosition_ = WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        MouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, mousePosition_);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // a click, handled as one
        Vec2 screen = WindowToScreen({e.tfinger.x * static_cast<float>(windowWidth_),
                                      e.tfinger.y * static_cast<float>(windowHeight_)});
        PointerKey key = PointerKey::Touch(e.tfinger.touchId, e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            fingers_.Press(key, screen);
        else if (e.type == SDL_FINGERMOTION)
            fingers_.Move(key, screen);
        else
            fingers_.Release(key, screen);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: ControllerAdded(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: ControllerRemoved(e.cdevice.which); return true;
    case SDL_CONTROLLERAXISMOTION:
        // The axis reaches -32768, which over 32767 falls just below -1, hence the lower clamp.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_[e.caxis.which] = std::max(-1.0f, e.caxis.value / 32767.0f);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (padHeld_.insert(e.cbutton.button).second) padPressed_.insert(e.cbutton.button);
        return true;
    case SDL_CONTROLLERBUTTONUP: padHeld_.erase(e.cbutton.button); return true;
    case SDL_WINDOWEVENT:
        // Looked at, and left for the window and the pause logic too.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            SetWindowSize(e.window.data1, e.window.data2);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus();
        return false;
    default:
        return false;
    }
}

} // namespace nf
