// How one headless frame of the game's update grows with the number of live
// enemies: 100, 500, 2,000 and 10,000.
//
// The game is set up as for the heaviest frame (world 1, the fleet's last ship
// with what its bank buys; the scripted player shops and presses Play), but the
// stage sends no wave of its own. Just before the ship's first release of homing
// missiles (230 frames into the run), N enemies are cloned
// from the current theme's real templates, half the row enemy and half the
// scatter enemy (both descend with Enemy_Vertical), at seeded places over the
// field's width between y 5.5 and 13, and each is registered as its spawner
// registers it (BB_Spawner::AddOneEnemy on a cloned row spawner, then the
// enemies manager hears of it on its first frame). They carry more hit points
// than the ship can take in the timed frames, so the count holds. The ground
// line and the ship's collider stay; in the 120 timed frames the lowest enemy
// (a scatter enemy, the faster) sinks to y 0.9, still above the ship.
// In the frame: the enemies' movement, labels and hit pulses, the scripted
// player steering, firing five barrels and releasing homing missiles, shots and
// missiles hitting the enemies (contacts and TakeDamage), the physics step over
// every collider, routines and the late systems; no drawing.
// One iteration is one timed frame (the finger is fed untimed before it).
// Counters: enemies on the field (min), basic shots and charged weapons in
// flight (median; the charged ones also at most), and the enemies hit at least
// once by the end.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchPlay.h"
#include "game/core/AutoPlayer.h"
#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/core/WorldBuilder.h"

namespace {

using namespace nf;
using namespace nf::bench;
using Clock = std::chrono::steady_clock;

constexpr int kStage = 2;

bool Live(Runtime& rt) {
    LevelController* lc = rt.FindObjectOfType<LevelController>();
    return lc && lc->gameStarted;
}

void BM_FrameWithEnemies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / "nf-enemy-count-bench";
    std::unique_ptr<GameSession> session = SessionAt(dir, 11, {kStage, 100, 1000000});
    if (!session) {
        state.SkipWithError("no debug chooser");
        return;
    }
    Runtime& rt = session->runtime();
    rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[kStage] = std::make_shared<StageSpawnerSO>();
    {
        AutoPlayer player(*session, true, true);
        // Shopping and Play, then fire into the empty field until just before the
        // scripted finger's lift (every four seconds) releases homing missiles.
        rt.RunUntil([&] {
            player.BeforeFrame();
            return Live(rt);
        }, 60 * 60);
        for (int i = 0; i < 230; ++i) {
            player.BeforeFrame();
            session->Frame();
        }
        InGameResources* res = rt.FindObjectOfType<InGameResources>();
        BB_Spawner* spawnerTemplate = res ? res->GetSpawnerType(SpawnerType::Simp_01) : nullptr;
        Enemy* rows = res ? res->theme().GetEnemyWithType(EnemyType::Swarm_Vertical) : nullptr;
        Enemy* scatter = res ? res->theme().GetEnemyWithType(EnemyType::Scatter_Tiny) : nullptr;
        if (!Live(rt) || !spawnerTemplate || !rows || !scatter) {
            state.SkipWithError("no run, spawner or enemy templates");
            return;
        }
        BB_Spawner* spawner = rt.Instantiate(spawnerTemplate, Vec3{0, 18, 0}, Quat::identity());
        for (int i = 0; i < count; ++i) {
            const Vec3 at{rt.random.Range(-4.2f, 4.2f), rt.random.Range(5.5f, 13.0f), 0};
            if (Enemy* e = rt.Instantiate(i % 2 ? scatter : rows, at, Quat::identity())) spawner->AddOneEnemy(e, 1e15);
        }
        player.BeforeFrame();
        session->Frame(); // the enemies' first frame: they announce themselves

        Series enemies, shots, charged;
        for (auto _ : state) {
            const FieldCounts n = CountField(rt);
            enemies.Add(n.enemies);
            shots.Add(n.shots);
            charged.Add(n.charged);
            player.BeforeFrame();
            const auto t0 = Clock::now();
            session->Frame();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        if (!Live(rt)) {
            state.SkipWithError("the run ended during the timed frames");
            return;
        }
        int hit = 0;
        for (Enemy* e : rt.FindObjectsOfType<Enemy>()) hit += e->currentHealth < e->Health;
        state.counters["enemies_min"] = enemies.Min();
        state.counters["shots_median"] = shots.Median();
        state.counters["charged_median"] = charged.Median();
        state.counters["charged_max"] = charged.Max();
        state.counters["enemies_hit"] = hit;
    }
    session.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithEnemies)
    ->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)
    ->ArgName("enemies")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);

} // namespace
