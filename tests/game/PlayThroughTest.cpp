// Whole runs of the real game, headless, from the menu: the shipped content,
// the real scene and the scripted finger that --autoplay uses.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/core/World.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/enemies/Wave.h"
#include "game/data/SaveRecords.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;

namespace {

// Reads save_02.dat straight from the session's folder, so the tests judge what was really written
// and not the state held in memory. A failed decode is recorded without stopping, and the caller
// still gets whatever is in the record, so its own checks go on.
PlayerData ProgressOnDisk(const std::filesystem::path& dir) {
    std::ifstream in(dir / "save_02.dat", std::ios::binary);
    // The empty braces stand for the end-of-stream iterator, so the whole file is taken byte for
    // byte.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PlayerData d;
    EXPECT_TRUE(nrbf::Decode(bytes, d).ok);
    return d;
}

// Each test gets a new fixture and so its own folder, event list and session. Members are
// destroyed in reverse order: the session goes first, while the folder it saves to and the
// analytics it reports to still exist.
struct PlayThrough : ::testing::Test {
    test::TempDir dir;
    std::shared_ptr<MemoryAnalytics> analytics = std::make_shared<MemoryAnalytics>();
    std::unique_ptr<GameSession> session;
    void SetUp() override {
        SessionConfig c;
        // A fixed seed makes a failure repeatable; the determinism test below gives its second
        // session the same value.
        c.seed = 4;
        c.dataDir = dir.path();
        c.analytics = analytics;
        session = std::make_unique<GameSession>(c);
    }
    // Searches the events recorded so far without consuming them, so once true it stays true. That
    // lets it serve both as a stop condition and as a later check. Names are world and stage, as
    // in "1.1".
    bool Has(ProgressionStatus s, const std::string& name) const {
        for (auto& e : analytics->events)
            if (e.status == s && e.name == name) return true;
        return false;
    }
};

TEST_F(PlayThrough, StageOneIsWonAndTheNextStageIsSavedAfterTheVictoryPanel) {
    int wavesCleared = 0, bossesDown = 0;
    bool sentOverBeforeBoss = false, allSent = false;
    // The subscriptions are kept in locals declared after the counters they write to, so they are
    // dropped before those counters go away.
    auto w = BB_Spawner::OnWaveDestroyed.Add([&](BB_Spawner*) { ++wavesCleared; });
    auto s = Stage::OnStageSentOver.Add([&] { allSent = true; });
    auto d = Enemy::OnEnemyDestroyed.Add([&](Enemy* e) {
        if (e->enemyType == EnemyType::Boss) {
            ++bossesDown;
            // Copies the flag at the moment the boss dies. Checking allSent after the run would
            // say nothing of the order, since by then it could have been set later.
            sentOverBeforeBoss = allSent;
        }
    });
    AutoPlayer finger(*session, true, true);
    Runtime& rt = session->runtime();
    // The condition also drives the run: each evaluation lets the scripted finger act before it
    // looks at the state. The limit of 21600 frames is six minutes at 60 frames a second.
    int frames = rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            // Waiting for stage 2, and not just for the Complete event, carries the run through
            // the victory panel, so the file can be checked for the advance.
            return Loading::instance()->currentStage == 2;
        },
        60 * 60 * 6);
    EXPECT_TRUE(Has(ProgressionStatus::Start, "1.1"));
    ASSERT_TRUE(Has(ProgressionStatus::Complete, "1.1")) << "no victory in " << frames << " frames";
    EXPECT_FALSE(Has(ProgressionStatus::Fail, "1.1"));
    EXPECT_EQ(bossesDown, 1);
    EXPECT_TRUE(sentOverBeforeBoss) << "the boss comes down only after the last wave was sent";
    EXPECT_GE(wavesCleared, 6) << "the waves were destroyed";
    EXPECT_EQ(finger.runsFinished(), 1) << "moved on by the victory panel's continue control";
    PlayerData p = ProgressOnDisk(dir.path());
    EXPECT_EQ(p.currentWorld, 1);
    EXPECT_EQ(p.currentStage, 2);
}

// Runs in two phases with two scripted players: the first only brings about the defeat, the second
// only deals with what follows it.
TEST_F(PlayThrough, AnEnemyGettingThroughLosesTheRunAndLeavesProgressAlone) {
    // Play is pressed but the finger never touches the field: the first row reaches the ground.
    AutoPlayer play(*session, true, false);
    Runtime& rt = session->runtime();
    rt.RunUntil(
        [&] {
            play.BeforeFrame();
            return Has(ProgressionStatus::Fail, "1.1");
        },
        60 * 60 * 3);
    ASSERT_TRUE(Has(ProgressionStatus::Fail, "1.1"));
    EXPECT_FALSE(Has(ProgressionStatus::Complete, "1.1"));
    // The defeat panel's control replays the same stage.
    AutoPlayer finger(*session, false, true);
    rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            // The finished run alone is not enough: the replay loads the scene again, and the
            // checks must wait until that load is no longer pending.
            return finger.runsFinished() == 1 && !rt.sceneLoadPending();
        },
        60 * 30);
    rt.RunFrames(5);
    EXPECT_EQ(finger.runsFinished(), 1);
    EXPECT_EQ(Loading::instance()->currentStage, 1);
    PlayerData p = ProgressOnDisk(dir.path());
    EXPECT_EQ(p.currentWorld, 1);
    EXPECT_EQ(p.currentStage, 1);
    int fails = 0;
    // Has would be satisfied by one or many failures, so the events are counted here; each
    // comparison adds 0 or 1.
    for (auto& e : analytics->events) fails += e.status == ProgressionStatus::Fail;
    EXPECT_EQ(fails, 1) << "a run ends once";
}

