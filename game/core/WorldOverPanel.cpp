#include "game/core/WorldOverPanel.h"

#include "game/core/PanelShow.h"
#include "game/core/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace nf {

void WorldOverPanel::OnEnable() { Listen(World::OnWorldOver, [this] { OnWorldOverListener(); }); }

void WorldOverPanel::Start() {
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    HidePanel(canvasGroup.get());
}

void WorldOverPanel::OnWorldOverListener() { ShowPanel(canvasGroup.get()); }

void WorldOverPanel::OnContinuePlaying() {
    HidePanel(canvasGroup.get());
    OnContinueAfterPanelWorldOverClosed.Raise();
}

} // namespace nf
