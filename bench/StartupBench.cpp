// Launch of the real binary to its first frame, in the window and headless,
// and the peak memory of the game at its heaviest moment.
//
// Run under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" nf_bench --benchmark_filter=Startup
// BM_StartupToFirstFrame - one iteration starts app/numberfall (beside this
//   benchmark's folder in the build) on a fresh data folder with --frames 1
//   --screenshot, and times from the fork to the moment the screenshot of the
//   first drawn frame appears on disk (written before that frame is shown).
//   The process is then waited for; its peak resident memory is the counter
//   peak_rss_mib. Counters: median and worst milliseconds. A fresh folder
//   means the time includes creating the save files; the sound device is
//   opened only after the first frame, so neither its probing nor its memory
//   is in these figures.
// BM_StartupToFirstFrameHeadless - the same launch with --headless --frames 1,
//   timed to the line the game prints right after its first frame.
// BM_PeakMemoryHeaviestMoment - a fresh process of this benchmark binary plays
//   the heaviest moment on its own: headless (BM_HeaviestFrame: its rehearsal
//   and its timed run) or in the window (BM_RealFrame, which also holds the
//   raw-SDL floor's copies of the two atlases). The counter is its peak
//   resident memory.
// Peak memory is the child's own high-water mark (VmHWM), sampled while it
// runs: ru_maxrss would count the pages a forked child starts with, so it
// would report this benchmark's own memory whenever that is the larger.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Self() { return fs::read_symlink("/proc/self/exe"); }
fs::path Binary() { return Self().parent_path().parent_path() / "app" / "numberfall"; }

struct Launch {
    double firstFrameMs = -1;
    double peakRssMib = 0;
    int status = -1;
    std::string output; // what it printed on its standard output
};

// Whether a forked child has become the program of `cmdline`: between fork and
// exec it still has this benchmark's pages, and its high-water mark would be ours.
bool RunsAs(pid_t pid, const std::string& cmdline) {
    std::ifstream args("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
    return now == cmdline;
}

// The peak resident memory of a live process, in MiB (0 once it is gone).
double HighWaterMib(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) break;
    std::fclose(f);
    return kib / 1024.0;
}

// Starts `binary` with `args`, its standard output on a terminal so that every
// line arrives as it is printed. The first frame is when the file `watch`
// appears or, with `line` set, when the output shows that text.
Launch Run(const fs::path& binary, const std::vector<std::string>& args, const fs::path& watch,
           const std::string& line = {}) {
    Launch result;
    std::vector<char*> argv;
    std::string bin = binary.string();
    argv.push_back(bin.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string cmdline;
    for (char* a : argv)
        if (a) cmdline.append(a).push_back('\0');
    int out = -1, term = -1;
    if (openpty(&out, &term, nullptr, nullptr, nullptr) != 0) return result;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        dup2(term, STDOUT_FILENO);
        close(out);
        close(term);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(term);
    if (pid < 0) {
        close(out);
        return result;
    }
    fcntl(out, F_SETFL, O_NONBLOCK);
    char buf[4096];
    auto drain = [&] {
        for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) result.output.append(buf, static_cast<std::size_t>(n));
    };
    int status = 0;
    bool execed = false; // once true, the child is the program and its memory its own
    for (;;) {
        drain();
        if (result.firstFrameMs < 0 && ((!watch.empty() && fs::exists(watch)) ||
                                        (!line.empty() && result.output.find(line) != std::string::npos)))
            result.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        execed = execed || RunsAs(pid, cmdline);
        if (execed) result.peakRssMib = std::max(result.peakRssMib, HighWaterMib(pid));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    drain();
    close(out);
    result.status = status;
    return result;
}

// Ten launches on fresh data folders; in the window the first frame is its
// screenshot on disk, headless the line printed after it.
void Startup(benchmark::State& state, bool headless) {
    const fs::path dir = fs::temp_directory_path() / (headless ? "nf-startup-headless-bench" : "nf-startup-bench");
    std::vector<double> ms;
    double rss = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const fs::path shot = dir / "first.png";
        Launch l = headless ? Run(Binary(), {"--headless", "--data-dir", (dir / "data").string(), "--frames", "1"}, {},
                                  "numberfall: ran 1 frames headless")
                            : Run(Binary(), {"--data-dir", (dir / "data").string(), "--frames", "1", "--screenshot",
                                             shot.string()}, shot);
        if (l.status != 0 || l.firstFrameMs < 0) {
            state.SkipWithError(headless ? "the game did not run a first frame"
                                         : "the game did not show a first frame (is a display there?)");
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
void BM_StartupToFirstFrame(benchmark::State& state) { Startup(state, false); }
void BM_StartupToFirstFrameHeadless(benchmark::State& state) { Startup(state, true); }
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Arg 0: headless (BM_HeaviestFrame), 1: in the window (BM_RealFrame).
void BM_PeakMemoryHeaviestMoment(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const std::string name = window ? "BM_RealFrame" : "BM_HeaviestFrame";
    double rss = 0;
    for (auto _ : state) {
        Launch l = Run(Self(), {"--benchmark_filter=^" + name + "/"}, {});
        if (l.status != 0 || l.output.find(name) == std::string::npos ||
            l.output.find("ERROR OCCURRED") != std::string::npos) {
            state.SkipWithError(("the heaviest moment did not play" +
                                 std::string(window ? " (is a display there?)" : "")).c_str());
            break;
        }
        rss = std::max(rss, l.peakRssMib);
    }
    state.counters["peak_rss_mib"] = rss;
}
BENCHMARK(BM_PeakMemoryHeaviestMoment)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
