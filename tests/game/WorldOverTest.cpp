// Winning the last stage of a world on the real scene: the reward, the new
// ship, then the world-over panel, whose continue control leads into the next
// world with money, upgrades and ships started again (read back from disk).
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/World.h"
#include "game/data/SaveRecords.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

using test::ReadRecord;

using test::WriteRecord;

// Each test gets its own data directory and a full GameSession on top of it, so results can be
// checked both in the live singletons and in the files they leave behind. worldOvers counts how
// often World::OnWorldOver fires, which tells a single world change from none or a repeated one.
struct WorldOverTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;
    int worldOvers = 0;
    Subscription onWorldOver;

    // World 1, stage 5 (its last) with a bank and an upgrade from earlier stages.
    void SetUp() override {
        // Both records are written before the session is built, so that it starts from them
        // instead of from a new game.
        WriteRecord(data / "save_02.dat", PlayerData{5, 1});
        WriteRecord(data / "money_data.dat", MoneyDataInFile{5000});
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        onWorldOver = World::OnWorldOver.Add([this] { ++worldOvers; }); // the session's own event
        // The level is set on the live instance and then saved, so the 0 read back after the world
        // change proves a reset and not merely an untouched file.
        UpgradesSaveFiles::instance()->level_Upgrade_Power = 4;
        UpgradesSaveFiles::instance()->SaveData();
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    void TearDown() override {
        // The device system holds a plain pointer to this fixture's script, so it is cleared
        // before the fixture goes away.
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    // The first path segment names a scene root and the rest is looked up below it:
    // "/Canvas/WorldOver/Title" finds the root "Canvas", then "WorldOver/Title". The search for
    // the slash starts at 1 to skip the leading one. A path needs a segment after the root; an
    // unknown root gives null.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root ? root->Find(path.substr(slash + 1)) : nullptr;
    }
    // A panel counts as shown only when it is fully opaque and takes input, so one still fading
    // does not. The path must exist and carry a CanvasGroup: neither is checked here.
    bool Shown(const std::string& path) {
        CanvasGroup* g = Find(path)->GetComponent<CanvasGroup>();
        return g->alpha == 1 && g->interactable && g->blocksRaycasts;
    }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<UIText>()->text; }
    // The press is scheduled for the frame after the current count and the lift for the one after
    // that, so three frames carry the whole tap. The ASSERT leaves only this helper; the calling
    // test goes on.
    void Tap(const std::string& path) {
        GameObject* b = Find(path);
        ASSERT_NE(b, nullptr) << path;
        Vec3 p = b->position();
        script.Tap(static_cast<int>(rt().time.frameCount) + 1, 0, {p.x, p.y});
        session->RunFrames(3);
    }
    // Counts 60 frames to a second, plus one so that a truncated fraction never cuts the wait
    // short: 3 seconds are 181 frames.
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    // Reads the file anew at each call, so it shows what was saved and not what the game holds in
    // memory.
    PlayerData Progress() { return ReadRecord<PlayerData>(data / "save_02.dat"); }
};

