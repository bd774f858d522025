// The game's view of the devices: the touch layer, keys and mouse, sound and
// haptics. The app (or a test) feeds the frame's events into `input` before
// each frame; the device system then hands the fingers to the interface first
// and to the touch layer's listeners, at the very start of the frame.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace nf {

// Fingers as the gameplay sees them: a down, an update every frame while the
// finger is on the screen, and an up, in screen pixels from the bottom-left.
class TouchInput {
public:
    static inline GameEvent<const Finger&> OnFingerDown;
    static inline GameEvent<const Finger&> OnFingerUpdate;
    static inline GameEvent<const Finger&> OnFingerUp;
};

class DeviceSystem final : public FrameSystem {
public:
    DeviceSystem();
    ~DeviceSystem() override;
    Input input;
    // Optional script played into `input` (frame numbers of the runtime).
    const ScriptedInput* script = nullptr;
    std::unique_ptr<Audio> audio;      // silent until the app opens a device
    std::unique_ptr<Haptics> haptics;  // records pulses until the app attaches controllers

    void EarlyFrame(Runtime& rt) override;
    static DeviceSystem& Get() { return rt().System<DeviceSystem>(); }
};

// Keys and mouse of this frame (video capture keys and development shortcuts).
class GameInput {
public:
    static bool GetKeyDown(SDL_Keycode key) { return DeviceSystem::Get().input.KeyPressed(key); }
    static bool GetKey(SDL_Keycode key) { return DeviceSystem::Get().input.KeyHeld(key); }
    static bool GetKeyUp(SDL_Keycode key) { return DeviceSystem::Get().input.KeyReleased(key); }
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition() { return DeviceSystem::Get().input.MousePosition(); }
};

class HapticFeedback {
public:
    static void Medium();
    static void Success();
};

// A source of sound on an object: one channel, so a new Play cuts the last one.
class AudioSource : public Behaviour<AudioSource> {
public:
    std::string clip;
    float pitch = 1;
    float volume = 1;
    float pan = 0;  // -1 left, 0 centre, 1 right
    AudioSource() = default;
    AudioSource(const AudioSource& o) : Behaviour(o), clip(o.clip), pitch(o.pitch), volume(o.volume), pan(o.pan) {}
    void Play();
    void Stop();
    bool isPlaying() const;
    void OnDestroy() override;
    SourceId source() const { return source_; }

private:
    SourceId source_;
};

} // namespace nf
