// Builds the current world and stage when a run starts.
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

    void OnEnable() override;
    void OnStartingGameListener();
    void BuildCurrentWorld();
    // ((world − 1) mod (containers − 1)) + 1: container 0 is never played.
    int ContainerIndex(int world) const;
};

} // namespace nf
