// Haptic pulses. On a phone they would be the system's taps; here they become
// a short rumble of every attached game controller, and nothing when none is
// attached. The null backend records the pulses for tests and headless runs.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <functional>
#include <string>
#include <vector>

namespace nf {

enum class HapticPulse { Medium, Success };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Pulse(HapticPulse pulse) = 0;
    // Controllers coming and going; returns true for the events it takes.
    virtual bool HandleEvent(const SDL_Event& event) {
        (void)event;
        return false;
    }
};

class NullHaptics final : public Haptics {
public:
    void Pulse(HapticPulse pulse) override { pulses_.push_back(pulse); }
    const std::vector<HapticPulse>& Pulses() const { return pulses_; }
    void Clear() { pulses_.clear(); }

private:
    std::vector<HapticPulse> pulses_;
};

class ControllerHaptics final : public Haptics {
public:
    struct Rumble {
        Uint16 low = 0, high = 0;  // motor strengths
        Uint32 milliseconds = 0;
    };
    // A firm tap for the medium pulse; a longer, brighter buzz for success.
    static Rumble RumbleFor(HapticPulse pulse);

    // Starts SDL's game-controller support and opens the controllers already
    // attached. If it cannot start, says so through `log` and stays idle.
    explicit ControllerHaptics(std::function<void(const std::string&)> log = {});
    ~ControllerHaptics() override;
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    void Pulse(HapticPulse pulse) override;
    bool HandleEvent(const SDL_Event& event) override;
    int ControllerCount() const { return static_cast<int>(controllers_.size()); }
    // Opens any attached controller not yet open (also done on hot-plug events).
    void Refresh();

private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID instance);

    bool ready_ = false;
    std::vector<SDL_GameController*> controllers_;
};

} // namespace nf
