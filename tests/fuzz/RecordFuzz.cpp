// libFuzzer entry one level up from the reader: bytes the reader accepts as
// one of the game's save records are put in that record's file of a fresh data
// folder, and the game itself starts on it (every save file loaded, the scene
// built), plays one frame, presses Play and plays one more. Values that read
// cleanly but are out of range must be caught as damaged records, never crash,
// overflow or hang the game. Built by tools/fuzz.sh records (CMake, clang).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/data/SaveRecords.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/nrbf/Nrbf.h"

namespace {

namespace fs = std::filesystem;

template <class R>
bool Accepted(std::span<const uint8_t> bytes) {
    R record{};
    return nf::nrbf::Decode(bytes, record).ok;
}

struct Target {
    const char* file;
    bool (*accepted)(std::span<const uint8_t>);
};

// The first byte picks the file; the rest are its bytes.
constexpr Target kTargets[] = {
    {"save_02.dat", &Accepted<nf::PlayerData>},
    {"player_data.dat", &Accepted<nf::PlayerData>},
    {"money_data.dat", &Accepted<nf::MoneyDataInFile>},
    {"GemsData.dat", &Accepted<nf::GemsDataInFile>},
    {"upgrades_data.dat", &Accepted<nf::UpgradesDataInFile>},
    {"upgrades_Ship_data.dat", &Accepted<nf::UpgradesShipInFile>},
};

const fs::path& DataDir() {
    static const fs::path dir = fs::temp_directory_path() / ("nf-record-fuzz-" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::Log::SetSink([](std::string_view) {});  // the game's notices are not findings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Target& target = kTargets[data[0] % std::size(kTargets)];
    std::span<const uint8_t> bytes(data + 1, size - 1);
    if (!target.accepted(bytes)) return 0;

    std::error_code ec;
    fs::remove_all(DataDir(), ec);
    fs::create_directories(DataDir());
    std::ofstream(DataDir() / target.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    nf::SessionConfig config;
    config.dataDir = DataDir();
    config.analytics = std::make_shared<nf::MemoryAnalytics>();
    nf::GameSession session(config);
    nf::AutoPlayer player(session, true, true);
    for (int frame = 0; frame < 3; ++frame) {
        player.BeforeFrame();
        session.Frame();
    }
    return 0;
}
