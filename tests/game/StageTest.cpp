// Worlds and stages: the world builder, the stage's wave routine (levels,
// spawn line, pauses, events, the end of a run) and the spawner bookkeeping.
// Spawners here only record how the stage drove them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/core/World.h"
#include "game/core/WorldBuilder.h"
#include "game/data/Prefabs.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ground.h"
#include "game/player/Player.h"
#include "game/spawning/BB_Spawner.h"
#include "game/spawning/Spawner_Enemy_Basic.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"

using namespace nf;

namespace {

// A snapshot taken at the moment a wave starts. Level, place, name and time are copied, so later
// changes to the spawner do not alter the record; parent is only compared with the world's object.
struct Sent {
    int level;
    Vec3 position;
    std::string name;
    GameObject* parent;
    double time;
    SpawnerType type;
};

// Records the stage's calls instead of sending enemies.
struct StageRecordingSpawner : Behaviour<StageRecordingSpawner, BB_Spawner> {
    // Static because the loader creates these spawners and the test has no chance to hand each one
    // a target. The fixture points it at its own list and clears it at the end; while it is null,
    // StartWave records nothing.
    static inline std::vector<Sent>* sink = nullptr;
    // No enemies are made and isAllWaveSent is not touched, so these waves do not end by
    // themselves. A test that needs an ended wave raises OnWaveDestroyed itself.
    void StartWave() override {
        if (sink)
            sink->push_back({waveLevel, gameObject()->position(), gameObject()->name, gameObject()->parent(),
                             rt().time.time, spawnerType});
    }
};

// The fixture keeps what the stage announced in plain lists and counters, filled by the
// subscriptions made in Launch. No session exists until a test calls Launch, and a test may call
// it once per case.
struct StageTest : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<GameSession> session;
    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> spawning; // OnSpawningWave
    std::vector<int> sentOver;                 // OnWaveSentOver
    std::vector<double> waitAfter;             // the stage's pause, read as each wave is announced
    int stageSentOver = 0;
    int worldStarting = 0;
    std::vector<std::string> log;
    std::vector<Subscription> subs;

