// Spawners: the base's health assignment and wave end, the basic spawner's
// budget, count and rows, and the boss spawner with its chooser.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/data/Prefabs.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/EnemyBossChooser.h"
#include "game/spawning/Spawner_Enemy_Basic.h"
#include "game/spawning/Spawner_Enemy_Boss.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"

using namespace nf;

namespace {

// Only the stage fixture's templates are needed here; the recording spawner
// of the stage tests is registered so the fixture loads on its own.
struct RecordingSpawner : Behaviour<RecordingSpawner, BB_Spawner> {};

// Each test gets its own temp directory and a session loaded from the "stages" fixture. The tests
// clone spawner templates straight from the loader and drive them by hand, so no stage or wave
// routine decides when a spawner starts.
struct SpawnerTest : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<GameSession> session;

    // The config has to be complete, component registration included, before it is handed to the
    // GameSession constructor on the last line.
    void SetUp() override {
        Log::SetSink([](std::string_view) {});
        SessionConfig c;
        c.registerComponents = [] {
            PrefabLoader::Register<RecordingSpawner>("RecordingSpawner", [](RecordingSpawner& s, FieldReader& r) {
                r.get("spawnerType", s.spawnerType);
                r.get("waveDuration", s.waveDuration);
            });
        };
        c.dataDir = dir.path();
        c.assetsDir = test::Fixture("stages");
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
    }
    // The session goes first, so anything it logs while shutting down still reaches the silent
    // sink.
    void TearDown() override {
        session.reset();
        Log::SetSink(nullptr);
    }

    Runtime& rt() { return session->runtime(); }
    InGameSettings& settings() { return *InGameSettings::Instance(); }
    void SetStage(int s) { Loading::instance()->currentStage = s; }
    // A missing template is reported with its name through EXPECT, because gtest's ASSERT macros
    // need a function that returns void. The default position is the spawn line at y = 18.
    template <class T> T* Clone(const std::string& name, Vec3 at = {0, 18, 0}) {
        T* tmpl = session->content().loader().TemplateComponent<T>(name);
        EXPECT_NE(tmpl, nullptr) << name;
        return rt().Instantiate(tmpl, at, Quat::identity());
    }
    // The stage is written both to Loading and to the spawner, so a stage-dependent calculation
    // sees the same number wherever it reads it. Tests that clone "Basic" directly leave
    // stageNumber to the spawner.
    Spawner_Enemy_Basic* Basic(int stage) {
        SetStage(stage);
        auto* s = Clone<Spawner_Enemy_Basic>("Basic");
        s->stageNumber = stage;
        s->SetEnemyType();
        return s;
    }
    // Runs frames until the wave has sent everything; returns the frames run.
    int SendAll(BB_Spawner* s, int maxFrames = 3000) {
        // The frame limit turns a spawner that never finishes into a failed expectation instead of
        // a hang. At 60 frames a second the default 3000 frames are 50 seconds of game time.
        return rt().RunUntil([s] { return s->isAllWaveSent; }, maxFrames);
    }
    // The positions come in list order, which is the order of spawning. The column tests depend on
    // that order as much as on the values.
    static std::vector<float> Xs(const BB_Spawner* s) {
        std::vector<float> xs;
        for (auto& e : s->allEnemiesSpawned) xs.push_back(e->gameObject()->position().x);
        return xs;
    }
};

// The count as designed: one whole health point more per pass until it fits.
// A count beyond the int range never fits (it must not wrap to a negative
// count that would "fit").
struct LoopResult {
    // Kept in double like the spawner's own value, and narrowed to float only for the division.
    double hp;
    int count;
};
// The reference that the spawner's result is checked against. With total 228.6, health 1 and a
// limit of 24, health 9 gives 25.4, which counts as 25 and is too many; health 10 gives 22.86,
// which counts as 23 and fits. Rounding is nearbyint's default, with halves going to the even
// neighbour.
LoopResult CountByTheLoop(float total, double hp, float maxEnemies) {
    for (;;) {
        float q = std::nearbyint(total / static_cast<float>(hp));
        // 2147483648 is the first float above the int range, and converting it or anything larger
        // to int is undefined. Such a quotient is pinned to INT_MAX before the cast.
        int n = q >= 2147483648.0f ? INT_MAX : static_cast<int>(q);
        // A limit below one is met only by a count of zero. With a limit of 0.5 the health grows
        // until the quotient is 0.5 or less, which rounds to 0.
        if (maxEnemies >= static_cast<float>(n)) return {hp, n};
        hp += 1;
    }
}

