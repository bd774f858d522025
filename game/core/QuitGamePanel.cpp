#include "game/core/QuitGamePanel.h"

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void RestoreTimeScale() {
    InGameSettings* settings = InGameSettings::Instance();
    rt().time.timeScale = settings ? settings->defaultTimeScale : 1.0f;
}
} // namespace

void QuitGamePanel::ShowPanel() {
    nf::ShowPanel(canvasGroup.get());
    rt().time.timeScale = 0; // play pauses; timed routines wait
}

void QuitGamePanel::HidePanel() {
    // Carrying on always makes the run live again.
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = true;
    RestoreTimeScale();
    nf::HidePanel(canvasGroup.get());
}

void QuitGamePanel::HidePanelAfterQuit() {
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = false;
    RestoreTimeScale();
    nf::HidePanel(canvasGroup.get());
}

} // namespace nf
