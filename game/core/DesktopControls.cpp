#include "game/core/DesktopControls.h"

#include "game/core/DesktopSettings.h"
#include "game/core/LaunchMode.h"
#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "game/player/Player.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// The pad finger touches down at the ship's x, so the finger and the ship
// reach the field's edges together, at this share of the screen's height:
// above the button strip and below every panel's buttons.
constexpr float kPadFingerHeight = 0.45f;
} // namespace

void DesktopControls::OnEnable() {
    Input& in = DeviceSystem::Get().input;
    in.padFingerMinX = 1;
    in.padFingerMaxX = static_cast<float>(Screen::width() - 1);
    in.padFingerAnchor = []() -> std::optional<Vec2> {
        // Only a live, running play field takes it (capture mode keeps Space for its pause).
        const LevelController* lc = LevelController::instance();
        if (!lc || !lc->gameStarted || rt().time.timeScale <= 0 || LaunchMode::capture) return std::nullopt;
        const Player* player = rt().FindObjectOfType<Player>();
        const SceneCamera* cam = SceneCamera::main();
        if (!player || !cam) return std::nullopt;
        const float x = cam->WorldToScreenPoint(player->gameObject()->position()).x;
        return Vec2{x, static_cast<float>(Screen::height()) * kPadFingerHeight};
    };
    HidePanel(muteSign.get());
}

// On the first frame, when the window's sound device is open: the stored volumes and mute.
void DesktopControls::Start() { DesktopSettings::Load().ApplyToAudio(*DeviceSystem::Get().audio); }

void DesktopControls::OnDisable() {
    if (!Runtime::exists()) return;
    if (DeviceSystem* d = rt().FindSystem<DeviceSystem>()) d->input.padFingerAnchor = nullptr;
}

void DesktopControls::Update() {
    if (GameInput::GetKeyDown(SDLK_m)) ToggleMute();
    if (signLeft_ > 0) {
        signLeft_ -= rt().time.unscaledDeltaTime;
        if (signLeft_ <= 0) HidePanel(muteSign.get());
    }
}

void DesktopControls::ToggleMute() {
    Audio& audio = *DeviceSystem::Get().audio;
    audio.ToggleMute();
    Prefs::SetInt(DesktopSettings::kMutedKey, audio.IsMuted() ? 1 : 0);
    if (UIText* t = muteSignText.get()) t->text = audio.IsMuted() ? "SOUND OFF" : "SOUND ON";
    if (CanvasGroup* g = muteSign.get()) {
        ShowPanel(g);
        g->blocksRaycasts = false; // a sign, not a panel: presses go through
    }
    signLeft_ = signSeconds;
}

} // namespace nf
