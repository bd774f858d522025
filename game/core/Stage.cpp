/*
 * Plays a stage along two tracks: spawner waves sent one after another by a timed coroutine, and
 * path waves that StartStage starts together. Waves and spawners report their end through static
 * events, and the listeners here take them off the stage's lists. The count of unsent waves ties
 * the sender to the listener: ended spawners leave their list only once it has reached zero.
 * Defeat, victory and a stopped game all lead to the same shutdown of the path waves.
 */
#include "game/core/Stage.h"

#include <algorithm>
#include <string>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/World.h"
#include "game/data/Catalog.h"
#include "game/economy/ScreenLinks.h"
#include "game/enemies/Wave.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// The stage-over panel writes the stage's number.
int StageNumber(const Stage* stage) { return stage ? stage->currentStageNumber : 0; }
// The assignment runs while the program's static variables are initialised; the comma expression
// only gives the constant a value. This lets the economy code ask for a stage's number through a
// function pointer.
[[maybe_unused]] const bool kStageNumberHandedIn = (EconomyHooks::stageNumber = &StageNumber, true);
} // namespace

void Stage::Awake() {
    // The template lists path-wave templates: each stage plays its own copies,
    // under itself, so a run never starts or destroys the templates.
    for (auto& w : stageWavesInstantiated)
        if (Wave* wave = w.get(); wave && wave->gameObject()->isTemplate()) w = rt().Instantiate(wave, gameObject());
}

void Stage::OnEnable() {
    // These events are static and carry the waves of any stage, so the listeners look the sender
    // up in this stage's own lists.
    Listen(Wave::OnWaveDestroyed, [this](Wave* w) { OnWaveDestroyedListener(w); });
    Listen(LevelController::OnDefeat, [this] { OnDefeatListener(); });
    Listen(LevelController::OnVictory, [this] { OnVictoryListener(); });
    Listen(LevelController::OnStopGame, [this] { OnStopGameListener(); });
    Listen(BB_Spawner::OnWaveDestroyed, [this](BB_Spawner* s) { OnBBSpawnerDestroyedListener(s); });
}

// The asset is taken by value on purpose: the coroutine keeps its own shared pointer, so the wave
// list referenced below stays alive across every pause.
Routine Stage::StartSpawnerStage(std::shared_ptr<const StageSpawnerSO> stageSpawnerSO, World* _world) {
    // The routine belongs to the world; the stage is its child, but a handle
    // keeps a stage removed on its own from being touched again.
    Ref<Stage> self = this;
    Ref<World> world = _world;
    Log::Write("World container index = " + std::to_string(_world ? _world->currentWorldNumber : -1));
    currentWorld = _world;

    const std::vector<WaveSpawnerConfig>& configs = stageSpawnerSO->waveConfigs;
    const int count = static_cast<int>(configs.size());
    numberOfWaves = count;

    InGameSettings* settings = InGameSettings::Instance();
    // A negative cheat index starts at the first wave rather than reading outside the list.
    int i = settings && settings->cheatStartWave ? std::max(settings->cheatStartWaveIndex, 0) : 0;
    // Levels climb by this much per wave index, so with the normal step of 1 the wave at index 3
    // gets level 3.
    int step = 1;
    float spawnHeight = 18;
    if (settings && settings->videoMode) {
        step = settings->difficultyStepForVideo;
        spawnHeight = 17;
    }

    for (;;) {
        // Checked after each pause, before any member is used, because the stage or the world may
        // have gone while the routine slept. Both handles are locals of the coroutine, so reading
        // them does not touch the stage.
        if (!self || !world) co_return;
        // Reached only after the last wave's pause has run out, or at once when the list is empty.
        if (i >= count) {
            OnStageSentOver.Raise();
            co_return;
        }
        LevelController* lc = LevelController::instance();
        if (!lc || !lc->gameStarted) {
            Log::Write("<color=blue>Stop Wave, Game Over</color>");
            co_return;
        }
        const WaveSpawnerConfig& config = configs[static_cast<std::size_t>(i)];

        InGameResources* res = InGameResources::Instance();
        BB_Spawner* prefab = res ? res->GetSpawnerType(config.spawnerType) : nullptr;
        if (!prefab) {
            Log::Write("No spawner template for " + std::string(EnumName(config.spawnerType)) + ": wave " +
                       std::to_string(i) + " is not sent");
            // A skipped wave still counts as dealt with, otherwise the count would never reach
            // zero and ended spawners would stay listed. There is no pause, so the next wave is
            // tried immediately.
            --numberOfWaves;
            ++i;
            continue;
        }
        BB_Spawner* spawner = rt().Instantiate(prefab, Vec3{0, spawnHeight, 0}, Quat::identity());
        spawner->gameObject()->name = "Wave " + std::to_string(i) + " - " + spawner->gameObject()->name;
        spawner->gameObject()->SetParent(world->gameObject(), true);

        int level;
        // The exact level wins over the start level. With a start level of 5 and a step of 2, the
        // wave at index 3 gets 5 + 3 * 2 = 11; with an exact level of 5 every wave gets 5.
        if (settings && settings->forceWaveExactLevel) level = settings->forced_Wave_Exact_Level;
        else if (settings && settings->forceWaveStartLevel) level = settings->forced_Wave_Start_Level + i * step;
        else level = i * step;

        spawner->ApplyLevelAndStart(level);

        float pause;
        // These two kinds have their duration calculated from the level; the others use the
        // spawner's waveDuration, read after the level has been applied. A duration of 6 with 2
        // seconds before the next wave makes a pause of 8.
        if (spawner->spawnerType == SpawnerType::Circ_01 || spawner->spawnerType == SpawnerType::Movstop_01)
            pause = config.timeBeforeNextWave + spawner->CalculateWaveDuration(level);
        else
            pause = spawner->waveDuration + config.timeBeforeNextWave;
        timeToWaitBeforeNextWave = pause;

        // Listed and counted before StartWave, so a spawner that reports its end during that call
        // is already known to the listener.
        stageSpawnersInstantiated.emplace_back(spawner);
        --numberOfWaves;

        spawner->SetEnemyType();
        spawner->StartWave();

        // The index starts at 0: the third of ten waves is raised as (2, 10).
        OnSpawningWave.Raise(i, count);
        OnWaveSentOver.Raise(i);

        co_await WaitForSeconds(pause);
        ++i;
    }
}