TEST_F(SpawnerTest, WorkedCountExamples) {
    struct Case {
        int level;
        float total;
        double hp;
        int count;
        float interval;
    };
    // D = 6, minimalInterval 0.25 (24 enemies at most), hp_DefaultAtStart 1, B = 1, stage 1.
    for (Case c : {Case{0, 12, 1, 12, 0.5f}, Case{21, 228.6f, 10, 23, 6.0f / 23}}) {
        // For level 21 the budget is that of level 20: 12 + 228 × 19 / 20 = 228.6. Health 10 is
        // the first that gives 24 enemies or fewer, and the interval spreads the 23 enemies over
        // the 6 seconds.
        SCOPED_TRACE("level " + std::to_string(c.level));
        Spawner_Enemy_Basic* s = Basic(1);
        s->CalculateWaveTotalHP(c.level);
        s->ModifyAllStats_BasedOnStage_And_WaveLevel(c.level);
        EXPECT_NEAR(s->waveTotalHP, c.total, 1e-4);
        EXPECT_EQ(s->hp_PerEnemy, c.hp);
        EXPECT_EQ(s->numOfEnemiesToSpawn, c.count);
        EXPECT_FLOAT_EQ(s->spawnInterval, c.interval);
    }
    // Level 0 sends 6 rows of 2 enemies of 1 point each.
    Spawner_Enemy_Basic* s = Basic(1);
    // This part goes through the public path. ApplyLevelAndStart prepares the wave for its level,
    // and StartWave must follow it to send the enemies.
    s->ApplyLevelAndStart(0);
    s->StartWave();
    SendAll(s);
    EXPECT_EQ(s->spawnColumns, 2);
    EXPECT_EQ(s->spawned, 12);
    ASSERT_EQ(s->allEnemiesSpawned.size(), 12u);
    for (auto& e : s->allEnemiesSpawned) EXPECT_EQ(e->Health, 1);
}

TEST_F(SpawnerTest, LevelsTwoToFourCarryEightyPercent) {
    // 12 + 228 × t, t = (level − 1) / 20; levels 2, 3 and 4 at 80 %.
    const float expected[] = {12, 12, 18.72f, 27.84f, 36.96f, 57.6f, 69};
    // Levels 0 and 1 both stay at the floor of 12. Level 2 is (12 + 11.4) × 0.8 = 18.72, while
    // level 5 is back at the full 12 + 45.6 = 57.6, so the budget jumps by more than 20 points
    // after level 4.
    for (int level = 0; level <= 6; ++level) {
        Spawner_Enemy_Basic* s = Basic(1);
        s->CalculateWaveTotalHP(level);
        EXPECT_NEAR(s->waveTotalHP, expected[level], 1e-4) << "level " << level;
    }
    // The stage scales the budget linearly, and levels beyond 20 count as 20.
    Spawner_Enemy_Basic* s = Basic(3);
    // Level 57 is held at level 20, worth 228.6 points at stage 1, and stage 3 triples that to
    // 685.8.
    s->CalculateWaveTotalHP(57);
    EXPECT_NEAR(s->waveTotalHP, 3 * 228.6f, 1e-3);
}

