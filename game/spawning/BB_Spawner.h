// The base of every spawner: one spawner sends one wave.
// (Placeholder until the spawners are built.)
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"

namespace nf {

class BB_Spawner : public Component {
public:
    SpawnerType spawnerType = SpawnerType::Simp_01;
};

} // namespace nf
