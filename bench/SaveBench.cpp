// Writing and reading each save file: in memory (format only), and on disk
// with and without flushing to the device. The files live in a fresh folder
// under the system's temporary folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "game/data/SaveRecords.h"
#include "platform/nrbf/SaveFile.h"

namespace {

using namespace nf;

// Times four operations on five save record types: encoding, decoding, saving to disk and loading
// from disk. Sample supplies the fixed contents of each record, and PathOf gives its file a place
// in the folder that BenchDir makes on first use and then returns unchanged. The disk benchmarks
// prepare their file before the timed loop, so that work stays out of the figures. The macro at
// the end registers the whole set for one record type.
const std::string& BenchDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nf_save_bench_XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        return std::string(made ? made : ".");
    }();
    return dir;
}

struct BenchDirCleanup {
    ~BenchDirCleanup() {
        std::error_code ec;
        std::filesystem::remove_all(BenchDir(), ec);
    }
} cleanup;

// Declared without a body: a record type with no specialization below fails at link time instead
// of being measured with empty data.
template <class R>
R Sample();
template <>
PlayerData Sample() { return {12, 3}; }
template <>
MoneyDataInFile Sample() { return {123456789012345u}; }
template <>
GemsDataInFile Sample() { return {42}; }
template <>
UpgradesDataInFile Sample() { return {5, 4, 3, 2, 1, 0, true, false}; }
template <>
UpgradesShipInFile Sample() {
    UpgradesShipInFile r;
    // Five ships with differing values: i = 0 gives {1, 2, 3, 0, 4, 2, true, true}, i = 1 gives
    // {2, 3, 4, 1, 4, 2, false, true}.
    for (int i = 0; i < 5; ++i) r.shipDatas.push_back({i + 1, i + 2, i + 3, i, 4, 2, i % 2 == 0, true});
    return r;
}

template <class R>
std::string PathOf() {
    return BenchDir() + "/" + R::Class().name + ".dat";
}

template <class R>
void Encode(benchmark::State& state) {
    R record = Sample<R>();
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Encode(record));
}

template <class R>
void Decode(benchmark::State& state) {
    std::vector<uint8_t> bytes = nrbf::Encode(Sample<R>());
    for (auto _ : state) {
        // Fresh for each pass, so no decode starts from a record already filled.
        R record;
        benchmark::DoNotOptimize(nrbf::Decode(bytes, record).ok);
    }
}

// Arg 1: flush to disk (fsync file and folder), 0: leave it to the OS.
template <class R>
void SaveFile(benchmark::State& state) {
    std::string path = PathOf<R>();
    R record = Sample<R>();
    nrbf::LoadOrCreate<R>(path, record);
    nrbf::SaveFileOptions options;
    options.flushToDisk = state.range(0) != 0;
    for (auto _ : state)
        if (!nrbf::Save(path, record, options)) state.SkipWithError("save failed");
}

template <class R>
void LoadFile(benchmark::State& state) {
    std::string path = PathOf<R>();
    R record = Sample<R>();
    nrbf::LoadOrCreate<R>(path, record);
    // Puts the sample in the file whatever the call above left there, so each timed load reads
    // known contents.
    nrbf::Save(path, Sample<R>());
    for (auto _ : state) {
        R loaded;
        // Only Loaded counts; any other outcome would time something other than reading the saved
        // file.
        if (nrbf::LoadOrCreate<R>(path, loaded).outcome != nrbf::LoadOutcome::Loaded) state.SkipWithError("load failed");
    }
}

// Five runs per record type, as SaveFile runs with flush 0 and 1. The disk ones use real time
// because CPU time leaves out waiting for the device.
#define NF_SAVE_BENCH(R)                                                       \
    BENCHMARK_TEMPLATE(Encode, R);                                             \
    BENCHMARK_TEMPLATE(Decode, R);                                             \
    BENCHMARK_TEMPLATE(SaveFile, R)->ArgName("flush")->Arg(0)->Arg(1)->UseRealTime(); \
    BENCHMARK_TEMPLATE(LoadFile, R)->UseRealTime()

NF_SAVE_BENCH(PlayerData);
NF_SAVE_BENCH(MoneyDataInFile);
NF_SAVE_BENCH(GemsDataInFile);
NF_SAVE_BENCH(UpgradesDataInFile);
NF_SAVE_BENCH(UpgradesShipInFile);

}  // namespace
