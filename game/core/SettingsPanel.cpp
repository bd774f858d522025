/*
 * Keeps the settings panel's widgets, the stored settings and the live audio in step. Each action
 * loads a fresh copy of the settings, changes it and saves it before Refresh, since Refresh reads
 * the stored values back. Update acts only while the panel is open, handling Escape first and
 * slider drags after. The open count and closing frame are static, so other code can ask about the
 * keys without holding a panel.
 */
#include "game/core/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/DesktopSettings.h"
#include "game/core/PanelShow.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
Audio& Sound() { return *DeviceSystem::Get().audio; }
} // namespace

bool SettingsPanel::TakesTheKeys() {
    // Close records the current frame, so the key press that closed the panel still counts as
    // taken for the rest of that frame, whichever component updates first. The starting value of
    // -1 matches no frame.
    return openPanels_ > 0 || (Runtime::exists() && static_cast<long>(rt().time.frameCount) == closedOnFrame_);
}

void SettingsPanel::Start() { HidePanel(canvasGroup.get()); }

void SettingsPanel::OnDestroy() {
    if (open_) --openPanels_;
    open_ = false;
}

void SettingsPanel::Open() {
    // Counted only on the change from closed to open, so a repeated Open cannot leave the shared
    // count too high.
    if (!open_) ++openPanels_;
    open_ = true;
    Refresh();
    ShowPanel(canvasGroup.get());
}

void SettingsPanel::Close() {
    if (open_) --openPanels_;
    open_ = false;
    closedOnFrame_ = static_cast<long>(rt().time.frameCount);
    HidePanel(canvasGroup.get());
}

void SettingsPanel::Refresh() {
    const DesktopSettings s = DesktopSettings::Load();
    if (Slider* m = musicSlider.get()) m->value = static_cast<float>(s.musicVolume);
    if (Slider* e = effectsSlider.get()) e->value = static_cast<float>(s.effectsVolume);
    if (UIText* t = soundLabel.get()) t->text = s.muted ? "SOUND: OFF" : "SOUND: ON";
    if (UIText* t = fullscreenLabel.get()) t->text = s.fullscreen ? "FULL SCREEN: ON" : "FULL SCREEN: OFF";
    if (UIText* t = windowLabel.get()) t->text = "WINDOW: " + std::to_string(s.windowScale) + "%";
}

void SettingsPanel::Update() {
    if (!open_) return;
    if (GameInput::GetKeyDown(SDLK_ESCAPE)) {
        Close();
        return;
    }
    DragSliders();
    // M elsewhere may have changed the mute: the label follows.
    if (UIText* t = soundLabel.get()) t->text = Sound().IsMuted() ? "SOUND: OFF" : "SOUND: ON";
}

void SettingsPanel::DragSliders() {
    DesktopSettings s = DesktopSettings::Load();
    bool changed = false;
    for (const Finger& f : DeviceSystem::Get().input.Fingers().Fingers()) {
        if (f.up || !f.startedOverGui) continue;
        for (Slider* slider : {musicSlider.get(), effectsSlider.get()}) {
            // The test uses where the press began, so a drag keeps its slider even after the
            // finger slides off it.
            if (!slider || !slider->Contains(f.startScreenPosition)) continue;
            const float width = slider->size.x * slider->gameObject()->lossyScale().x;
            // With a left edge at 100 and a width of 200, a finger at 150 gives 0.25 and so 25
            // percent; one at 400 is clamped to 100. A zero width gives 0 instead of dividing by
            // zero.
            const float t = width > 0 ? std::clamp((f.screenPosition.x - slider->min().x) / width, 0.0f, 1.0f) : 0;
            const int percent = static_cast<int>(std::lround(t * 100));
            int& stored = slider == musicSlider.get() ? s.musicVolume : s.effectsVolume;
            slider->value = static_cast<float>(percent);
            if (stored != percent) {
                stored = percent;
                changed = true;
            }
        }
    }
    if (!changed) return;
    s.Save();
    s.ApplyToAudio(Sound());
}

void SettingsPanel::ToggleSound() {
    DesktopSettings s = DesktopSettings::Load();
    // Flips the live mute rather than the stored one, because the mute can change outside this
    // panel.
    s.muted = !Sound().IsMuted();
    s.Save();
    s.ApplyToAudio(Sound());
    Refresh();
}

void SettingsPanel::ToggleFullscreen() {
    DesktopSettings s = DesktopSettings::Load();
    s.fullscreen = !s.fullscreen;
    s.Save();
    Refresh();
    DesktopSettings::OnWindowChanged.Raise();
}

void SettingsPanel::NextWindowSize() {
    DesktopSettings s = DesktopSettings::Load();
    s.windowScale = DesktopSettings::NextWindowScale(s.windowScale);
    // A new size is a window again.
    s.fullscreen = false;
    s.Save();
    Refresh();
    // Raised after Save, so a listener that loads the settings finds the new size.
    DesktopSettings::OnWindowChanged.Raise();
}

} // namespace nf