TEST_F(SpawnerTest, ColumnsFollowTheStageAndLateWaves) {
    struct Case {
        bool video;
        int stage, level, columns;
    };
    // Without video mode the table fits stage + 1 columns, and one more from level 13 as long as
    // that does not go past six. Stage 5 therefore stays at 6 on level 20, and stage 6 has 7 at
    // either level. In video mode the start is 4 columns whatever the stage, with the same extra
    // column at level 13.
    const Case cases[] = {{false, 1, 0, 2},  {false, 1, 13, 3}, {false, 3, 12, 4}, {false, 3, 13, 5},
                          {false, 4, 13, 6}, {false, 5, 0, 6},  {false, 5, 20, 6}, {false, 6, 0, 7},
                          {false, 6, 13, 7}, {true, 1, 12, 4},  {true, 1, 13, 5},  {true, 6, 0, 4}};
    for (const Case& c : cases) {
        // All the cases share one session, so the flag is written for each of them and not only
        // where it is true. It must be set before the columns are worked out.
        settings().videoMode = c.video;
        Spawner_Enemy_Basic* s = Basic(c.stage);
        // The budget comes first, because the next call divides waveTotalHP into enemies.
        s->CalculateWaveTotalHP(c.level);
        s->ModifyAllStats_BasedOnStage_And_WaveLevel(c.level);
        EXPECT_EQ(s->spawnColumns, c.columns) << "stage " << c.stage << " level " << c.level << " video " << c.video;
    }
}

TEST_F(SpawnerTest, CountIsTheSmallestWholeIncrementThatFits) {
    Spawner_Enemy_Basic* s = Basic(1);
    // Writes the inputs straight into one reused spawner and skips CalculateWaveTotalHP, so any
    // total can be tried. All four inputs are overwritten on each run, which keeps one run from
    // leaking into the next. The limit on the count is duration / minimal.
    auto run = [&](float total, double hp0, float duration, float minimal) {
        s->waveTotalHP = total;
        s->hp_DefaultAtStart = hp0;
        s->waveDuration = duration;
        s->minimalInterval = minimal;
        s->ModifyAllStats_BasedOnStage_And_WaveLevel(0);
    };
    // Halves go to the even neighbour: 25 / 2 = 12.5 counts as 12, which fits 12.
    run(25, 2, 6, 0.5f);
    EXPECT_EQ(s->hp_PerEnemy, 2);
    EXPECT_EQ(s->numOfEnemiesToSpawn, 12);
    // A tiny starting health makes a count far beyond the int range: it does not fit.
    run(20000, 1e-7, 6, 1.2f);
    // The limit is 6 / 1.2 = 5. At health 3636 the quotient is about 5.501 and counts as 6; at
    // 3637 it is about 5.499 and counts as 5. The tiny starting fraction stays in the result,
    // hence the tolerance below.
    EXPECT_EQ(s->numOfEnemiesToSpawn, 5);
    EXPECT_NEAR(s->hp_PerEnemy, 3637, 1e-3) << "20000 / 3637 rounds to 5";

    // The same result as the one-point loop, fractional starts included.
    std::mt19937 gen(7);
    // The generator has a fixed seed, so a failing total comes back on the next run with the same
    // standard library.
    std::uniform_real_distribution<float> totals(0, 20000);
    const double starts[] = {1, 0.5, 0.3, 2.75, 0.001, 7, 1e-7};
    const float minimals[] = {0.25f, 0.125f, 0.1f, 1, 0.05f, 0.0015f};
    const float durations[] = {6, 5, 3, 0.5f};
    for (int i = 0; i < 3000; ++i) {
        // Every third total is a whole number, starting with 0, which must give a count of 0 at
        // the starting health. Whole totals also make exact halves more likely, where the rounding
        // rule decides.
        float total = i % 3 == 0 ? static_cast<float>(i) : totals(gen);
        double hp0 = starts[i % 7];
        // The minimal interval moves on only after all four durations have been used. Together
        // with the seven starts this gives 168 combinations, and 3000 rounds run through them many
        // times.
        float d = durations[i % 4], m = minimals[(i / 4) % 6];
        LoopResult want = CountByTheLoop(total, hp0, d / m);
        run(total, hp0, d, m);
        // Compared exactly: for a start such as 0.3 the health must be the very double that
        // repeated additions of one arrive at, with their rounding.
        ASSERT_EQ(s->hp_PerEnemy, want.hp) << "total " << total << " start " << hp0 << " max " << d / m;
        ASSERT_EQ(s->numOfEnemiesToSpawn, want.count) << "total " << total << " start " << hp0;
    }

    // Totals far beyond what the loop could count in a frame: still the first fit.
    for (float total : {1e9f, 4.2e12f, 1e17f}) {
        for (double hp0 : {1.0, 0.5}) {
            run(total, hp0, 6, 0.25f);
            // With a limit of 24 the turning point is near total / 24.5, about 40.8 million health
            // for a total of 1e9. The loop cannot be used as a reference here, so the result is
            // checked by its properties: it fits, one point less does not, and it lies a whole
            // number above the start.
            const double hp = s->hp_PerEnemy;
            // The health is narrowed to float as in the reference loop. At these sizes many
            // neighbouring healths share one float, so the first fit lies exactly where the
            // narrowed value steps to the next one.
            auto count = [&](double h) { return std::nearbyint(total / static_cast<float>(h)); };
            EXPECT_LE(count(hp), 24) << total;
            EXPECT_GT(count(hp - 1), 24) << total << ": one point less would also fit";
            EXPECT_EQ(hp - hp0, std::floor(hp - hp0)) << "whole increments only";
            EXPECT_EQ(s->numOfEnemiesToSpawn, static_cast<int>(count(hp)));
        }
    }
    // An infinite budget cannot be split: the wave still comes, at the most enemies it may hold.
    run(INFINITY, 1, 6, 0.25f);
    // No health brings an infinite quotient down, so the expected count is the limit itself, 6 /
    // 0.25 = 24.
    EXPECT_EQ(s->numOfEnemiesToSpawn, 24);
}

