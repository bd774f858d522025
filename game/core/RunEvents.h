// The run's events that subsystems low in the libraries' order listen to,
// though a subsystem above them raises them. Each stays its raiser's own event
// under its own name (Stage::OnStageSentOver, RandomBoost::OnTriggerBooster):
// the raiser's header names the one declared here.
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Stage;

struct WorldEvents {
    static inline GameEvent<Stage*> OnStageOver; // never raised
    static inline GameEvent<> OnWorldOver;       // never raised
};

struct StageEvents {
    // Wave `index` of `count` is about to be spawned.
    static inline GameEvent<int, int> OnSpawningWave;
    // Wave `index` of the stage has just been sent.
    static inline GameEvent<int> OnWaveSentOver;
    // Every wave of the stage has been sent; the boss comes down.
    static inline GameEvent<> OnStageSentOver;
};

struct PanelEvents {
    // The player left the run from the end-of-run panel (CollectMoneyPanel::OnQuitGamePanel).
    static inline GameEvent<> OnQuitGamePanel;
};

struct BoostEvents {
    static inline GameEvent<RandomBoostType, float> OnTriggerBooster; // kind, value
    static inline GameEvent<RandomBoostType> OnBoosterOver;
};

} // namespace nf
