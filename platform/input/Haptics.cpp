/*
 * Turns haptic pulses into a rumble on each open SDL game controller. The constructor starts SDL's
 * controller support and opens what is attached, and HandleEvent then keeps the list in step as
 * controllers come and go. If support failed to start, ready_ stays false, nothing is opened and
 * Pulse loops over an empty list.
 */
#include "platform/input/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace nf {

// Strengths run to 0xFFFF: 0x6000 is about 38 percent on both motors, while success gives 25
// percent low and 69 percent high.
ControllerHaptics::Rumble ControllerHaptics::RumbleFor(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Medium: return {0x6000, 0x6000, 50};
    case HapticPulse::Success: return {0x4000, 0xB000, 160};
    }
    return {};
}

ControllerHaptics::ControllerHaptics(std::function<void(const std::string&)> log) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (log) log(std::string("Haptics: no game-controller support (") + SDL_GetError() + "); no rumble.");
        return;
    }
    ready_ = true;
    Refresh();
}

ControllerHaptics::~ControllerHaptics() {
    // Controllers are closed before the subsystem they belong to is shut down.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerHaptics::Refresh() {
    if (!ready_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void ControllerHaptics::Open(int deviceIndex) {
    if (!ready_ || !SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as devices come and go, so the instance id tells whether this
    // controller is already open, say from Refresh before its added event arrives.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

void ControllerHaptics::Close(SDL_JoystickID instance) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance;
    });
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
}

bool ControllerHaptics::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        Open(e.cdevice.which);  // a device index
        return true;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        Close(e.cdevice.which);  // an instance id
        return true;
    }
    return false;
}

void ControllerHaptics::Pulse(HapticPulse pulse) {
    const Rumble r = RumbleFor(pulse);
    // A controller without motors refuses; that is fine.
    for (SDL_GameController* c : controllers_) SDL_GameControllerRumble(c, r.low, r.high, r.milliseconds);
}

} // namespace nf