TEST_F(SpawnerTest, RowsLandExactlyOnTheirColumnsWithoutJitter) {
    // Offsets from the spawner in spawn order, indexed by columns − 1. The two tables differ only
    // at six columns, where the middle and outer pairs sit at 2.8 and 4.2 when a row comes at
    // once, and at 3 and 4.5 when its enemies come one by one.
    const std::vector<std::vector<float>> parallel = {
        {0}, {-1.5f, 1.5f}, {0, -1.5f, 1.5f}, {-1, 1, -2.5f, 2.5f}, {0, -2, 2, -4, 4}, {-1, 1, -2.8f, 2.8f, 4.2f, -4.2f}, {0}};
    const std::vector<std::vector<float>> oneByOne = {
        {0}, {-1.5f, 1.5f}, {0, -1.5f, 1.5f}, {-1, 1, -2.5f, 2.5f}, {0, -2, 2, -4, 4}, {-1, 1, -3, 3, 4.5f, -4.5f}, {0}};
    for (bool together : {true, false}) {
        for (int columns = 1; columns <= 7; ++columns) {
            SCOPED_TRACE(std::to_string(columns) + (together ? " columns at once" : " columns one by one"));
            // The spawner stands at x = 0.5 and not at 0, which shows that the columns are
            // measured from the spawner.
            Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic", {0.5f, 18, 0});
            s->SetEnemyType();
            s->parallelSpawnOnColumns = together;
            s->spawnColumns = columns;
            s->numOfEnemiesToSpawn = columns;
            s->spawnInterval = 0.05f;
            s->hp_PerEnemy = 1;
            // The routine is started directly, without ApplyLevelAndStart, so it works with the
            // columns, count and interval written above instead of values derived from a level.
            s->StartCoroutine(s->SpawnEnemies());
            SendAll(s);
            std::vector<float> want = (together ? parallel : oneByOne)[static_cast<std::size_t>(columns - 1)];
            // The shift is done in float and the comparison is exact, so the spawner's own
            // additions must give the same bits.
            for (float& x : want) x += 0.5f;
            EXPECT_EQ(Xs(s), want);
            for (auto& e : s->allEnemiesSpawned) {
                EXPECT_EQ(e->gameObject()->position().y, 18);
                EXPECT_EQ(e->gameObject()->parent(), s->gameObject());
            }
            // Columns are counted here, not enemies: with seven columns one enemy appears and
            // seven are counted.
            EXPECT_EQ(s->spawned, columns);
        }
    }
}

