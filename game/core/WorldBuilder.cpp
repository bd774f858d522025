#include "game/core/WorldBuilder.h"

#include <climits>
#include <string>

#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/RunHooks.h"
#include "game/core/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// The progress record checks its stage against the scene's catalogue. Entry 0
// of a container is never played; without a catalogue of two containers or
// more, any stage from 1 passes.
int LastStageOfWorld(int world) {
    const WorldBuilder* builder = rt().FindObjectOfType<WorldBuilder>();
    if (!builder || builder->worldContainers.size() < 2) return INT_MAX;
    const WorldContainer& container = builder->worldContainers[static_cast<std::size_t>(builder->ContainerIndex(world))];
    return static_cast<int>(container.worldStages.size()) - 1;
}
[[maybe_unused]] const bool kStagesHandedIn = (RunHooks::lastStageOfWorld = &LastStageOfWorld, true);
} // namespace

void WorldBuilder::OnEnable() {
    Listen(LevelController::OnStartingGame, [this] { OnStartingGameListener(); });
}

void WorldBuilder::OnStartingGameListener() {
    Log::Write("Build world and start");
    BuildCurrentWorld();
}

int WorldBuilder::ContainerIndex(int world) const {
    int c = static_cast<int>(worldContainers.size());
    return ((world - 1) % (c - 1)) + 1;
}

void WorldBuilder::BuildCurrentWorld() {
    Loading* progress = Loading::instance();
    int s = progress ? progress->currentStage : 1;
    int w = progress ? progress->currentWorld : 1;
    // With fewer than two containers there is no playable one (and no index to compute).
    if (worldContainers.size() < 2) {
        Log::Write("No playable world container: no world is built");
        return;
    }
    int k = ContainerIndex(w);
    Log::Write("World container index = " + std::to_string(k));
    if (!worldPrefab) {
        Log::Write("WorldBuilder has no world template: no world is built");
        return;
    }
    World* world = rt().Instantiate(worldPrefab.get(), Vec3{}, Quat::identity());
    world->currentStage = s;
    world->BuildWorld(k, s, this);
    // The world listened to the start of the game during this very raise, so
    // that raise does not reach it.
    world->StartGameListener();
}

} // namespace nf
