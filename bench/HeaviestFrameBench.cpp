// The cost of one headless frame of the game's update (input, logic, the
// physics step and its contacts, routines, the late systems; no drawing) at the
// heaviest moment of real play, with the ground line in place.
//
// The moment is HeavyRun's (bench/HeavyRun.h): stage 5 rebuilt as 48
// overlapping waves against the fleet's last ship, the scripted player pressing
// Play through the menu and playing; the ground line stays, and a lost run
// stops the benchmark with an error.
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

#include "bench/HeavyRun.h"

namespace {

using namespace nf;
using namespace nf::bench;
using Clock = std::chrono::steady_clock;

void BM_HeaviestFrame(benchmark::State& state) {
    const int most = HeavyRun::Rehearse();
    if (most < 0) {
        state.SkipWithError("the ship did not hold the waves off the ground line (or no debug chooser)");
        return;
    }
    const int fullAt = std::max(1, most * 6 / 10);

    HeavyRun run("nf-heaviest-frame-bench"); // after the rehearsal: one runtime lives at a time
    Series ms, enemies, waves, shots, charged;
    int frames = 0;
    for (auto _ : state) {
        FieldCounts n = CountField(run.rt());
        while (n.enemies < fullAt && !run.lost() && !run.over() && frames < HeavyRun::kMaxFrames) {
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