TEST_F(SpawnerTest, JitterMovesEachColumnWithinItsRange) {
    Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic");
    s->SetEnemyType();
    s->addNoiseAtSpawn = true;
    s->parallelSpawnOnColumns = true;
    s->spawnColumns = 6;
    s->numOfEnemiesToSpawn = 60;
    s->spawnInterval = 0.01f;
    s->StartCoroutine(s->SpawnEnemies());
    SendAll(s);
    std::vector<float> xs = Xs(s);
    ASSERT_EQ(xs.size(), 60u);
    // The centres are the six-column offsets of a row sent at once, in spawn order, and i % 6
    // picks the column because the 60 enemies form ten full rows. The inner pair may move by 0.5,
    // the other four by 0.3.
    const float centre[] = {-1, 1, -2.8f, 2.8f, 4.2f, -4.2f}, reach[] = {0.5f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f};
    bool moved = false;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_LE(std::fabs(xs[i] - centre[i % 6]), reach[i % 6] + 1e-5f);
        // One enemy off its centre is enough. Without this check a spawner that ignored
        // addNoiseAtSpawn would pass the range test.
        moved = moved || xs[i] != centre[i % 6];
    }
    EXPECT_TRUE(moved);
    // The outer pair reuses the jitter of the middle pair.
    for (std::size_t row = 0; row < 10; ++row) {
        // The jitter cancels out of the difference, leaving the distance of the centres: 4.2 −
        // (−2.8) = 7 here, and −4.2 − 2.8 = −7 for the other pair.
        EXPECT_NEAR(xs[row * 6 + 4] - xs[row * 6 + 2], 7.0f, 1e-5f);
        EXPECT_NEAR(xs[row * 6 + 5] - xs[row * 6 + 3], -7.0f, 1e-5f);
    }
}

TEST_F(SpawnerTest, LastRowsAreFullAndRowsKeepTheirPace) {
    struct Case {
        bool together;
        int count, columns;
        float interval;
        int sent;
        std::vector<double> times; // when the list grows, seconds after the start
        double allSent;
    };
    // In the first case rows of 5 go out until the count reaches 12, which takes three rows and 15
    // enemies, and a row waits 5 × 0.2 = 1 second. One by one, each enemy waits its own 0.25
    // seconds. With seven columns two rows count as 14, and each waits 0.7 seconds.
    const Case cases[] = {
        {true, 12, 5, 0.2f, 15, {0, 1, 2}, 3},
        {false, 4, 2, 0.25f, 4, {0, 0.25, 0.5, 0.75}, 1},
        {true, 12, 7, 0.1f, 2, {0, 0.7}, 1.4}, // seven columns: one centred enemy per row, seven counted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.columns) + " columns");
        Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic");
        s->SetEnemyType();
        s->parallelSpawnOnColumns = c.together;
        s->spawnColumns = c.columns;
        s->numOfEnemiesToSpawn = c.count;
        s->spawnInterval = c.interval;
        const double t0 = rt().time.time;
        s->StartCoroutine(s->SpawnEnemies());
        std::vector<double> grew;
        std::size_t seen = 0;
        double allSent = -1;
        // The list is looked at before the frame runs, so a row sent while the coroutine starts is
        // noted at time 0. If the wave is never sent within 600 frames, allSent stays −1 and fails
        // the last check.
        for (int f = 0; f < 600 && allSent < 0; ++f) {
            if (s->allEnemiesSpawned.size() > seen) {
                grew.push_back(rt().time.time - t0);
                seen = s->allEnemiesSpawned.size();
            }
            rt().Frame();
            if (s->isAllWaveSent) allSent = rt().time.time - t0;
        }
        EXPECT_EQ(s->allEnemiesSpawned.size(), static_cast<std::size_t>(c.sent));
        ASSERT_EQ(grew.size(), c.times.size());
        // Waits can only end on a frame, so one frame of lateness is allowed.
        for (std::size_t i = 0; i < grew.size(); ++i) EXPECT_NEAR(grew[i], c.times[i], 1.0 / 60 + 1e-6);
        EXPECT_NEAR(allSent, c.allSent, 1.0 / 60 + 1e-6) << "the wave counts as sent after the last row's wait";
    }
}

