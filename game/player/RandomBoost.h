// Random boosts: the two game events through which a boost acts on the player
// and the enemies. (Only the events so far; the boost panel comes later.)
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class RandomBoost : public Behaviour<RandomBoost> {
public:
    static inline GameEvent<RandomBoostType, float> OnTriggerBooster; // kind, value
    static inline GameEvent<RandomBoostType> OnBoosterOver;
};

} // namespace nf
