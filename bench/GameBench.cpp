// A whole run of the real game, headless: stage 1 of world 1 from Play to
// victory with the scripted finger, wall time against game time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"

using namespace nf;

namespace {

void BM_StageOneFromPlayToVictory(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "nf-game-bench";
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        // The wipe and the loading stay off the benchmark's clock; an empty folder and a fixed
        // seed give each iteration the same start.
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        SessionConfig c;
        c.dataDir = dir;
        c.seed = 4;
        c.analytics = std::make_shared<MemoryAnalytics>();
        auto session = std::make_unique<GameSession>(c);
        AutoPlayer finger(*session, true, true);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        double start = session->runtime().time.time;
        // The predicate does two jobs: it feeds the finger its input, then reports whether a
        // victory has been counted. The limit of 21,600 frames is six minutes at 60 frames a
        // second, and ends a run that is never won.
        session->runtime().RunUntil(
            [&] {
                finger.BeforeFrame();
                return finger.victories() > 0;
            },
            60 * 60 * 6);
        // Added up apart from the benchmark's own timer, because the speed ratio below needs wall
        // time and game time over the same stretch.
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += session->runtime().time.time - start;
        if (finger.victories() == 0) {
            state.SkipWithError("stage 1 was not won within six minutes of game time");
            break;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    // A ratio of totals, not a mean of ratios: 300 game seconds played in 2 wall seconds give 150.
    // Without any wall time it reports 0 rather than dividing by zero.
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StageOneFromPlayToVictory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
