#include "game/core/QuitGamePanel.h"

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "game/core/SettingsPanel.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void RestoreTimeScale() {
    InGameSettings* settings = InGameSettings::Instance();
    rt().time.timeScale = settings ? settings->defaultTimeScale : 1.0f;
}
} // namespace

bool QuitGamePanel::CanPause() const {
    const LevelController* lc = LevelController::instance();
    return lc && lc->gameStarted && rt().time.timeScale > 0;
}

void QuitGamePanel::Update() {
    if (SettingsPanel::TakesTheKeys()) return; // its Esc closes the settings alone
    const Input& in = DeviceSystem::Get().input;
    const bool toggle = in.KeyPressed(SDLK_ESCAPE) || in.KeyPressed(SDLK_p) ||
                        in.PadButtonPressed(SDL_CONTROLLER_BUTTON_START);
    if (shown_) {
        if (toggle) HidePanel();
    } else if ((toggle || in.FocusLost()) && CanPause()) {
        ShowPanel();
    }
}

void QuitGamePanel::ShowPanel() {
    shown_ = true;
    nf::ShowPanel(canvasGroup.get());
    rt().time.timeScale = 0; // play pauses; timed routines wait
    // A finger held on when play stopped would still steer the ship: it is lifted.
    DeviceSystem::Get().input.Fingers().ReleaseAll();
}

void QuitGamePanel::HidePanel() {
    shown_ = false;
    // Carrying on always makes the run live again.
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = true;
    RestoreTimeScale();
    nf::HidePanel(canvasGroup.get());
}

void QuitGamePanel::HidePanelAfterQuit() {
    shown_ = false;
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = false;
    RestoreTimeScale();
    nf::HidePanel(canvasGroup.get());
}

} // namespace nf
