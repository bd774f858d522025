// The in-game layer shown during a run, with its stop button, which goes away
// once the run is won or lost.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class CanvasGroup;

class PanelIngame : public Behaviour<PanelIngame> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<GameObject> stopGameButton;

    void OnEnable() override;
    void Start() override;
    void ShowPanel();
    void HidePanel();
    void HideStopGameButton();
};

} // namespace nf
