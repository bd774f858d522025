// The heaviest moment the basic spawners make, one whole headless frame at a
// time: stage 5 (six columns) rebuilt as sixteen overlapping waves at the top
// wave level, row and scatter waves alternating half a second apart, so 528
// enemies fall at once with their colliders, labels and spawners' lists.
// Nobody plays and the ground line is taken away, so the moment lasts while
// the benchmark runs. One iteration is one frame of the game: logic, the
// physics step and its contacts, routines and the late systems.
// Counters: live enemies and waves with enemies alive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ground.h"
#include "game/player/Player.h"
#include "game/spawning/BB_Spawner.h"

namespace {

using namespace nf;

struct Moment {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "nf-stage-bench";
    std::unique_ptr<GameSession> session;

    Moment() {
        std::filesystem::remove_all(dataDir);
        SessionConfig c;
        c.dataDir = dataDir;
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        Runtime& rt = session->runtime();

        auto stage = std::make_shared<StageSpawnerSO>();
        for (int i = 0; i < 16; ++i) {
            // Pauses of half a second: duration 6 (rows) or 5 (scatter) minus this.
            bool scatter = i % 2 == 1;
            stage->waveConfigs.push_back({scatter ? SpawnerType::Tiny_01 : SpawnerType::Simp_01, scatter ? -4.5f : -5.5f});
        }
        rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[5] = stage;
        Loading::instance()->currentWorld = 1;
        Loading::instance()->currentStage = 5;
        InGameSettings::Instance()->forceWaveExactLevel = true;
        InGameSettings::Instance()->forced_Wave_Exact_Level = 20;
        if (Player* p = rt.FindObjectOfType<Player>()) p->gameObject()->SetActive(false);
        if (Ground* g = rt.FindObjectOfType<Ground>()) g->gameObject()->SetActive(false);

        LevelController::instance()->StartGame();
        Stage* s = rt.FindObjectOfType<Stage>();
        rt.RunUntil([s] {
            if (s->wavesLeftToSend() > 0) return false;
            for (auto& sp : s->stageSpawnersInstantiated)
                if (!sp->isAllWaveSent) return false;
            return true;
        }, 60 * 60);
    }
    ~Moment() {
        session.reset();
        std::filesystem::remove_all(dataDir);
    }
};

void BM_StageFrame(benchmark::State& state) {
    Moment moment; // about 13 s of game time to send every wave; one runtime at a time
    Runtime& rt = moment.session->runtime();
    for (auto _ : state) moment.session->Frame();
    int waves = 0;
    for (BB_Spawner* s : rt.FindObjectsOfType<BB_Spawner>()) waves += !s->allEnemiesSpawned.empty();
    state.counters["enemies"] = static_cast<double>(rt.FindObjectsOfType<Enemy>().size());
    state.counters["waves_alive"] = waves;
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

} // namespace
