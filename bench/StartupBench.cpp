// Launch of the real binary to its first window frame, and its peak memory.
//
// Run under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" nf_bench --benchmark_filter=Startup
// BM_StartupToFirstFrame - one iteration starts app/numberfall (beside this
//   benchmark's folder in the build) on a fresh data folder with --frames 1
//   --screenshot, and times from the fork to the moment the screenshot of the
//   first drawn frame appears on disk (written before that frame is shown).
//   The process is then waited for; its peak resident memory (ru_maxrss) is
//   the counter peak_rss_mib. Counters: median and worst milliseconds.
// BM_PeakMemoryHeavyPlay - the binary plays ten seconds of its own demo
//   (--autoplay --frames 600): the counter is the peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Binary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "numberfall"; }

struct Launch {
    double firstFrameMs = -1;
    double peakRssMib = 0;
    int status = -1;
};

// Starts the game with `args`; when `watch` is set, notes when that file appears.
Launch Run(const std::vector<std::string>& args, const fs::path& watch) {
    Launch result;
    std::vector<char*> argv;
    std::string bin = Binary().string();
    argv.push_back(bin.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return result;
    int status = 0;
    rusage usage{};
    for (;;) {
        if (!watch.empty() && result.firstFrameMs < 0 && fs::exists(watch))
            result.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    result.status = status;
    result.peakRssMib = usage.ru_maxrss / 1024.0;
    return result;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "nf-startup-bench";
    std::vector<double> ms;
    double rss = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const fs::path shot = dir / "first.png";
        Launch l = Run({"--data-dir", (dir / "data").string(), "--frames", "1", "--screenshot", shot.string()}, shot);
        if (l.status != 0 || l.firstFrameMs < 0) {
            state.SkipWithError("the game did not show a first frame (is a display there?)");
            break;
        }
        ms.push_back(l.firstFrameMs);
        rss = std::max(rss, l.peakRssMib);
        state.SetIterationTime(l.firstFrameMs / 1000.0);
    }
    fs::remove_all(dir);
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["peak_rss_mib"] = rss;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeakMemoryHeavyPlay(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "nf-memory-bench";
    double rss = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Launch l = Run({"--data-dir", dir.string(), "--autoplay", "--frames", "600"}, {});
        if (l.status != 0) {
            state.SkipWithError("the game did not run (is a display there?)");
            break;
        }
        rss = std::max(rss, l.peakRssMib);
    }
    fs::remove_all(dir);
    state.counters["peak_rss_mib"] = rss;
}
BENCHMARK(BM_PeakMemoryHeavyPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
