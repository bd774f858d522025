// Every screen is a canvas group: shown means opaque, interactable and
// catching presses; hidden means transparent and letting presses through.
#pragma once

namespace nf {

class CanvasGroup;

void ShowPanel(CanvasGroup* group);
void HidePanel(CanvasGroup* group);

} // namespace nf
