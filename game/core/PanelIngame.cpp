/*
 * Starts with the layer hidden and deactivates the stop button on either outcome, leaving the
 * layer's own visibility alone.
 */
#include "game/core/PanelIngame.h"

#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "platform/engine/UI.h"

namespace nf {

void PanelIngame::OnEnable() {
    Listen(LevelController::OnVictory, [this] { HideStopGameButton(); });
    Listen(LevelController::OnDefeat, [this] { HideStopGameButton(); });
}

void PanelIngame::Start() { HidePanel(); }

// The nf:: prefix reaches the free function; unqualified, the name would find this method, which
// takes no argument.
void PanelIngame::ShowPanel() { nf::ShowPanel(canvasGroup.get()); }

void PanelIngame::HidePanel() { nf::HidePanel(canvasGroup.get()); }

void PanelIngame::HideStopGameButton() {
    if (GameObject* button = stopGameButton.get()) button->SetActive(false);
}

} // namespace nf
