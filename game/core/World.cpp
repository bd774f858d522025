/*
 * Builds a run's stage from a template and starts it in two steps. BuildWorld clones the stage,
 * adds the path waves of its asset and launches the spawner routine on the world itself;
 * StartGameListener then starts the path waves. BuildWorld must come first, because
 * StartGameListener takes its stage from the list that BuildWorld fills.
 */
#include "game/core/World.h"

#include <algorithm>
#include <string>

#include "game/core/Stage.h"
#include "game/core/LevelController.h"
#include "game/core/WorldBuilder.h"
#include "game/data/Catalog.h"
#include "game/enemies/Wave.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void World::OnEnable() {
    Listen(LevelController::OnStartingGame, [this] { StartGameListener(); });
}

// Here _world is an index into the builder's containers, already worked out by
// WorldBuilder::ContainerIndex, while _stage indexes the stages inside that container.
void World::BuildWorld(int _world, int _stage, WorldBuilder* worldBuilder) {
    currentStage = _stage;
    currentWorldNumber = _world;
    Stage* stage = rt().Instantiate(stagePrefab.get(), Vec3{}, Quat::identity(), gameObject());
    if (!stage) {
        Log::Write("World has no stage template: no stage is built");
        return;
    }
    stage->gameObject()->name = "STAGE " + std::to_string(currentStage);

    // A progress record that points past the world's stages (content changed,
    // or the debug chooser) gets a stage without waves instead of a crash.
    const auto& containers = worldBuilder->worldContainers;
    // Stays null when either index is out of range, which leads to the branch that only logs.
    std::shared_ptr<const StageSpawnerSO> asset;
    if (currentWorldNumber >= 0 && currentWorldNumber < static_cast<int>(containers.size())) {
        const auto& stages = containers[static_cast<std::size_t>(currentWorldNumber)].worldStages;
        if (currentStage >= 0 && currentStage < static_cast<int>(stages.size()))
            asset = stages[static_cast<std::size_t>(currentStage)];
    }
    if (asset) {
        // The stage's own path waves join the template's before the run starts them.
        for (const StagePathWave& entry : asset->pathWaves) {
            Wave* wave = rt().Instantiate(entry.wave.get(), stage->gameObject());
            if (!wave) continue;
            // Zero health and a negative time both mean "keep the template's". A time of 0 is a
            // real override, hence the different comparisons: an entry with health 250 and time 0
            // replaces both values.
            if (entry.enemiesHealth > 0) wave->enemiesHealth = entry.enemiesHealth;
            if (entry.spawnTime >= 0) wave->spawnTime = entry.spawnTime;
            stage->AddWave(wave);
        }
        // Started on the world, so the routine's life is tied to the world and not to the stage.
        StartCoroutine(stage->StartSpawnerStage(asset, this));
    }
    else
        Log::Write("World container " + std::to_string(currentWorldNumber) + " has no stage " +
                   std::to_string(currentStage) + ": no wave is sent");

    stage->currentStageNumber = currentStage;
    worldStagesInstantiated.emplace_back(stage);
    // Raised once the stage is numbered and listed, so listeners that count the stages include it.
    OnUpdatingWorld.Raise(this);
}

void World::StartGameListener() {
    OnStartingGame.Raise(this);
    // The list can be empty when no stage template was set, and the handle can be empty if the
    // stage has since been destroyed.
    if (!worldStagesInstantiated.empty())
        if (Stage* first = worldStagesInstantiated.front().get()) first->StartStage();
}

void World::AddOneStage(Stage* _stage) { worldStagesInstantiated.emplace_back(_stage); }

void World::OnStageOverListener(Stage* stage) {
    auto it = std::find_if(worldStagesInstantiated.begin(), worldStagesInstantiated.end(),
                           [stage](const Ref<Stage>& s) { return s.get() == stage; });
    // A stage that is not listed is still switched off below, so the argument must not be null.
    if (it != worldStagesInstantiated.end()) worldStagesInstantiated.erase(it);
    if (worldStagesInstantiated.empty()) Log::Write("World is Over");
    stage->gameObject()->SetActive(false);
}

} // namespace nf
