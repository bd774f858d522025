/*
 * Shows a panel with the finished world's number when the world-over event is raised, and hides it
 * when the player continues. Closing it raises an event of its own, which lets other code wait for
 * the player.
 */
#include "game/core/WorldOverPanel.h"

#include <string>

#include "game/core/Loading.h"
#include "game/core/PanelShow.h"
#include "game/core/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace nf {

void WorldOverPanel::OnEnable() { Listen(World::OnWorldOver, [this] { OnWorldOverListener(); }); }

void WorldOverPanel::Start() {
    // The group is looked up on this same object, so it has to sit beside the panel in the data.
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    HidePanel(canvasGroup.get());
}

// Raised before the progress moves on, so the record still names the world just finished.
void WorldOverPanel::OnWorldOverListener() {
    if (UIText* t = titleText.get(); t && Loading::instance())
        t->text = "WORLD " + std::to_string(Loading::instance()->currentWorld) + " COMPLETE";
    ShowPanel(canvasGroup.get());
    shown_ = true;
}

void WorldOverPanel::OnContinuePlaying() {
    HidePanel(canvasGroup.get());
    shown_ = false;
    // Raised last, so listeners already see shown() as false.
    OnContinueAfterPanelWorldOverClosed.Raise();
}

} // namespace nf
