// A progress file that reads cleanly but names progress no play reaches (a
// world below 1, a stage the world does not have) is damaged: it is kept aside
// and play starts at world 1, stage 1, on the real game with real files.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "TestSupport.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/WorldBuilder.h"
#include "game/data/SaveRecords.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void WriteProgress(const fs::path& file, int world, int stage) {
    std::vector<uint8_t> bytes = nrbf::Encode(PlayerData{stage, world});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

PlayerData ReadProgress(const fs::path& file) {
    PlayerData d;
    EXPECT_TRUE(nrbf::Decode(Bytes(file), d).ok) << file;
    return d;
}

std::vector<fs::path> Damaged(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save_02.dat.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

std::unique_ptr<GameSession> Launch(const fs::path& dir) {
    SessionConfig c;
    c.dataDir = dir;
    c.analytics = std::make_shared<MemoryAnalytics>();
    return std::make_unique<GameSession>(c);
}

TEST(ProgressRecord, ImpossibleProgressIsKeptAsideAndPlayStartsAtTheFirstStage) {
    // World 1 of the shipped content has stages 1 to 5.
    struct Case { int world, stage; };
    const Case impossible[] = {{0, 1}, {-4, 2}, {INT_MIN, 1}, {1, 0}, {1, 6}, {2, INT_MAX}, {1, INT_MIN}};
    for (const Case& c : impossible) {
        SCOPED_TRACE("world " + std::to_string(c.world) + ", stage " + std::to_string(c.stage));
        test::TempDir dir;
        WriteProgress(dir / "save_02.dat", c.world, c.stage);
        const std::vector<uint8_t> original = Bytes(dir / "save_02.dat");

        auto session = Launch(dir.path());
        EXPECT_EQ(Loading::instance()->currentWorld, 1);
        EXPECT_EQ(Loading::instance()->currentStage, 1);
        PlayerData fresh = ReadProgress(dir / "save_02.dat");
        EXPECT_EQ(fresh.currentWorld, 1);
        EXPECT_EQ(fresh.currentStage, 1);
        const auto kept = Damaged(dir.path());
        ASSERT_EQ(kept.size(), 1u) << "the record is kept aside like any damaged file";
        EXPECT_EQ(Bytes(kept.front()), original);

        // The game goes on: the ship of world 1 is there and a run starts and sends waves.
        session->RunFrames(2);
        Player* player = session->runtime().FindObjectOfType<Player>();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->currentShip);
        session->runtime().FindObjectOfType<PanelMenu>()->Play();
        session->RunFrames(60);
        EXPECT_TRUE(LevelController::instance()->gameStarted);
    }
}

TEST(ProgressRecord, PlayableProgressIsLoadedAsItIs) {
    struct Case { int world, stage; };
    const Case playable[] = {{1, 1}, {1, 5}, {2, 3}, {7, 1}, {INT_MAX, 1}};
    for (const Case& c : playable) {
        SCOPED_TRACE("world " + std::to_string(c.world) + ", stage " + std::to_string(c.stage));
        test::TempDir dir;
        WriteProgress(dir / "save_02.dat", c.world, c.stage);
        auto session = Launch(dir.path());
        EXPECT_EQ(Loading::instance()->currentWorld, c.world);
        EXPECT_EQ(Loading::instance()->currentStage, c.stage);
        EXPECT_TRUE(Damaged(dir.path()).empty());
    }
}

TEST(ProgressRecord, AnOldFormatFileWithAWorldBelowOneStartsAtWorldOne) {
    test::TempDir dir;
    WriteProgress(dir / "player_data.dat", INT_MIN, 9);
    auto session = Launch(dir.path());
    EXPECT_EQ(Loading::instance()->currentWorld, 1);
    EXPECT_EQ(Loading::instance()->currentStage, 1);
    EXPECT_FALSE(fs::exists(dir / "player_data.dat"));
    EXPECT_EQ(ReadProgress(dir / "save_02.dat").currentWorld, 1);
}

TEST(ProgressRecord, TheWorldChangeNeverOverflows) {
    test::TempDir dir;
    auto session = Launch(dir.path());
    GameManager* gm = session->runtime().FindObjectOfType<GameManager>();
    Loading& progress = *Loading::instance();
    // Container 1 gets two stages, so that which container a world picks shows.
    auto& containers = gm->worldBuilder->worldContainers;
    containers[1].worldStages.resize(3);

    // The largest world stays the largest one instead of wrapping to a negative number.
    progress.currentWorld = INT_MAX; // (INT_MAX - 1) mod 3 = 0: container 1
    progress.currentStage = 2;
    EXPECT_TRUE(gm->AdvanceProgress());
    EXPECT_EQ(progress.currentWorld, INT_MAX);
    EXPECT_EQ(progress.currentStage, 1);

    // The smallest world counts like any other: INT_MIN - 1 is a multiple of 3,
    // so it plays container 1, whose last stage is 2.
    progress.currentWorld = INT_MIN;
    progress.currentStage = 2;
    EXPECT_TRUE(gm->IsLastStageOfWorld());
    EXPECT_TRUE(gm->AdvanceProgress());
    EXPECT_EQ(progress.currentWorld, INT_MIN + 1);
    EXPECT_EQ(progress.currentStage, 1);
    EXPECT_EQ(ReadProgress(dir / "save_02.dat").currentWorld, INT_MIN + 1);
}

} // namespace