TEST_F(WorldOverTest, TheLastStageWonShowsTheWorldOverPanelAndItsContinueLeadsIntoTheNextWorld) {
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    Money::instance()->AddMoneyDuringGame(1234);
    // The Ref turns false once its LevelController is gone, so it tells whether the old scene is
    // still loaded.
    Ref<LevelController> run = LevelController::instance();
    run->TriggerVictory();
    // The reward needs this time to come up before its continue button can be tapped.
    RunSeconds(2.3f);
    Tap("/RewardCanvas/CollectMoney/NextStage/ContinueButton");
    RunSeconds(3);
    // The next world starts its fleet again: no ship is announced, the world-over panel follows the reward.
    EXPECT_FALSE(Shown("/Canvas/NewShip"));
    EXPECT_FALSE(Shown("/RewardCanvas/CollectMoney"));
    ASSERT_TRUE(run) << "the panel waits for the player: the scene is not left yet";
    EXPECT_EQ(worldOvers, 1);
    ASSERT_TRUE(Shown("/Canvas/WorldOver"));
    EXPECT_EQ(Text("/Canvas/WorldOver/Title"), "WORLD 1 COMPLETE");
    EXPECT_EQ(Text("/Canvas/WorldOver/Sub"), "Coins, upgrades and ships start again");
    // The new world is stored as soon as it is announced: leaving the game here keeps it.
    EXPECT_EQ(Progress().currentWorld, 2);
    EXPECT_EQ(Progress().currentStage, 1);
    // Five more seconds rule out a panel that moves on by itself.
    RunSeconds(5);
    EXPECT_TRUE(run) << "still waiting";

    Tap("/Canvas/WorldOver/ContinueButton");
    EXPECT_FALSE(run) << "the scene of the new world was loaded";
    session->RunFrames(2);
    EXPECT_EQ(Loading::instance()->currentWorld, 2);
    EXPECT_EQ(Loading::instance()->currentStage, 1);
    // Neither the 5000 from the bank nor the 1234 earned in the run may survive, in memory or on
    // disk.
    EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 0u);
    EXPECT_EQ(ReadRecord<MoneyDataInFile>(data / "money_data.dat").moneyGeneral, 0u);
    UpgradesDataInFile u = ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat");
    EXPECT_EQ(u._level_Upgrade_Power, 0);
    EXPECT_EQ(u._level_Upgrade_Ship, 0) << "the ship evolved in world 1 is gone";
    for (const ShipData& d : ReadRecord<UpgradesShipInFile>(data / "upgrades_Ship_data.dat").shipDatas)
        EXPECT_EQ(d._level_Upgrade_Ship, 0) << "no ship of the old world is kept";
    EXPECT_EQ(Text("/Canvas/Menu/StageCard/World"), "World 2");
    // Entering the new world must not raise the event a second time.
    EXPECT_EQ(worldOvers, 1);
}

TEST_F(WorldOverTest, InTheBuyShipModeThePanelFollowsTheRewardItself) {
    // Set before Play, so the whole run and its victory happen in this mode.
    InGameSettings::Instance()->buyShipMode = true;
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    Money::instance()->AddMoneyDuringGame(50);
    Ref<LevelController> run = LevelController::instance();
    run->TriggerVictory();
    RunSeconds(2.3f);
    Tap("/RewardCanvas/CollectMoney/NextStage/ContinueButton");
    RunSeconds(3);
    ASSERT_TRUE(Shown("/Canvas/WorldOver"));
    EXPECT_FALSE(Shown("/RewardCanvas/CollectMoney")) << "the reward made way: it would cover the panel";
    Tap("/Canvas/WorldOver/ContinueButton");
    EXPECT_FALSE(run);
    EXPECT_EQ(Loading::instance()->currentWorld, 2);
}

TEST_F(WorldOverTest, AnEarlierStageGoesStraightOnWithoutThePanel) {
    // SetUp saved stage 5, so the stage is put back to 4 in memory: the next level is then stage 5
    // of the same world, and no world ends.
    Loading::instance()->currentStage = 4;
    Ref<LevelController> run = LevelController::instance();
    rt().FindObjectOfType<GameManager>()->GoToNextLevel();
    EXPECT_FALSE(run);
    EXPECT_EQ(worldOvers, 0);
    EXPECT_EQ(Progress().currentStage, 5);
    EXPECT_EQ(Progress().currentWorld, 1);
}

TEST_F(WorldOverTest, TheScriptedPlayerPressesTheWorldOverContinue) {
    AutoPlayer finger(*session, true, true);
    Ref<LevelController> firstRun;
    // The condition also drives the finger, as it is called for every frame. The limit of 3600
    // frames ends a run that gets stuck, and the checks below then fail.
    int frames = rt().RunUntil(
        [&] {
            finger.BeforeFrame();
            LevelController* lc = LevelController::instance();
            if (!firstRun && lc && lc->gameStarted) {
                firstRun = lc;
                Money::instance()->AddMoneyDuringGame(10);
                lc->TriggerVictory(); // the stage is won at once; the finger does the rest
            }
            // An empty firstRun alone would not do, since it is also empty before the first run
            // starts; the world and the finished run must agree with it.
            return firstRun.get() == nullptr && Loading::instance()->currentWorld == 2 && finger.runsFinished() == 1;
        },
        60 * 60);
    EXPECT_EQ(finger.runsFinished(), 1) << "after " << frames << " frames";
    EXPECT_EQ(worldOvers, 1);
    EXPECT_EQ(Loading::instance()->currentWorld, 2);
    EXPECT_EQ(Loading::instance()->currentStage, 1);
}

} // namespace