    // Both hooks are static and point into this fixture, so they are set anew for each test and
    // removed again in TearDown.
    void SetUp() override {
        StageRecordingSpawner::sink = &sent;
        Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // Subscriptions and session go before the two hooks are cleared, so whatever the shutdown logs
    // or starts still finds this fixture's lists.
    void TearDown() override {
        subs.clear();
        session.reset();
        StageRecordingSpawner::sink = nullptr;
        Log::SetSink(nullptr);
    }

    // Drops the old subscriptions and session before emptying the records, so nothing from an
    // earlier run can slip into the new ones. The log is not emptied here. Tests change the game
    // settings after this call and before StartGame.
    void Launch(int worldNumber = 1, int stageNumber = 1) {
        subs.clear();
        session.reset();
        sent.clear();
        spawning.clear();
        sentOver.clear();
        waitAfter.clear();
        stageSentOver = worldStarting = 0;
        SessionConfig c;
        c.dataDir = dir.path();
        c.assetsDir = test::Fixture("stages");
        c.analytics = std::make_shared<MemoryAnalytics>();
        c.forceLog = true;
        // The recording spawner is registered under the name "RecordingSpawner", with the two
        // fields that the stage tests look at.
        c.registerComponents = [] {
            PrefabLoader::Register<StageRecordingSpawner>("RecordingSpawner", [](StageRecordingSpawner& s, FieldReader& r) {
                r.get("spawnerType", s.spawnerType);
                r.get("waveDuration", s.waveDuration);
            });
        };
        session = std::make_unique<GameSession>(c);
        // World and stage must be chosen before StartGame, because the first wave is already sent
        // inside that call.
        Loading::instance()->currentWorld = worldNumber;
        Loading::instance()->currentStage = stageNumber;
        subs.push_back(Stage::OnSpawningWave.Add([this](int i, int n) { spawning.emplace_back(i, n); }));
        // Both lists grow together, so waitAfter[i] is the pause that belongs to the wave in
        // sentOver[i].
        subs.push_back(Stage::OnWaveSentOver.Add([this](int i) {
            sentOver.push_back(i);
            waitAfter.push_back(stage()->timeToWaitBeforeNextWave);
        }));
        subs.push_back(Stage::OnStageSentOver.Add([this] { ++stageSentOver; }));
        subs.push_back(World::OnStartingGame.Add([this](World*) { ++worldStarting; }));
    }
    InGameSettings& settings() { return *InGameSettings::Instance(); }
    LevelController& lc() { return *LevelController::instance(); }
    World* world() { return session->runtime().FindObjectOfType<World>(); }
    Stage* stage() { return session->runtime().FindObjectOfType<Stage>(); }
    // The extra frame covers the fraction lost in the cast and a wait that ends just past a frame:
    // 8.5 seconds run 511 frames.
    void RunSeconds(double s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (auto& s : sent) out.push_back(s.level);
        return out;
    }
    // A line counts only if it matches as a whole, colour tags included.
    int LogCount(const std::string& line) const {
        int n = 0;
        for (auto& l : log) n += l == line;
        return n;
    }
};

TEST_F(StageTest, WaveLevelsStepAndSpawnLine) {
    struct Case {
        const char* what;
        bool video;
        bool forceStart;
        bool forceExact;
        std::vector<int> levels;
        float height;
    };
    // Without a forced level the waves start at 0 and go up by one, or by three in video mode,
    // which also lowers the spawn line from 18 to 17. A forced start shifts the whole sequence,
    // while a forced exact level flattens it.
    const Case cases[] = {
        {"plain", false, false, false, {0, 1, 2, 3, 4}, 18},
        {"video mode, step 3", true, false, false, {0, 3, 6, 9, 12}, 17},
        {"forced start 10", false, true, false, {10, 11, 12, 13, 14}, 18},
        {"forced exact 7 beats forced start", false, true, true, {7, 7, 7, 7, 7}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launch();
        // Each case writes all the flags, including the false ones, so no case depends on what an
        // earlier one left behind.
        settings().videoMode = c.video;
        settings().forceWaveStartLevel = c.forceStart;
        settings().forced_Wave_Start_Level = 10;
        settings().forceWaveExactLevel = c.forceExact;
        settings().forced_Wave_Exact_Level = 7;
        lc().StartGame();
        ASSERT_EQ(sent.size(), 1u) << "the first wave leaves during the start of the run";
        // After 8.5 seconds all five waves have left, but the pause after the boss wave is still
        // running. The further six seconds let it finish.
        RunSeconds(8.5);
        EXPECT_EQ(Levels(), c.levels);
        EXPECT_EQ(stageSentOver, 0) << "announced only after the boss wave's own pause";
        RunSeconds(6);
        ASSERT_EQ(sent.size(), 5u);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].position, (Vec3{0, c.height, 0}));
            EXPECT_EQ(sent[i].parent, world()->gameObject());
            // The wave's index and the prefab's clone name are joined. The last of the five is the
            // boss wave.
            EXPECT_EQ(sent[i].name, "Wave " + std::to_string(i) + (i < 4 ? " - RecSimp(Clone)" : " - RecBoss(Clone)"));
        }
        EXPECT_EQ(spawning, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}));
        EXPECT_EQ(sentOver, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(stageSentOver, 1);
        // The recording spawners are never reported as ended, so all five are still in the stage's
        // list.
        EXPECT_EQ(stage()->stageSpawnersInstantiated.size(), 5u);
        EXPECT_EQ(stage()->wavesLeftToSend(), 0);
    }
}

