// Moves the progress on after a run (next stage, next world) or replays it,
// then loads the scene again.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class WorldBuilder;

class GameManager : public Behaviour<GameManager> {
public:
    Ref<WorldBuilder> worldBuilder;

    void Start() override;
    void ReplayGame();
    void GoToNextLevel();
    void OnPressingDoubleCoins(bool isVictory);
    // Advances the progress record and saves it; true when a new world began.
    bool AdvanceProgress();
};

} // namespace nf
