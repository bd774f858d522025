/*
 * Connects input, sound and haptics to game code. In its early frame step the device system plays
 * any script into the input, updates the audio and raises the TouchInput events from the fingers.
 * The static input and haptic calls forward to the running DeviceSystem, while an AudioSource
 * keeps the id of one channel, made when it is first played.
 */
#include "platform/engine/Devices.h"

#include "platform/audio/NullAudio.h"
#include "platform/engine/Assert.h"
#include "platform/engine/UI.h"

namespace nf {

DeviceSystem::DeviceSystem() : audio(std::make_unique<NullAudio>()), haptics(std::make_unique<NullHaptics>()) {
    // A press that lands on the interface belongs to it, not to the play field.
    input.Fingers().overGui = [](Vec2 p) { return UISystem::Get().PointerDown(p); };
}

DeviceSystem::~DeviceSystem() = default;

void DeviceSystem::EarlyFrame(Runtime& rt) {
    if (script) script->Apply(static_cast<int>(rt.time.frameCount), input);
    audio->Update(rt.time.unscaledDeltaTime);
    FingerHandlers h;
    h.down = [](const Finger& f) { TouchInput::OnFingerDown.Raise(f); };
    h.update = [](const Finger& f) { TouchInput::OnFingerUpdate.Raise(f); };
    h.up = [](const Finger& f) {
        // The interface gets the release only of a finger marked as started over it, and gets it
        // before the listeners do.
        if (f.startedOverGui) UISystem::Get().PointerUp(f.screenPosition);
        TouchInput::OnFingerUp.Raise(f);
    };
    input.DispatchFingers(h);
}

namespace {
// Any number other than 0 and 1 gives the middle button.
int SdlButton(int b) { return b == 0 ? SDL_BUTTON_LEFT : b == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE; }
} // namespace

bool GameInput::GetMouseButton(int b) { return DeviceSystem::Get().input.MouseButtonHeld(SdlButton(b)); }
bool GameInput::GetMouseButtonDown(int b) { return DeviceSystem::Get().input.MouseButtonPressed(SdlButton(b)); }
bool GameInput::GetMouseButtonUp(int b) { return DeviceSystem::Get().input.MouseButtonReleased(SdlButton(b)); }

void HapticFeedback::Medium() { DeviceSystem::Get().haptics->Pulse(HapticPulse::Medium); }
void HapticFeedback::Success() { DeviceSystem::Get().haptics->Pulse(HapticPulse::Success); }

void AudioSource::Play() {
    if (!DeviceSystem::Get().audio) return;
    Audio& a = *DeviceSystem::Get().audio;
    // A copied AudioSource starts without an id, so it gets a channel of its own here instead of
    // cutting the original's sound.
    if (!a.IsSource(source_)) source_ = a.CreateSource();
    ClipId id = a.FindClip(clip);
    if (!id.valid()) {
        NF_ASSERT(false, "No sound clip called " + clip);
        return;
    }
    a.Play(source_, id, pitch, volume, pan);
}

void AudioSource::Stop() {
    // The runtime is tested first because Get reaches the device system through it.
    if (!Runtime::exists() || !DeviceSystem::Get().audio) return;
    Audio& a = *DeviceSystem::Get().audio;
    if (a.IsSource(source_)) a.Stop(source_);
}

bool AudioSource::isPlaying() const {
    if (!DeviceSystem::Get().audio) return false;
    Audio& a = *DeviceSystem::Get().audio;
    return a.IsSource(source_) && a.IsPlaying(source_);
}

void AudioSource::OnDestroy() {
    if (!Runtime::exists()) return;
    if (auto* d = rt().FindSystem<DeviceSystem>(); d && d->audio->IsSource(source_)) d->audio->DestroySource(source_);
}

} // namespace nf