TEST_F(StageTest, CircularAndMoveStopWavesPauseByLevelTheOthersByDuration) {
    // Circ_01, Movstop_01, Simp_01, each with waveDuration 6 and timeBeforeNextWave 2.
    struct Case {
        int level;
        float circ, movstop, simp;
    };
    // For the first two kinds the pause is the level's duration plus 2: 3 + 2 at level 0, 4.5 + 2
    // at level 11 and 6 + 2 at level 21. Simp_01 waits its full 6 + 2 = 8 seconds at any of these
    // levels.
    for (const Case& c : {Case{0, 5, 5, 8}, Case{11, 6.5f, 6.5f, 8}, Case{21, 8, 8, 8}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Launch(1, 2);
        // With a forced exact level all the waves of the run share one level, so the three pauses
        // can be compared directly.
        settings().forceWaveExactLevel = true;
        settings().forced_Wave_Exact_Level = c.level;
        lc().StartGame();
        // The sum of the three pauses brings the run to the fourth wave, and half a second is
        // added to be clearly past it.
        RunSeconds(c.circ + c.movstop + c.simp + 0.5);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(waitAfter[0], c.circ);
        EXPECT_EQ(waitAfter[1], c.movstop);
        EXPECT_EQ(waitAfter[2], c.simp);
        const double frame = 1.0 / 60 + 1e-6;
        // The announced pause was checked above; here the real gap between two waves has to match
        // it. Lateness of up to a frame is fine, while the last check allows almost no earliness.
        EXPECT_NEAR(sent[1].time - sent[0].time, c.circ, frame);
        EXPECT_NEAR(sent[2].time - sent[1].time, c.movstop, frame);
        EXPECT_NEAR(sent[3].time - sent[2].time, c.simp, frame);
        EXPECT_GE(sent[1].time - sent[0].time, c.circ - 1e-4) << "never before the pause is over";
    }
}

TEST_F(StageTest, NoWaveLeavesAfterTheRunEnds) {
    enum class End { Victory, Defeat, Stop };
    for (End end : {End::Victory, End::Defeat, End::Stop}) {
        SCOPED_TRACE(static_cast<int>(end));
        Launch();
        lc().StartGame();
        // Two waves are out and the routine is waiting to send the third, so the end of the run
        // falls in the middle of a pause.
        RunSeconds(2.5);
        ASSERT_EQ(sent.size(), 2u);
        // Lines from the start of the run are dropped, leaving only what the end of the run logs.
        log.clear();
        if (end == End::Victory) lc().TriggerVictory();
        if (end == End::Defeat) lc().TriggerDefeat();
        if (end == End::Stop) lc().StopGame();
        // Twenty seconds are more than an undisturbed run of this stage needs, so a wave that was
        // only delayed would show up.
        RunSeconds(20);
        EXPECT_EQ(sent.size(), 2u);
        // The routine leaves without announcing that the stage has been sent, and logs its stop
        // exactly once. Only StopGame also clears the waves; victory and defeat do not log that
        // step.
        EXPECT_EQ(stageSentOver, 0);
        EXPECT_EQ(LogCount("<color=blue>Stop Wave, Game Over</color>"), 1);
        EXPECT_EQ(LogCount("Destroy all Wave"), end == End::Stop ? 1 : 0);
    }
}

TEST_F(StageTest, WorldsCycleThroughContainersAndStageOneIsTheSecondEntry) {
    struct Case {
        int world, stage;
        int container;
        SpawnerType firstWave;
    };
    // Container 1: entry 1 starts with Simp_01, entry 2 with Circ_01; container 2: entry 1 with Tiny_01.
    // Entry 0 of every list holds a boss wave that must never be sent.
    const Case cases[] = {{1, 1, 1, SpawnerType::Simp_01}, {2, 1, 2, SpawnerType::Tiny_01},
                          {3, 1, 1, SpawnerType::Simp_01}, {4, 1, 2, SpawnerType::Tiny_01},
                          {1, 2, 1, SpawnerType::Circ_01}};
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " stage " + std::to_string(c.stage));
        Launch(c.world, c.stage);
        lc().StartGame();
        // This must stop the case on failure, because the next line reads the first record.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, c.firstWave);
        ASSERT_NE(world(), nullptr);
        EXPECT_EQ(world()->currentWorldNumber, c.container);
        EXPECT_EQ(world()->currentStage, c.stage);
        EXPECT_EQ(world()->GetNumberOfStages(), 1);
        Stage* s = stage();
        EXPECT_EQ(s->gameObject()->name, "STAGE " + std::to_string(c.stage));
        EXPECT_EQ(s->gameObject()->parent(), world()->gameObject());
        EXPECT_EQ(s->currentStageNumber, c.stage);
        EXPECT_EQ(s->currentWorld.get(), world());
        EXPECT_EQ(worldStarting, 1) << "the world joins the start of the run once, from the builder";
    }
}

