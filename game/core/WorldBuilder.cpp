#include "game/core/WorldBuilder.h"

#include <string>

#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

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
