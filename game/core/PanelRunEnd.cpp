/*
 * Turns the run controller's victory and defeat events into calls on the matching panel; an event
 * whose panel is not set does nothing.
 */
#include "game/core/PanelRunEnd.h"

#include "game/core/LevelController.h"
#include "game/core/PanelDefeat.h"
#include "game/core/PanelVictory.h"

namespace nf {

void PanelRunEnd::OnEnable() {
    Listen(LevelController::OnVictory, [this] {
        if (PanelVictory* p = panelVictory.get()) p->OnVictoryListener();
    });
    Listen(LevelController::OnDefeat, [this] {
        if (PanelDefeat* p = panelDefeat.get()) p->OnDefeatListener();
    });
}

} // namespace nf
