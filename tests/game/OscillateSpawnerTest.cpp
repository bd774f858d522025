// The swarm spawner on the shipped templates: health and count by level and
// stage, the swing it gives each enemy by figure (amplitude, side, lane and
// clock), the widening with the level, and the figures the stream draws.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "SwarmScene.h"
#include "game/enemies/Enemy_Oscillate.h"
#include "game/spawning/Spawner_Enemy_Oscillate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"

using namespace nf;
using Osc = Spawner_Enemy_Oscillate;
using Move = Osc::MovementType;

namespace {

struct OscillateSpawnerTest : test::SwarmScene {
    Osc* Start(const std::string& name, int level) {
        Osc* s = Spawner<Osc>(name, level);
        s->StartWave();
        return s;
    }
    static Enemy_Oscillate* Swing(Enemy* e) { return e->gameObject()->GetComponent<Enemy_Oscillate>(); }
};

TEST_F(OscillateSpawnerTest, HealthAndCountFollowTheRowRule) {
    struct Case {
        int stage, level;
        float total;
        int count;
        double health; // of each enemy, with the stage multiplier
    };
    // The shipped V: 6 s, at most 20 enemies (0.3 s apart), one point to start, B = 1.
    const Case cases[] = {
        {1, 0, 12, 12, 1},       // 12 enemies of one point, 0.5 s apart
        {1, 3, 27.84f, 14, 2},   // 80 % of 34.8: 28 one-point enemies would not fit, 14 of two do
        {1, 21, 228.6f, 19, 12}, // level 20: 11 points make 21 > 20, 12 make 19
        {2, 0, 24, 12, 200},     // twice the total: two points each, times 100
    };
    for (Case c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " level " + std::to_string(c.level));
        SetStage(c.stage);
        Osc* s = Start("Spawner_Osc_01_V", c.level);
        EXPECT_NEAR(s->waveTotalHP, c.total, 1e-3);
        EXPECT_EQ(s->numOfEnemiesToSpawn, c.count);
        EXPECT_FLOAT_EQ(s->spawnInterval, 6.0f / static_cast<float>(c.count));
        SendAll(s);
        ASSERT_EQ(s->allEnemiesSpawned.size(), static_cast<std::size_t>(c.count));
        for (Enemy* e : Enemies(s)) EXPECT_EQ(e->Health, c.health);
        EXPECT_EQ(s->spawned, c.count);
        rt().Destroy(s->gameObject()); // before its enemies reach the ground line
        session->Frame();
    }
}

TEST_F(OscillateSpawnerTest, OneEnemyEverySpawnIntervalFromOnePoint) {
    Osc* s = Start("Spawner_Osc_05_Columns", 0); // 12 enemies, 0.5 s apart
    const double t0 = rt().time.time;
    std::vector<double> grew;
    std::size_t seen = 0;
    double allSent = -1;
    for (int f = 0; f < 60 * 8 && allSent < 0; ++f) {
        if (s->allEnemiesSpawned.size() > seen) {
            grew.push_back(rt().time.time - t0);
            seen = s->allEnemiesSpawned.size();
        }
        session->Frame();
        if (s->isAllWaveSent) allSent = rt().time.time - t0;
    }
    ASSERT_EQ(grew.size(), 12u);
    for (std::size_t i = 0; i < grew.size(); ++i) EXPECT_NEAR(grew[i], 0.5 * static_cast<double>(i), 1.0 / 60 + 1e-6);
    EXPECT_NEAR(allSent, 6, 1.0 / 60 + 1e-6) << "counted as sent after the last enemy's wait";
    for (Enemy* e : Enemies(s)) {
        EXPECT_EQ(e->gameObject()->parent(), s->gameObject());
        EXPECT_EQ(Swing(e)->referenceXPos, s->gameObject()->position().x) << "every enemy swings around the spawner";
    }
}

