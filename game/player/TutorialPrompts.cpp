/*
 * Decides once, at start, from the current stage whether the prompt panel is hidden.
 */
#include "game/player/TutorialPrompts.h"

#include "game/core/Loading.h"
#include "platform/engine/UI.h"

namespace nf {

void TutorialPrompts::Start() { SetUpCanvasPrompt(); }

void TutorialPrompts::SetUpCanvasPrompt() {
    Loading* progress = Loading::instance();
    // Without a progress record stage 1 is assumed, so the panel stays; stage 0 or 7 hides it.
    const int stage = progress ? progress->currentStage : 1;
    // On the first stages the panel stays as the scene sets it.
    if (stage < 1 || stage > kLastStageWithPrompts) ToggleCanvasOff();
}

void TutorialPrompts::ToggleCanvasOff() {
    if (CanvasGroup* g = canvasGroup.get()) {
        g->alpha = 0;
        g->interactable = false;
        g->blocksRaycasts = false;
    }
}

void TutorialPrompts::ToggleCanvasOn() {
    if (CanvasGroup* g = canvasGroup.get()) {
        g->alpha = 1;
        // Even when visible the panel takes no input, so touches reach what lies behind.
        g->interactable = false;
        g->blocksRaycasts = false;
    }
}

} // namespace nf
