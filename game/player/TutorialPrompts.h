// Prompts for the first stages only: from stage 7 on their panel is hidden.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class CanvasGroup;

class TutorialPrompts : public Behaviour<TutorialPrompts> {
public:
    static constexpr int kLastStageWithPrompts = 6;

    std::vector<Ref<GameObject>> allPrompts; // not used
    Ref<CanvasGroup> canvasGroup;

    void Start() override;

    void SetUpCanvasPrompt();
    void ToggleCanvasOff();
    // Nothing in the game calls it.
    void ToggleCanvasOn();
};

} // namespace nf
