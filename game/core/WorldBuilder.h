// Builds the current world and stage when a run starts.
#pragma once

#include <vector>

#include "game/data/Catalog.h"
#include "game/economy/ScreenLinks.h"
#include "platform/engine/Component.h"

namespace nf {

class World;

class WorldBuilder : public Behaviour<WorldBuilder, WorldCatalogue> {
public:
    // worldContainers is WorldCatalogue's field, which the level chooser reads.
    Ref<World> worldPrefab;

    void OnEnable() override;
    void OnStartingGameListener();
    void BuildCurrentWorld();
    // ((world − 1) mod (containers − 1)) + 1: container 0 is never played.
    int ContainerIndex(int world) const override;
};

} // namespace nf