TEST_F(SpawnerTest, HealthTakesTheStageMultiplierAndIsTruncated) {
    struct Case {
        int stage;
        double hp, health;
    };
    // The multipliers are 1, 100 and 10000 for stages 1 to 3, and 2147483647 for stage 6. There
    // 1.5 × 2147483647 = 3221225470.5, which is cut to 3221225470; 3.5 at stage 1 is likewise cut
    // to 3 and not rounded to 4.
    for (Case c : {Case{1, 3.5, 3}, Case{2, 3.5, 350}, Case{3, 0.99, 9900}, Case{6, 1.5, 3221225470}}) {
        SetStage(c.stage);
        Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic", {2, 5, 0});
        Enemy* e = Clone<Enemy>("TestEnemy", {1, 1, 0});
        s->AddOneEnemy(e, c.hp);
        EXPECT_EQ(e->Health, c.health) << "stage " << c.stage;
        // The test never writes stageNumber, so the spawner must have taken it from Loading.
        EXPECT_EQ(s->stageNumber, c.stage);
        EXPECT_EQ(e->gameObject()->parent(), s->gameObject());
        EXPECT_EQ(e->gameObject()->position(), (Vec3{1, 1, 0})) << "keeps its place";
        ASSERT_EQ(s->allEnemiesSpawned.size(), 1u);
    }
    SetStage(3);
    Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic");
    Enemy* boss = Clone<Enemy>("TestBoss");
    // The stage 3 multiplier would have turned the 2 into 20000, so an unchanged 5 shows that
    // neither the argument nor the multiplier was applied.
    s->SetEnemyHP(boss, 2);
    EXPECT_EQ(boss->Health, 5) << "a boss keeps the health its spawner gave it";
}

