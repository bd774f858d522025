// The defeat panel: "Game Over" after a short pause.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace nf {

class CanvasGroup;
class UIText;

class PanelDefeat : public Behaviour<PanelDefeat> {
public:
    Ref<CanvasGroup> canvasGroup;
    float timeBeforeDefeat = 0;
    Ref<UIText> textDefeat;

    void OnDefeatListener();
    Routine TriggerDefeat();
    void TriggerGameOver();
};

} // namespace nf