TEST_F(OscillateSpawnerTest, EachFigureSetsAmplitudeSideLaneAndClock) {
    struct Enemy6 {
        float amplitude[6]; // in units of the scaled maxAmplitude (min and max are mirrored or 0 in the templates)
        float lane[6];
        bool ownClock;
    };
    struct Case {
        const char* spawner;
        Move move;
        Enemy6 want;
    };
    // Level 10: the designed amplitudes × 0.6. Amplitudes given as multiples
    // of max; the V's, from its own min and max, are checked separately.
    const Case cases[] = {
        {"Spawner_Osc_03_Snake", Move::Snake, {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, true}},
        {"Spawner_Osc_04_CrossSnake", Move::CrossingSnakes, {{-1, 1, -1, 1, -1, 1}, {0, 0, 0, 0, 0, 0}, true}},
        {"Spawner_Osc_05_Columns", Move::CrossingColumns, {{-1, 1, -1, 1, -1, 1}, {0, 0, 0, 0, 0, 0}, false}},
        {"Spawner_Osc_06_ParallSnak2", Move::ParallelSnakes2, {{1, 1, 1, 1, 1, 1}, {1.5f, -1.5f, 1.5f, -1.5f, 1.5f, -1.5f}, true}},
        {"Spawner_Osc_07_ParallSnak3", Move::ParallelSnakes3, {{1, 1, 1, 1, 1, 1}, {2, 0, -2, 2, 0, -2}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawner);
        const Osc& designed = Template<Osc>(c.spawner);
        EXPECT_EQ(designed.moveType, c.move);
        Osc* s = Start(c.spawner, 10);
        const float max = designed.maxAmplitude * 0.6f;
        EXPECT_FLOAT_EQ(s->maxAmplitude, max);
        EXPECT_FLOAT_EQ(s->minAmplitude, designed.minAmplitude * 0.6f);
        SendAll(s);
        std::vector<Enemy*> sent = Enemies(s);
        ASSERT_GE(sent.size(), 6u);
        const float x = s->gameObject()->position().x;
        for (std::size_t n = 0; n < 6; ++n) {
            Enemy_Oscillate* swing = Swing(sent[n]);
            EXPECT_FLOAT_EQ(swing->amplitude, c.want.amplitude[n] * max) << "enemy " << n;
            EXPECT_FLOAT_EQ(swing->referenceXPos, x + c.want.lane[n]) << "enemy " << n;
            EXPECT_EQ(swing->individualTimer, c.want.ownClock) << "enemy " << n;
            EXPECT_EQ(swing->oscillationSpeed, designed.oscillationSpeed);
        }
        rt().Destroy(s->gameObject());
        session->Frame();
    }
}

TEST_F(OscillateSpawnerTest, AVWidensOnAlternateSidesAllInStep) {
    // Five enemies with amplitudes 1 to 3 at level 20: −1, +1.5, −2, +2.5, −3.
    for (Move move : {Move::StraightXV, Move::DampedXV}) {
        SCOPED_TRACE(move == Move::StraightXV ? "straight" : "damped");
        Osc* s = Spawner<Osc>("Spawner_Osc_01_V", 20);
        s->moveType = move;
        s->minAmplitude = 1;
        s->maxAmplitude = 3;
        s->minimalInterval = 1.1999f; // five enemies at most: 228.6 splits as 5 of 42 points
        s->randomizeXPosAtStart = false;
        s->StartWave();
        EXPECT_EQ(s->numOfEnemiesToSpawn, 5);
        EXPECT_EQ(s->hp_PerEnemy, 42);
        EXPECT_FLOAT_EQ(s->lerpIncrement, 0.25f);
        SendAll(s);
        std::vector<Enemy*> sent = Enemies(s);
        ASSERT_EQ(sent.size(), 5u);
        // The damped cursor is the smoothstep of 0, 0.25, 0.5, 0.75, 1.
        const float straight[] = {-1, 1.5f, -2, 2.5f, -3};
        const float damped[] = {-1, 1 + 2 * 0.15625f, -2, 1 + 2 * 0.84375f, -3};
        for (std::size_t n = 0; n < 5; ++n) {
            EXPECT_FLOAT_EQ(Swing(sent[n])->amplitude, (move == Move::StraightXV ? straight : damped)[n]) << n;
            EXPECT_FALSE(Swing(sent[n])->individualTimer);
        }
        EXPECT_FLOAT_EQ(s->currentAmplitude, 3) << "the last amplitude, before its side";
        // On the shared clock every enemy is at the same phase: the stream is
        // two straight arms through the first enemy, mirrored.
        session->Frame();
        const float ref = s->gameObject()->position().x;
        const float phase = (sent[0]->gameObject()->position().x - ref) / Swing(sent[0])->amplitude;
        EXPECT_GT(std::fabs(phase), 0.05f) << "a moment where the arms are open";
        for (Enemy* e : sent) EXPECT_NEAR((e->gameObject()->position().x - ref) / Swing(e)->amplitude, phase, 1e-4);
        rt().Destroy(s->gameObject());
        session->Frame();
    }
}

TEST_F(OscillateSpawnerTest, TheShippedXNarrowsToNothingMidWaveAndCrossesSides) {
    Osc* s = Start("Spawner_Osc_02_X", 20);
    SendAll(s);
    std::vector<Enemy*> sent = Enemies(s);
    ASSERT_EQ(sent.size(), 19u);
    const float max = Template<Osc>("Spawner_Osc_02_X").maxAmplitude;
    EXPECT_NEAR(std::fabs(Swing(sent.front())->amplitude), max, 1e-5);
    EXPECT_NEAR(std::fabs(Swing(sent.back())->amplitude), max, 1e-4);
    EXPECT_LT(std::fabs(Swing(sent[9])->amplitude), 0.01f) << "the waist of the X";
    for (std::size_t n = 0; n + 1 < sent.size(); ++n) {
        EXPECT_LE(Swing(sent[n])->amplitude * Swing(sent[n + 1])->amplitude, 0) << "sides alternate at " << n;
        const float here = std::fabs(Swing(sent[n])->amplitude), next = std::fabs(Swing(sent[n + 1])->amplitude);
        if (n < 9) {
            EXPECT_GT(here, next) << "narrowing at " << n;
        } else {
            EXPECT_LT(here, next) << "widening at " << n;
        }
    }
}

TEST_F(OscillateSpawnerTest, ASnakeTrailsOnePathEachEnemyOnItsOwnClock) {
    Osc* s = Start("Spawner_Osc_03_Snake", 20);
    // Each enemy's x at the same age since it was sent: the same place on the path.
    std::vector<std::vector<float>> byAge; // [enemy][frame of its life]
    for (int f = 0; f < 60 * 8; ++f) {
        session->Frame();
        std::vector<Enemy*> sent = Enemies(s);
        byAge.resize(sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) byAge[i].push_back(sent[i]->gameObject()->position().x);
    }
    ASSERT_GE(byAge.size(), 10u);
    // The first enemy leaves before the first frame, the others during one:
    // they are compared with the second.
    const float max = s->maxAmplitude;
    float widest = 0;
    for (float x : byAge[0]) widest = std::max(widest, std::fabs(x - s->gameObject()->position().x));
    EXPECT_NEAR(widest, max, 0.02f) << "the snake swings its full amplitude";
    for (std::size_t i = 2; i < 10; ++i)
        for (std::size_t age = 0; age < 60; ++age) ASSERT_NEAR(byAge[i][age], byAge[1][age], 1e-4) << i << " at " << age;
}

TEST_F(OscillateSpawnerTest, TheSwingWidensWithTheLevel) {
    const Osc& designed = Template<Osc>("Spawner_Osc_03_Snake");
    for (auto [level, factor, clamped] : {std::tuple{0, 0.2f, 0}, {10, 0.6f, 10}, {20, 1.0f, 20}, {25, 1.0f, 20}}) {
        Osc* s = Start("Spawner_Osc_03_Snake", level);
        EXPECT_EQ(s->waveLevel, clamped) << "level " << level;
        EXPECT_FLOAT_EQ(s->maxAmplitude, designed.maxAmplitude * factor) << "level " << level;
        rt().Destroy(s->gameObject());
    }
}

TEST_F(OscillateSpawnerTest, ASingleEnemyWaveAndAnUnsplittableOneStillEnd) {
    struct Case {
        double hpAtStart;
        int count;
    };
    // Level 0 carries 12 points: 20 a head rounds to one enemy; 30 would round
    // to none and leave the wave waiting forever, so it sends one.
    for (Case c : {Case{20, 1}, Case{30, 1}}) {
        SCOPED_TRACE("start health " + std::to_string(c.hpAtStart));
        Osc* s = Spawner<Osc>("Spawner_Osc_01_V", 0);
        s->hp_DefaultAtStart = c.hpAtStart;
        s->StartWave();
        EXPECT_EQ(s->numOfEnemiesToSpawn, c.count);
        EXPECT_TRUE(std::isinf(s->lerpIncrement));
        EXPECT_LE(SendAll(s, 60 * 7), 60 * 6 + 1);
        ASSERT_EQ(s->allEnemiesSpawned.size(), 1u);
        EXPECT_FLOAT_EQ(Swing(Enemies(s)[0])->amplitude, -s->minAmplitude) << "cursor 0: the smallest swing";
        EXPECT_EQ(Enemies(s)[0]->Health, c.hpAtStart);
        std::vector<BB_Spawner*> ended;
        Subscription sub = BB_Spawner::OnWaveDestroyed.Add([&](BB_Spawner* w) { ended.push_back(w); });
        Enemies(s)[0]->TakeDamage(1000, {}, {}, BulletType::basic);
        EXPECT_EQ(ended, std::vector<BB_Spawner*>{s});
        rt().Destroy(s->gameObject());
        session->Frame();
    }
}

TEST_F(OscillateSpawnerTest, VideoModeSendsLowerWithoutTheRandomShift) {
    settings().videoMode = true;
    for (int level : {3, 4}) {
        Osc* s = Spawner<Osc>("Spawner_Osc_05_Columns", level, {0.25f, 18, 0});
        s->StartWave();
        EXPECT_EQ(s->gameObject()->position().x, 0.25f) << "no random shift in video mode";
        Enemy* first = Enemies(s).at(0);
        EXPECT_EQ(first->gameObject()->position(), (Vec3{level % 2 ? 1.75f : -1.25f, 17, 0}))
            << "cloned a unit lower, the columns to one side by the level";
        rt().Destroy(s->gameObject());
        session->Frame();
    }
    settings().videoMode = false;
    // Out of video mode the shipped columns move sideways by up to 1.5.
    float shifted = 0;
    for (int i = 0; i < 6; ++i) {
        Osc* s = Start("Spawner_Osc_05_Columns", 0);
        const float x = s->gameObject()->position().x;
        EXPECT_LE(std::fabs(x), 1.5f);
        shifted = std::max(shifted, std::fabs(x));
        rt().Destroy(s->gameObject());
    }
    EXPECT_GT(shifted, 0);
}

TEST_F(OscillateSpawnerTest, EveryShippedFigureStaysOnTheField) {
    // The view is 9 units wide; an enemy's body must never leave it, at the
    // widest swing (level 20) and whatever the random shift.
    const char* figures[] = {"Spawner_Osc_01_V",          "Spawner_Osc_02_X",          "Spawner_Osc_03_Snake",
                             "Spawner_Osc_04_CrossSnake", "Spawner_Osc_05_Columns",    "Spawner_Osc_06_ParallSnak2",
                             "Spawner_Osc_07_ParallSnak3"};
    for (const char* name : figures) {
        SCOPED_TRACE(name);
        const Osc& designed = Template<Osc>(name);
        float lane = designed.moveType == Move::ParallelSnakes2 ? 1.5f : designed.moveType == Move::ParallelSnakes3 ? 2 : 0;
        float reach = lane + std::max(std::fabs(designed.minAmplitude), std::fabs(designed.maxAmplitude)) +
                      (designed.randomizeXPosAtStart ? 1.5f : 0);
        Osc* s = Start(name, 20);
        SendAll(s);
        const SpriteRenderer* sprite = Enemies(s).at(0)->gameObject()->Find("Sprite")->GetComponent<SpriteRenderer>();
        const float body = sprite->size.x / 2;
        EXPECT_LE(reach + body, 4.5f);
        for (int f = 0; f < 120; ++f) {
            session->Frame();
            for (Enemy* sent : Enemies(s)) ASSERT_LE(std::fabs(sent->gameObject()->position().x) + body, 4.5f);
        }
        rt().Destroy(s->gameObject());
        session->Frame();
    }
}

} // namespace
