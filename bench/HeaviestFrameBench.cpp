// The cost of one headless frame of the game's update (input, logic, the
// physics step and its contacts, routines, the late systems; no drawing) at the
// heaviest moment of real play, with the ground line in place.
//
// The game is set up through the debug chooser: world 1, stage 5, the last ship
// of its fleet (five barrels, homing missiles) and a bank that the scripted
// player (game/core/AutoPlayer) spends in the shop before it presses Play on the
// menu. The stage is rebuilt as 48 overlapping row and scatter waves, half a
// second apart, at wave level 9: the strongest waves this ship holds off the
// ground line to the end. The scripted player steers, fires, charges and
// releases; the ship cannot be touched, but an enemy reaching the ground line
// still loses the run, and the benchmark then stops with an error. Seeded.
//
// A rehearsal plays the same run untimed to learn the most enemies it ever has
// on the field (the view between the ground line and its top edge: enemies
// waiting above it or fallen below it do not count). Then the run is played
// again from the start; a frame is timed, as one iteration, only while the field
// holds at least 60 % of that most; the frames in between run untimed.
// Counters: the frame's median and worst, and the live counts taken at every
// timed frame (min and median): enemies on the field, waves with enemies there,
// basic shots and charged weapons in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchPlay.h"
#include "game/core/AutoPlayer.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"

namespace {

using namespace nf;
using namespace nf::bench;
using Clock = std::chrono::steady_clock;

constexpr int kStage = 5;
constexpr int kWaveLevel = 9;
constexpr int kWaves = 48;
constexpr std::uint64_t kSeed = 7;

// One play of the heavy run, from a fresh data folder to the end of its waves.
struct HeavyRun {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "nf-heaviest-frame-bench";
    std::unique_ptr<GameSession> session;
    std::unique_ptr<AutoPlayer> player;

    HeavyRun() {
        session = SessionAt(dataDir, kSeed, {kStage, 100, 1000000});
        if (!session) return;
        Runtime& rt = session->runtime();
        auto stage = std::make_shared<StageSpawnerSO>();
        for (int i = 0; i < kWaves; ++i) {
            // Pauses of half a second: duration 6 (rows) or 5 (scatter) minus this.
            const bool scatter = i % 2 == 1;
            stage->waveConfigs.push_back({scatter ? SpawnerType::Tiny_01 : SpawnerType::Simp_01, scatter ? -4.5f : -5.5f});
        }
        rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[kStage] = stage;
        InGameSettings* settings = rt.FindObjectOfType<InGameSettings>();
        settings->forceWaveExactLevel = true;
        settings->forced_Wave_Exact_Level = kWaveLevel;
        player = std::make_unique<AutoPlayer>(*session, true, true);
    }
    ~HeavyRun() {
        player.reset();
        session.reset();
        std::filesystem::remove_all(dataDir);
    }

    Runtime& rt() { return session->runtime(); }
    bool lost() const { return player->defeats() > 0; }
    // Every wave sent and none of its enemies left.
    bool over() {
        LevelController* lc = rt().FindObjectOfType<LevelController>();
        Stage* s = rt().FindObjectOfType<Stage>();
        if (!lc || !lc->gameStarted || !s || s->wavesLeftToSend() > 0) return false;
        for (const Ref<BB_Spawner>& sp : s->stageSpawnersInstantiated)
            if (sp && (!sp->isAllWaveSent || !sp->allEnemiesSpawned.empty())) return false;
        return true;
    }
    // The scripted finger (untimed) and the ship kept out of reach, then the frame.
    void Prepare() {
        ShipCannotBeHit(rt());
        player->BeforeFrame();
    }
    void Step() {
        Prepare();
        session->Frame();
    }
};

constexpr int kMaxFrames = 60 * 60 * 3;

void BM_HeaviestFrame(benchmark::State& state) {
    // The rehearsal: the most enemies the run has on the field.
    int most = 0;
    {
        HeavyRun rehearsal;
        if (!rehearsal.session) {
            state.SkipWithError("no debug chooser");
            return;
        }
        for (int f = 0; f < kMaxFrames && !rehearsal.lost() && !rehearsal.over(); ++f) {
            rehearsal.Step();
            most = std::max(most, CountField(rehearsal.rt()).enemies);
        }
        if (rehearsal.lost()) {
            state.SkipWithError("the ship did not hold the waves off the ground line");
            return;
        }
    }
    const int fullAt = std::max(1, most * 6 / 10);

    HeavyRun run; // one runtime lives at a time
    Series ms, enemies, waves, shots, charged;
    int frames = 0;
    for (auto _ : state) {
        FieldCounts n = CountField(run.rt());
        while (n.enemies < fullAt && !run.lost() && !run.over() && frames < kMaxFrames) {
            run.Step();
            ++frames;
            n = CountField(run.rt());
        }
        if (n.enemies < fullAt) {
            state.SkipWithError(run.lost() ? "the run was lost at the ground line" : "the field was full for fewer frames than timed");
            return;
        }
        run.Prepare();
        const auto t0 = Clock::now();
        run.session->Frame();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
        state.SetIterationTime(s);
        ms.Add(s * 1000);
        enemies.Add(n.enemies);
        waves.Add(n.waves);
        shots.Add(n.shots);
        charged.Add(n.charged);
    }
    state.counters["median_ms"] = ms.Median();
    state.counters["worst_ms"] = ms.Max();
    state.counters["most_enemies"] = most;
    state.counters["enemies_min"] = enemies.Min();
    state.counters["enemies_median"] = enemies.Median();
    state.counters["waves_min"] = waves.Min();
    state.counters["waves_median"] = waves.Median();
    state.counters["shots_min"] = shots.Min();
    state.counters["shots_median"] = shots.Median();
    state.counters["charged_min"] = charged.Min();
    state.counters["charged_median"] = charged.Median();
}
BENCHMARK(BM_HeaviestFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
