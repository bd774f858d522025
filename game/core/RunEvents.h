// The run's events that subsystems low in the libraries' order listen to,
// though a subsystem above them raises them. Each stays its raiser's own event
// under its own name (Stage::OnStageSentOver, RandomBoost::OnTriggerBooster):
// the raiser's header names the one declared here.
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/GameEvent.h"

namespace nf {

struct StageEvents {
    // Wave `index` of the stage has just been sent.
    static inline GameEvent<int> OnWaveSentOver;
    // Every wave of the stage has been sent; the boss comes down.
    static inline GameEvent<> OnStageSentOver;
};

struct BoostEvents {
    static inline GameEvent<RandomBoostType, float> OnTriggerBooster; // kind, value
    static inline GameEvent<RandomBoostType> OnBoosterOver;
};

} // namespace nf
