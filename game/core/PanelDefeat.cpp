/*
 * Shows the panel after a delay through the coroutine, or at once through TriggerGameOver.
 */
#include "game/core/PanelDefeat.h"

#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// Lowers the flag directly instead of calling StopGame, so OnStopGame is not raised.
void StopRun() {
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = false;
}
} // namespace

void PanelDefeat::OnDefeatListener() {
    if (UIText* t = textDefeat.get()) t->text = "Game Over";
    StartCoroutine(TriggerDefeat());
}

Routine PanelDefeat::TriggerDefeat() {
    // Comes before the wait, so the run no longer counts as started during the pause.
    StopRun();
    co_await WaitForSeconds(timeBeforeDefeat);
    ShowPanel(canvasGroup.get());
}

void PanelDefeat::TriggerGameOver() {
    ShowPanel(canvasGroup.get());
    StopRun();
}

} // namespace nf