TEST_F(StageTest, EndedSpawnersLeaveOnlyOnceEveryWaveIsSent) {
    Launch();
    int stageOver = 0;
    Stage* over = nullptr;
    Subscription s = Stage::OnStageOver.Add([&](Stage* st) {
        ++stageOver;
        over = st;
    });
    lc().StartGame();
    RunSeconds(2.5);
    ASSERT_EQ(stage()->stageSpawnersInstantiated.size(), 2u);
    // The recording spawners do not end on their own, so the test raises the event in their place.
    BB_Spawner* first = stage()->stageSpawnersInstantiated[0].get();
    BB_Spawner::OnWaveDestroyed.Raise(first);
    // The event is not remembered for later: the same spawner stays listed and active, and goes
    // only when the event is raised for it again after the last wave has been sent.
    EXPECT_EQ(stage()->stageSpawnersInstantiated.size(), 2u) << "waves remain to be sent";
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(stageOver, 0);

    RunSeconds(10);
    ASSERT_EQ(stage()->wavesLeftToSend(), 0);
    // A copy, because the stage shortens its own list with each event while the test walks through
    // all five.
    std::vector<Ref<BB_Spawner>> all = stage()->stageSpawnersInstantiated;
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        BB_Spawner::OnWaveDestroyed.Raise(all[i].get());
        // An ended spawner is switched off and taken from the list, but its object can still be
        // read through the copied reference.
        EXPECT_FALSE(all[i]->gameObject()->activeSelf());
        EXPECT_EQ(stage()->stageSpawnersInstantiated.size(), all.size() - i - 1);
        // OnStageOver comes with the last of the five and not before, and comes once.
        EXPECT_EQ(stageOver, i + 1 == all.size() ? 1 : 0);
    }
    EXPECT_EQ(over, stage());
}

