#include "game/core/PanelLoading.h"

#include "game/core/PanelShow.h"
#include "platform/engine/UI.h"

namespace nf {

void PanelLoading::Awake() { ShowPanel(canvasGroup.get()); }

void PanelLoading::AddToLoading(float _percentage) {
    percentage = _percentage;
    if (percentage >= 0.99f) HidePanel(canvasGroup.get());
}

void PanelLoading::Update() {
    // The bar eases a tenth of the remaining way each frame.
    if (Image* bar = imageColorized.get()) bar->fillAmount = bar->fillAmount + (percentage - bar->fillAmount) * 0.1f;
}

} // namespace nf
