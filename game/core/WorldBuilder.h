// Builds the current world and stage when a run starts.
// (Placeholder: the stage's waves come with the spawners.)
#pragma once

#include <vector>

#include "game/data/Catalog.h"
#include "platform/engine/Component.h"

namespace nf {

class World;

class WorldBuilder : public Behaviour<WorldBuilder> {
public:
    std::vector<WorldContainer> worldContainers;
    Ref<World> worldPrefab;
};

} // namespace nf
