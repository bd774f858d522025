// Soak: ten game hours of headless autoplay (run after run, scene reload after
// scene reload), as `numberfall --headless --autoplay` plays them, reporting
// resident memory. Counters: rss_after_1h_MB, rss_end_MB, and slope_MB_per_h,
// the least-squares growth per game hour from the end of the first hour on
// (it must stay under 0.1). One variant with the silent sound backend, one with
// the mixer on SDL's dummy audio driver. Each takes a minute or two.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/art/GameClips.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"

namespace nf {
namespace {

constexpr long kFramesPerHour = 60L * 60 * 60;
constexpr int kHours = 10;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Soak(benchmark::State& state, bool mixer) {
    std::unique_ptr<MixerAudio> device;
    if (mixer) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        device = MixerAudio::Open(44100, 512, &error);
        if (!device) {
            state.SkipWithError(("no SDL dummy audio: " + error).c_str());
            return;
        }
    }
    std::random_device rd;
    const auto data = std::filesystem::temp_directory_path() / ("nf-soak-" + std::to_string(rd()));
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        SessionConfig config;
        config.dataDir = data;
        GameSession session(config);
        if (device) {
            DeviceSystem::Get().audio = std::move(device);
            AddGameClips(*DeviceSystem::Get().audio);
        }
        AutoPlayer player(session, true, true);
        std::vector<std::pair<double, double>> samples; // (game hour, MB) every tenth of an hour from hour 1
        for (long frame = 1; frame <= kHours * kFramesPerHour; ++frame) {
            player.BeforeFrame();
            session.Frame();
            if (frame % (kFramesPerHour / 10) == 0 && frame >= kFramesPerHour)
                samples.push_back({double(frame) / double(kFramesPerHour), ResidentMegabytes()});
        }
        double n = double(samples.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (auto [x, y] : samples) {
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        state.counters["rss_after_1h_MB"] = samples.front().second;
        state.counters["rss_end_MB"] = samples.back().second;
        state.counters["slope_MB_per_h"] = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        state.counters["runs"] = player.runsFinished();
        if (mixer) {
            session.runtime().Shutdown(); // the scene's sources go before the device
            DeviceSystem::Get().audio = std::make_unique<NullAudio>();
        }
    }
    std::filesystem::remove_all(data);
}

void BM_SoakTenGameHours_SilentSound(benchmark::State& state) { Soak(state, false); }
void BM_SoakTenGameHours_MixerOnDummyDriver(benchmark::State& state) { Soak(state, true); }

BENCHMARK(BM_SoakTenGameHours_SilentSound)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SoakTenGameHours_MixerOnDummyDriver)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace nf
