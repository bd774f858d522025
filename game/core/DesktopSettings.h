// The player's settings on the desktop, kept in the preferences ("prefs.json"):
// the music and effects volumes (percent), the mute, full screen, and the
// window's size (percent of the field's 540 x 960 pixels).
//
// The sound device takes the volumes and the mute at once (ApplyToAudio); the
// window belongs to the app, which listens to OnWindowChanged.
#pragma once

#include <array>

#include "platform/engine/GameEvent.h"

namespace nf {

class Audio;

struct DesktopSettings {
    static constexpr const char* kMusicKey = "musicVolume";
    static constexpr const char* kEffectsKey = "effectsVolume";
    static constexpr const char* kMutedKey = "muted";
    static constexpr const char* kFullscreenKey = "fullscreen";
    static constexpr const char* kWindowScaleKey = "windowScale";
    // The window sizes offered, smallest first.
    static constexpr std::array<int, 4> kWindowScales{50, 75, 100, 125};

    int musicVolume = 60;
    int effectsVolume = 100;
    bool muted = false;
    bool fullscreen = false;
    int windowScale = 100;

    // Stored values out of range (a hand-edited file) come back to the nearest allowed one.
    static DesktopSettings Load();
    void Save() const;
    void ApplyToAudio(Audio& audio) const;
    // The next window size after `scale`, round to the smallest.
    static int NextWindowScale(int scale);

    // Full screen or the window size changed (in the preferences already).
    static inline GameEvent<> OnWindowChanged;
};

} // namespace nf