void Stage::OnBBSpawnerDestroyedListener(BB_Spawner* spawner) {
    // Until every wave is sent, an ended wave's spawner stays listed and active.
    if (numberOfWaves <= 0) {
        auto it = std::find_if(stageSpawnersInstantiated.begin(), stageSpawnersInstantiated.end(),
                               [spawner](const Ref<BB_Spawner>& s) { return s.get() == spawner; });
        if (it != stageSpawnersInstantiated.end()) stageSpawnersInstantiated.erase(it);
        // Outside the search result, so the spawner is switched off even when it was not in this
        // stage's list.
        spawner->gameObject()->SetActive(false);
    }
    TestStageSpawnersOver();
}

void Stage::TestStageSpawnersOver() {
    // Looks at the spawners alone; path waves have their own test in TestStageOver.
    if (stageSpawnersInstantiated.empty()) OnStageOver.Raise(this);
}

void Stage::OnWaveDestroyedListener(Wave* wave) {
    auto it = std::find_if(stageWavesInstantiated.begin(), stageWavesInstantiated.end(),
                           [wave](const Ref<Wave>& w) { return w.get() == wave; });
    // A wave that belongs to another stage is not found here and stays active.
    if (it != stageWavesInstantiated.end()) {
        stageWavesInstantiated.erase(it);
        wave->gameObject()->SetActive(false);
    }
    TestStageOver();
}

void Stage::TestStageOver() {
    if (stageWavesInstantiated.empty()) OnStageOver.Raise(this);
}

void Stage::DestroyAllPathWaves() {
    // A copy: a wave may report its own end while it is being stopped.
    std::vector<Ref<Wave>> waves = stageWavesInstantiated;
    for (auto& w : waves)
        if (Wave* wave = w.get()) wave->DestroyAllEnemyAndStopWave();
}

void Stage::OnDefeatListener() { DestroyAllPathWaves(); }

void Stage::OnVictoryListener() { DestroyAllPathWaves(); }

void Stage::OnStopGameListener() {
    Log::Write("Destroy all Wave");
    DestroyAllPathWaves();
}

// Only adds to the list. A wave added before StartStage is started by it; one added later has to
// be started by the caller.
void Stage::AddWave(Wave* _newWave) { stageWavesInstantiated.emplace_back(_newWave); }

void Stage::StartStage() {
    // Looping over a copy keeps the iteration valid if a wave leaves the stage's list while it is
    // being started.
    std::vector<Ref<Wave>> waves = stageWavesInstantiated;
    for (auto& w : waves)
        if (Wave* wave = w.get()) wave->StartWave();
}

void Stage::StopStage() {
    std::vector<Ref<Wave>> waves = stageWavesInstantiated;
    for (auto& w : waves)
        if (Wave* wave = w.get()) wave->StopWave();
}

} // namespace nf