TEST_F(SpawnerTest, WaveEndsOnlyAfterEverythingIsSent) {
    Spawner_Enemy_Basic* s = Basic(1);
    std::vector<BB_Spawner*> ended;
    // The list is declared before the subscription and so outlives it, which matters because the
    // handler holds a reference to it.
    Subscription sub = BB_Spawner::OnWaveDestroyed.Add([&](BB_Spawner* w) { ended.push_back(w); });
    s->ApplyLevelAndStart(0); // 12 enemies in rows of 2, one row a second
    s->StartWave();
    auto killAll = [&] {
        // The loop runs over a copy, because a killed enemy leaves allEnemiesSpawned while the
        // loop is still going.
        for (auto e : std::vector<Ref<Enemy>>(s->allEnemiesSpawned)) e->TakeDamage(100, {}, {}, BulletType::basic);
    };
    while (!s->isAllWaveSent) {
        killAll(); // the list empties again and again while rows are still to come
        rt().Frame();
        ASSERT_TRUE(ended.empty()) << "ended before every enemy was sent";
    }
    // The last row is killed during the one-second wait that follows it, so the list is already
    // empty when isAllWaveSent turns true.
    EXPECT_TRUE(s->allEnemiesSpawned.empty());
    EXPECT_FALSE(s->waveIsDestroyed) << "the last row died before the wave counted as sent";
    // The next destruction anywhere in the game ends it, and so does every later one while it stays active.
    Enemy* stranger = Clone<Enemy>("TestEnemy");
    stranger->TakeDamage(100, {}, {}, BulletType::basic);
    EXPECT_EQ(ended, std::vector<BB_Spawner*>{s});
    EXPECT_TRUE(s->waveIsDestroyed);
    Clone<Enemy>("TestEnemy")->TakeDamage(100, {}, {}, BulletType::basic);
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(SpawnerTest, WaveDurationGrowsFromThreeSecondsToTheFullDuration) {
    Spawner_Enemy_Basic* s = Clone<Spawner_Enemy_Basic>("Basic");
    // The duration is 3 + (full − 3) × (level − 1) / 20, with the fraction held between 0 and 1.
    // Level 11 is half way: 4.5 seconds of 6, and 6.5 seconds when the full duration is 10. Unlike
    // the budget, it still grows from level 20 to 21.
    const std::pair<int, float> cases[] = {{-5, 3}, {0, 3}, {1, 3}, {11, 4.5f}, {21, 6}, {40, 6}};
    for (auto [level, seconds] : cases) EXPECT_EQ(s->CalculateWaveDuration(level), seconds) << "level " << level;
    s->waveDuration = 10;
    EXPECT_EQ(s->CalculateWaveDuration(11), 6.5f);
    EXPECT_EQ(s->waveDuration, 10) << "the duration setting is left alone";
}

TEST_F(SpawnerTest, BossHealthDependsOnTheStageOnly) {
    std::vector<std::pair<std::string, double>> announced;
    Subscription sub = EnemyBossChooser::OnChoosingBoss.Add([&](std::string name, double hp) { announced.emplace_back(name, hp); });
    struct Case {
        int stage;
        double health;
        const char* name;
        Color color;
    };
    // The healths are 1000 × the stage's multiplier × a stage factor of 1, 2.1, 3.2 and 5.5 for
    // stages 1, 2, 3 and 5, and 1 for stage 6. Stage 2 is thus 1000 × 100 × 2.1 = 210000. The
    // large values carry float rounding, which is why stage 5 ends in 1024.
    const Case cases[] = {{1, 1000, "Grumble", {1, 0, 0, 1}},
                          {2, 210000, "Snapjaw", {0, 1, 0, 1}},
                          {3, 32000000, "Ironhide", {0, 0, 1, 1}},
                          {5, 550000001024, "Ironhide", {0, 0, 1, 1}}, // single precision; names run out: the last
                          {6, 2147483648000, "Ironhide", {0, 0, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        SetStage(c.stage);
        announced.clear();
        auto* s = Clone<Spawner_Enemy_Boss>("BossSpawner", {0.5f, 18, 0});
        // The level is the same for all the stages and leaves no trace in the expected healths.
        s->ApplyLevelAndStart(4);
        s->SetEnemyType();
        s->StartWave();
        // The boss is out as soon as StartWave returns, before any frame has run. It stands one
        // unit below its spawner.
        EXPECT_TRUE(s->isAllWaveSent);
        ASSERT_EQ(s->allEnemiesSpawned.size(), 1u);
        Enemy* boss = s->allEnemiesSpawned[0].get();
        EXPECT_EQ(boss->Health, c.health);
        EXPECT_EQ(boss->currentHealth, c.health);
        EXPECT_EQ(boss->gameObject()->position(), (Vec3{0.5f, 17, 0}));
        EXPECT_EQ(boss->gameObject()->parent(), s->gameObject());
        // The announcement and the colour are looked at only after a frame, so the chooser has had
        // its turn. The health is then compared again, to show that the chooser left it alone.
        rt().Frame();
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0].first, c.name);
        EXPECT_EQ(announced[0].second, c.health) << "the intro hears the health the spawner set";
        auto* renderer = boss->gameObject()->Find("Sprite")->GetComponent<SpriteRenderer>();
        EXPECT_EQ(renderer->color, c.color);
        EXPECT_EQ(boss->currentHealth, c.health);
        // The boss is a child of the spawner and goes with it, so the next stage starts without an
        // earlier boss that could add an announcement.
        rt().Destroy(s->gameObject());
        rt().Frame();
    }
    EXPECT_EQ(Spawner_Enemy_Boss::BossHealth(1, 4, 1000000), 4400000000.0);
    // 0.5 × 1000 × 2.1 × 100 = 105000: the first argument scales the result, the second picks the
    // stage factor, and the third is the multiplier.
    EXPECT_EQ(Spawner_Enemy_Boss::BossHealth(0.5f, 2, 100), 105000);
}

} // namespace
