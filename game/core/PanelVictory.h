// The victory panel: after a pause the title pops in, a cheer appears, the
// confetti bursts and the continue control becomes available.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace nf {

class CanvasGroup;
class LevelController;
class UIText;

class PanelVictory : public Behaviour<PanelVictory> {
public:
    Ref<CanvasGroup> canvasGroup;
    float timeBeforeVictory = 0;
    Ref<GameObject> confettis;
    Ref<GameObject> transformVictory;
    Ref<GameObject> continueButton;
    Ref<GameObject> rewardGold;
    Ref<UIText> cheersText;
    std::vector<std::string> cheers;

    void Start() override;
    void OnVictoryListener();
    Routine TriggerVictory();

private:
    Ref<LevelController> levelController;
};

} // namespace nf