TEST_F(StageTest, CheatStartWaveSkipsTheFirstWaves) {
    Launch();
    settings().cheatStartWave = true;
    settings().cheatStartWaveIndex = 2;
    lc().StartGame();
    RunSeconds(11);
    // Waves 0 and 1 are left out, but the levels still follow the wave's index and start at 2
    // instead of 0.
    EXPECT_EQ(Levels(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(sentOver, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(stageSentOver, 1);

    Launch();
    settings().cheatStartWave = true;
    settings().cheatStartWaveIndex = 5; // beyond the last wave
    lc().StartGame();
    EXPECT_TRUE(sent.empty());
    // The stage has waves 0 to 4, so index 5 leaves nothing to send. The announcement arrives
    // inside StartGame, before any frame has run.
    EXPECT_EQ(stageSentOver, 1) << "announced at once";
}

// The shipped content, world 1 stage 1, with nobody at the controls and no ship
// in the way: the waves leave on time and the first enemy down loses the run.
TEST(RealStage, WavesLeaveOnTimeAndTheFirstEnemyDownLosesTheRun) {
    // No assetsDir is set for this session, unlike in the fixtures, so it loads the shipped
    // content.
    test::TempDir dir;
    auto analytics = std::make_shared<MemoryAnalytics>();
    SessionConfig c;
    c.dataDir = dir.path();
    c.analytics = analytics;
    GameSession session(c);
    Runtime& rt = session.runtime();
    Log::SetSink([](std::string_view) {});
    // With the ship inactive nothing shoots the enemies or meets them on the way down, so the
    // lowest one can only sink.
    if (Player* p = rt.FindObjectOfType<Player>()) p->gameObject()->SetActive(false);

    // Keeps the spawner by reference, so its level, type and count can be checked after the run is
    // over.
    struct Left {
        int index;
        double time;
        Ref<BB_Spawner> spawner;
    };
    std::vector<Left> left;
    Subscription sub = Stage::OnSpawningWave.Add([&](int i, int) {
        // The handler relies on the new spawner already being the last in the stage's list when
        // OnSpawningWave is raised.
        left.push_back({i, rt.time.time, rt.FindObjectOfType<Stage>()->stageSpawnersInstantiated.back()});
    });
    int defeats = 0;
    float lowestAtDefeat = 0;
    // Returns 1e9 when no living enemy has a collider, which the descent check below treats as
    // "nothing to compare".
    auto lowestEnemyBottom = [&] {
        float lowest = 1e9f;
        for (Enemy* e : rt.FindObjectsOfType<Enemy>())
            if (!e->isDestroyed)
                if (auto* col = e->GetComponent<Collider2D>()) lowest = std::min(lowest, col->bounds().min.y);
        return lowest;
    };
    Subscription d = LevelController::OnDefeat.Add([&] {
        ++defeats;
        // Measured inside the defeat event, where the enemy that caused it is still in place, and
        // not after the frame has finished.
        lowestAtDefeat = lowestEnemyBottom();
    });

    // Both lists are read at index 1, in line with the cycle test, where stage 1 is the second
    // entry.
    const StageSpawnerSO& stage = *rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[1];
    const float groundTop = rt.FindObjectOfType<Ground>()->GetComponent<Collider2D>()->bounds().max.y;
    LevelController& lc = *LevelController::instance();
    // Read before StartGame, because the first wave leaves during that call and must match this
    // time.
    const double start = rt.time.time;
    lc.StartGame();
    ASSERT_EQ(left.size(), 1u);

    // Enemies descend from the spawn line until one reaches the ground.
    float previousLowest = 1e9f;
    bool descended = true;
    int frames = rt.RunUntil([&] {
        float lowest = lowestEnemyBottom();
        // A rise counts only if enemies were present in both looks and the run is still on. The
        // small margin absorbs float noise.
        if (lowest < 1e9f && previousLowest < 1e9f && lowest > previousLowest + 1e-4f && defeats == 0) descended = false;
        previousLowest = lowest;
        // The limit is 3600 frames, a minute of game time.
        return defeats > 0;
    }, 60 * 60);
    ASSERT_EQ(defeats, 1) << "no defeat within a minute";
    EXPECT_TRUE(descended);
    EXPECT_FALSE(lc.gameStarted);
    EXPECT_LE(lowestAtDefeat, groundTop) << "the run ended before any enemy reached the ground";
    // The enemy moves a short way per frame, so its lower edge may be slightly below the ground's
    // top when the contact is noticed, but by less than 0.2.
    EXPECT_GT(lowestAtDefeat, groundTop - 0.2f) << "the run ended well after the first enemy reached the ground";
    // The run leaves two events, and the second one reports the failure under world and stage,
    // "1.1".
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(analytics->events[1].name, "1.1");

    // Every wave sent so far left after the pause of the one before, at its level, with its count.
    ASSERT_GE(left.size(), 2u) << frames;
    // The expected time is added up from the configured pauses, not from the measured times.
    // Lateness of single waves must therefore not accumulate to more than one frame over the run.
    double expected = start;
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i].index, static_cast<int>(i));
        EXPECT_NEAR(left[i].time, expected, 1.0 / 60 + 1e-6) << "wave " << i;
        BB_Spawner* sp = left[i].spawner.get();
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->waveLevel, static_cast<int>(i));
        EXPECT_EQ(sp->spawnerType, stage.waveConfigs[i].spawnerType);
        // Other kinds of spawner have no such count and are passed over. With a duration of 6 and
        // a starting health of 1, for example, the count is 2 × 6 / 1 = 12, sent in two columns.
        if (auto* basic = dynamic_cast<Spawner_Enemy_Basic*>(sp); basic && i < 2) {
            // Levels 0 and 1 carry the opening budget: 2 × duration × stage points.
            int count = static_cast<int>(std::nearbyint(2 * basic->waveDuration / basic->hp_DefaultAtStart));
            EXPECT_EQ(basic->numOfEnemiesToSpawn, count);
            EXPECT_EQ(basic->spawnColumns, 2);
        }
        // The next wave is due after this wave's duration and the pause configured behind it.
        expected += sp->waveDuration + stage.waveConfigs[i].timeBeforeNextWave;
    }
    // After the defeat no wave leaves, however long the game goes on.
    std::size_t sent = left.size();
    // Another 30 seconds of frames are run after the defeat, to catch a wave that was still
    // waiting when the run ended.
    rt.RunFrames(60 * 30);
    EXPECT_EQ(left.size(), sent);
    Log::SetSink(nullptr);
}

} // namespace
