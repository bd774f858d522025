/*
 * Moves the desktop settings between the preferences and a plain struct, bringing stored numbers
 * into range on the way in, and hands the sound values to the audio device.
 */
#include "game/core/DesktopSettings.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/engine/Prefs.h"

namespace nf {

DesktopSettings DesktopSettings::Load() {
    DesktopSettings s;
    s.musicVolume = std::clamp(Prefs::GetInt(kMusicKey, s.musicVolume), 0, 100);
    s.effectsVolume = std::clamp(Prefs::GetInt(kEffectsKey, s.effectsVolume), 0, 100);
    s.muted = Prefs::GetInt(kMutedKey, 0) != 0;
    s.fullscreen = Prefs::GetInt(kFullscreenKey, 0) != 0;
    const int scale = Prefs::GetInt(kWindowScaleKey, s.windowScale);
    // Picks the offered size with the smallest distance: a stored 110 is 10 from 100 and 15 from
    // 125, so it becomes 100.
    s.windowScale = *std::min_element(kWindowScales.begin(), kWindowScales.end(),
                                      [&](int a, int b) { return std::abs(a - scale) < std::abs(b - scale); });
    return s;
}

void DesktopSettings::Save() const {
    Prefs::SetInt(kMusicKey, musicVolume);
    Prefs::SetInt(kEffectsKey, effectsVolume);
    Prefs::SetInt(kMutedKey, muted ? 1 : 0);
    Prefs::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
    Prefs::SetInt(kWindowScaleKey, windowScale);
}

void DesktopSettings::ApplyToAudio(Audio& audio) const {
    audio.SetMusicVolume(static_cast<float>(musicVolume) / 100.0f);
    audio.SetEffectsVolume(static_cast<float>(effectsVolume) / 100.0f);
    audio.SetMuted(muted);
}

// Relies on kWindowScales being in ascending order: 75 gives 100, and 125 finds nothing larger and
// wraps to 50.
int DesktopSettings::NextWindowScale(int scale) {
    for (int s : kWindowScales)
        if (s > scale) return s;
    return kWindowScales.front();
}

} // namespace nf
