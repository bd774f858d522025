#include "game/core/PanelShow.h"

#include "platform/engine/UI.h"

namespace nf {

// Sets all three properties together, because alpha alone would leave an invisible panel still
// catching presses; a null group is ignored.
void ShowPanel(CanvasGroup* group) {
    if (!group) return;
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
}

void HidePanel(CanvasGroup* group) {
    if (!group) return;
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
}

} // namespace nf
