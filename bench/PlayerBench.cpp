// The player at the highest fire rate the content allows, against the heaviest
// waves, one whole headless frame at a time.
//
// The ship is the last of world 1's fleet (five barrels) with every upgrade at
// its cap: basic shots every fourth frame from each barrel (0.105 s × 0.94^15
// is 2.5 frames, and a volley waits for the next frame tick), the charged
// weapon unlocked with automatic release at its shortest charge time, so
// homing missiles are in flight most of the time. Fire is automatic, so no
// finger is needed. The waves are the stage benchmark's: stage 5 rebuilt as
// sixteen overlapping row and scatter waves at the top wave level. The ground
// line and the ship's collider are taken away, so the run never ends while the
// benchmark runs. One iteration is one frame: input, logic, the physics step
// and its contacts, routines and the late systems.
// Counters: live enemies, basic shots in flight, charged weapons in flight.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/WorldBuilder.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ground.h"
#include "game/player/BulletPool.h"
#include "game/player/Player.h"
#include "game/player/Projectile.h"
#include "game/player/Ship.h"
#include "platform/engine/Physics2D.h"

namespace {

using namespace nf;

struct FiringMoment {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "nf-player-bench";
    std::unique_ptr<GameSession> session;
    Player* player = nullptr;

    FiringMoment() {
        std::filesystem::remove_all(dataDir);
        SessionConfig c;
        c.dataDir = dataDir;
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        Runtime& rt = session->runtime();

        // Every upgrade at its cap on the fleet's last ship, before the ship is installed.
        UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
        levels->level_Upgrade_Ship = 4;
        levels->level_Upgrade_BasicShotInterval = 15;
        levels->level_Upgrade_Interval = 15;
        levels->level_Upgrade_Power = 20;
        levels->unlock = true;
        levels->unlock_AutoRocket = true;
        player = rt.FindObjectOfType<Player>();
        player->basicShotAutofire = true;
        session->Frame(); // the ship is installed and its values pushed
        if (Collider2D* hull = player->currentShip->GetComponent<Collider2D>()) hull->SetEnabled(false);

        auto stage = std::make_shared<StageSpawnerSO>();
        for (int i = 0; i < 16; ++i) {
            bool scatter = i % 2 == 1;
            stage->waveConfigs.push_back({scatter ? SpawnerType::Tiny_01 : SpawnerType::Simp_01, scatter ? -4.5f : -5.5f});
        }
        rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[5] = stage;
        Loading::instance()->currentWorld = 1;
        Loading::instance()->currentStage = 5;
        InGameSettings::Instance()->forceWaveExactLevel = true;
        InGameSettings::Instance()->forced_Wave_Exact_Level = 20;
        if (Ground* g = rt.FindObjectOfType<Ground>()) g->gameObject()->SetActive(false);

        LevelController::instance()->StartGame();
        session->RunFrames(10 * 60); // the waves arrive and the fire is at full rate
    }
    ~FiringMoment() {
        session.reset();
        std::filesystem::remove_all(dataDir);
    }
};

void BM_PlayerFiringFrame(benchmark::State& state) {
    // Built for the run and gone after it: one runtime lives at a time.
    FiringMoment moment;
    Runtime& rt = moment.session->runtime();
    for (auto _ : state) moment.session->Frame();
    std::size_t charged = 0;
    for (Projectile* p : rt.FindObjectsOfType<Projectile>()) charged += p->bulletType != BulletType::basic;
    state.counters["enemies"] = static_cast<double>(rt.FindObjectsOfType<Enemy>().size());
    state.counters["shots"] = static_cast<double>(moment.player->basicBulletPool->activeBullets.size());
    state.counters["charged"] = static_cast<double>(charged);
    state.counters["interval_ms"] = moment.player->basicShotInterval * 1000.0;
}
BENCHMARK(BM_PlayerFiringFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