TEST_F(PlayThrough, TheSameSeedAndInputGiveTheSameRun) {
    // Builds its own scripted player so that both runs begin with a finger in the same starting
    // state, then plays 2400 frames, which is 40 seconds.
    auto fingerprint = [](GameSession& s) {
        AutoPlayer finger(s, true, true);
        for (int i = 0; i < 60 * 40; ++i) {
            finger.BeforeFrame();
            s.Frame();
        }
        double sum = 0;
        // Folds health and height of the enemies into one number. Adding doubles depends on the
        // order, so the two runs must also list their enemies in the same order.
        for (Enemy* e : s.runtime().FindObjectsOfType<Enemy>()) sum += e->Health + e->transform()->position().y;
        return sum;
    };
    double first = fingerprint(*session);
    // The first session must be gone before the next is built, because game state is reached
    // through shared instances such as Loading::instance().
    session.reset();
    // A separate folder keeps the second run from starting with the progress and money that the
    // first one saved.
    test::TempDir other;
    SessionConfig c;
    c.seed = 4;
    c.dataDir = other.path();
    c.analytics = std::make_shared<MemoryAnalytics>();
    session = std::make_unique<GameSession>(c);
    // The comparison is exact on purpose: a tolerance would hide a small drift between the runs.
    EXPECT_EQ(fingerprint(*session), first);
}

TEST_F(PlayThrough, TheScriptedPlayerShopsWinsWorldOneAndGoesThroughTheWorldOverPanelIntoWorldTwo) {
    int purchases = 0, worldOvers = 0, defeats = 0;
    std::uint64_t bankAtWorldOver = 0;
    auto buy = Money::OnBuyingStuff.Add([&](std::uint64_t) { ++purchases; });
    auto over = World::OnWorldOver.Add([&] {
        ++worldOvers;
        // The bank has to be read inside the event, since the new world starts with no coins and a
        // later look would find 0.
        bankAtWorldOver = MoneySaveFile::instance()->moneyGeneral;
    });
    auto lost = LevelController::OnDefeat.Add([&] { ++defeats; });
    AutoPlayer finger(*session, true, true);
    Runtime& rt = session->runtime();
    // Until the first run of world 2 has started.
    int frames = rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            // Stops at the start event of the new world, so the checks below see the state after
            // the reset and before much of a run has been played. The limit is 72000 frames, or 20
            // minutes.
            return Has(ProgressionStatus::Start, "2.1");
        },
        60 * 60 * 20);
    for (int stage = 1; stage <= 5; ++stage)
        EXPECT_TRUE(Has(ProgressionStatus::Complete, "1." + std::to_string(stage))) << "stage 1." << stage;
    ASSERT_TRUE(Has(ProgressionStatus::Start, "2.1")) << "not in world 2 after " << frames << " frames";
    EXPECT_GT(purchases, 20) << "the shop was used between stages";
    EXPECT_EQ(worldOvers, 1) << "the world-over panel told of the new world once";
    EXPECT_EQ(defeats, 0) << "a player who spends well wins every stage of world 1";
    EXPECT_GT(bankAtWorldOver, 0u) << "the last reward was banked before the world changed";
    // The new world starts from nothing: no coins, the first ship, its weapon locked.
    EXPECT_EQ(MoneySaveFile::instance()->moneyGeneral, 0u);
    EXPECT_EQ(UpgradesSaveFiles::instance()->level_Upgrade_Ship, 0);
    EXPECT_FALSE(UpgradesSaveFiles::instance()->unlock);
    PlayerData p = ProgressOnDisk(dir.path());
    EXPECT_EQ(p.currentWorld, 2);
    EXPECT_EQ(p.currentStage, 1);
}

TEST_F(PlayThrough, AWorldThreeStagePlaysItsOwnPathWavesWithItsStagesHealth) {
    // World 3, stage 2 lists three path waves whose clones carry 6 x 2 x 100 points.
    Loading::instance()->currentWorld = 3;
    // Choosing the stage in Loading before Play is pressed spares the test from winning two worlds
    // first.
    Loading::instance()->currentStage = 2;
    AutoPlayer finger(*session, true, true);
    Runtime& rt = session->runtime();
    rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            return LevelController::instance()->gameStarted;
        },
        60 * 10);
    std::vector<Wave*> waves = rt.FindObjectsOfType<Wave>();
    // The search also returns the templates that waves are cloned from; left in, they would spoil
    // the count of three.
    std::erase_if(waves, [](Wave* w) { return w->gameObject()->isTemplate(); });
    ASSERT_EQ(waves.size(), 3u);
    for (Wave* w : waves) EXPECT_EQ(w->enemiesHealth, 1200) << w->gameObject()->name;
    // The first of them (6 s into the run) sends clones with that health.
    bool pathEnemySeen = false;
    rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            for (Wave* w : rt.FindObjectsOfType<Wave>())
                for (auto& e : w->allEnemiesInstantiated)
                    if (Enemy* enemy = e.get(); enemy && enemy->Health == 1200) pathEnemySeen = true;
            return pathEnemySeen;
        },
        60 * 12);
    EXPECT_TRUE(pathEnemySeen);
}

} // namespace
