// An enemy: hit points, damage, death and reward. (Placeholder until the enemy core is built.)
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"

namespace nf {

class Enemy : public Behaviour<Enemy> {
public:
    double Health = 0;
    EnemyType enemyType = EnemyType::Swarm_Vertical;
};

} // namespace nf
