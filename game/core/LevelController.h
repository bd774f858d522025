// The scene's run controller: the run flag, the four run events and the
// analytics progression events. A run ends once: after the first victory or
// defeat of a run, later calls change nothing until StartGame begins a new one
// (two enemies on the ground line in one frame must not lose the run twice,
// and an enemy landing after the boss died must not turn a win into a loss).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Level;

// Why a run was lost, for the defeat panel to say.
enum class DefeatCause { None, EnemyReachedGround, ShipHit };

class LevelController : public Behaviour<LevelController> {
public:
    static LevelController* instance() { return instance_.get(); }

    static inline GameEvent<> OnVictory;
    static inline GameEvent<> OnDefeat;
    static inline GameEvent<> OnStartingGame;
    static inline GameEvent<> OnStopGame;
    static inline GameEvent<int> OnAddingOneLine;

    bool gameStarted = false;
    int numberOfMoves = 0;
    // The cause of the run's defeat (None until it is lost, or when no cause was given).
    DefeatCause defeatCause = DefeatCause::None;

    void Awake() override;
    void Start() override;
    void StartGame();
    void StopGame();
    void TriggerVictory();
    void TriggerDefeat(DefeatCause cause = DefeatCause::None);
    void SetLevel(Level* level);
    Level* GetLevel() const;
    bool runEnded() const { return runEnded_; }

    // "2.3" for world 2, stage 3.
    static std::string ProgressionName();

private:
    void endRun(bool victory);
    Ref<Level> currentLevel;
    bool runEnded_ = false;
    static inline SingleInstance<LevelController> instance_;
};

} // namespace nf
