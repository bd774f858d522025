// Moves the progress on after a run (next stage, next world) or replays it,
// then loads the scene again. When a world is finished the world-over panel
// says so first: the new world is saved at once (leaving the game there keeps
// it), and the panel's continue control loads the scene of the new world.
#pragma once

#include "game/economy/ScreenLinks.h"
#include "platform/engine/Component.h"

namespace nf {

class WorldBuilder;

class GameManager : public Behaviour<GameManager, RunFlow> {
public:
    Ref<WorldBuilder> worldBuilder;

    void OnEnable() override;
    void Start() override;
    void ReplayGame() override;
    void GoToNextLevel() override;
    void OnPressingDoubleCoins(bool isVictory);
    // Advances the progress record and saves it; true when a new world began.
    bool AdvanceProgress();
    // True when the stage being played is the last of its world.
    bool IsLastStageOfWorld() const override;
    // The world-over panel is up and waits for its continue control.
    bool waitingForWorldOverPanel() const { return waitingForWorldOverPanel_; }

private:
    void OnContinueAfterWorldOverListener();
    bool waitingForWorldOverPanel_ = false;
};

} // namespace nf
