// The orbit cluster spawner on the shipped template: how the enemies are
// shared out over the rings, the cluster sizes by level, turning directions,
// the sinking speed by height and level, the fit to the field, and the stage's
// level-computed pause after a cluster.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SwarmScene.h"
#include "game/core/PanelMenu.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"
#include "game/enemies/OrbitMovement.h"
#include "game/spawning/Spawner_CircularOrbit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"

using namespace nf;
using Orbit = Spawner_CircularOrbit;

namespace {

// Starts clusters at chosen levels and compares the enemies they send with figures worked out by
// hand. Most tests take one path: the fixture supplies a spawner, the test overwrites some of its
// fields, StartWave lays out the rings, and each enemy's OrbitMovement is read back through
// Motion. Overrides must come before StartWave, which works from the fields as it finds them.
// Loops that start several clusters end each one with Clear before starting the next. The last
// test hands control to the Stage instead and records what it reports as each wave is sent.
constexpr const char* kCluster = "Spawner_Circ_01";

struct OrbitSpawnerTest : test::SwarmScene {
    // The shipped cluster with its randomness off, so that places are exact.
    Orbit* Plain(int level) {
        // StartWave is left to the caller, so that a test can still change powers, speed or limits
        // first.
        Orbit* s = Spawner<Orbit>(kCluster, level);
        // With this on, StartWave may flip the sign of baseRotateSpeed, and the rings may
        // alternate without video mode.
        s->randomizeRotations = false;
        s->horizontalOffsetBracket = 0;
        return s;
    }
    static OrbitMovement* Motion(Enemy* e) { return e->gameObject()->GetComponent<OrbitMovement>(); }
    // Enemies per ring, in ring order (rings are filled one after another).
    static std::vector<int> RingCounts(const Orbit* s) {
        std::vector<int> counts;
        // No ring has a negative radius, so the first enemy opens the first count and
        // counts.back() is valid. Radii of 1.8 five times, 2.8 six times and 3.8 six times give
        // {5, 6, 6}. Two neighbouring rings of equal radius would be counted as one.
        float radius = -1;
        for (auto& e : s->allEnemiesSpawned) {
            float r = Motion(e.get())->orbitRadius;
            if (r != radius) counts.push_back(0);
            radius = r;
            ++counts.back();
        }
        return counts;
    }
    // The spawner is gone after this, so neither it nor enemies taken from it may be used again.
    void Clear(Orbit* s) {
        rt().Destroy(s->gameObject());
        session->Frame();
    }
};

TEST_F(OrbitSpawnerTest, EnemiesAreSharedOutOverTheRings) {
    struct Case {
        const char* what;
        // At level 0 the points are twice the early power: 8 gives 16 and 100 gives 200. The two
        // later rows keep the early power at twenty times the late one, 50 to 2.5 and 60.5 to
        // 3.025.
        float early, late; // wave powers, B = 1
        int level;
        float enemies;
        double hp;
        OrbitWaveType size;
        std::vector<int> rings;
        std::vector<float> radii;
    };
    const Case cases[] = {
        {"16: one ring", 8, 6, 0, 16, 1, OrbitWaveType::Smallest, {16}, {2}},
        {"17: three rings", 8.5f, 6, 0, 17, 1, OrbitWaveType::Small, {5, 6, 6}, {1.8f, 2.8f, 3.8f}},
        {"41: four rings", 20.5f, 6, 0, 41, 1, OrbitWaveType::Medium, {7, 9, 12, 13}, {1.7f, 2.7f, 3.7f, 4.7f}},
        // 200 points at level 0 hold at most 60 enemies: four points each make 50.
        {"200 points in 50", 100, 6, 0, 50, 4, OrbitWaveType::Medium, {8, 10, 14, 18}, {1.7f, 2.7f, 3.7f, 4.7f}},
        {"100: five rings", 50, 2.5f, 9, 100, 1, OrbitWaveType::Large, {10, 13, 17, 22, 38}, {1.4f, 2.3f, 3.2f, 4.1f, 5}},
        {"121: six rings", 60.5f, 3.025f, 14, 121, 1, OrbitWaveType::Largest, {9, 11, 15, 20, 26, 40},
         {1.15f, 2, 2.85f, 3.7f, 4.55f, 5.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Orbit* s = Plain(c.level);
        s->wavePower_Early = c.early;
        s->wavePower_Late = c.late;
        s->baseNumber_ForLateWaveHP = 1;
        // Zero means no limit, not a cluster without width. The widest layout here reaches 5.4,
        // more than half the 9-unit view, so a working limit would change the expected radii.
        s->clusterHalfWidthMax = 0; // the layouts' own radii
        s->StartWave();
        EXPECT_EQ(s->totalEnemies(), c.enemies);
        // Points that would exceed the enemy limit go into health. With 200 points and a limit of
        // 60, three points each would still need about 67 enemies, so each gets four and 50 are
        // sent.
        EXPECT_EQ(s->hpPerEnemy(), c.hp);
        EXPECT_EQ(s->size(), c.size);
        EXPECT_EQ(s->orbits(), static_cast<int>(c.rings.size()));
        EXPECT_TRUE(s->isAllWaveSent) << "the whole cluster leaves at once";
        EXPECT_EQ(RingCounts(s), c.rings);
        const Vec3 centre = s->gameObject()->position();
        const float squeeze = s->ellipseSqueezeY;
        // Runs on across the rings, because the spawner stores them one after another: with {5, 6,
        // 6} the second ring starts at index 5.
        std::size_t n = 0;
        for (std::size_t ring = 0; ring < c.rings.size(); ++ring) {
            const int k = c.rings[ring];
            for (int j = 0; j < k; ++j, ++n) {
                Enemy* e = s->allEnemiesSpawned[n].get();
                OrbitMovement* m = Motion(e);
                ASSERT_NE(m, nullptr);
                EXPECT_NEAR(m->orbitRadius, c.radii[ring], 1e-5);
                // Integer division drops the fraction: with 7 on a ring the second enemy gets 51,
                // not 51.43.
                EXPECT_EQ(m->orbitAngle, static_cast<float>((j * 360) / k)) << "whole degrees";
                EXPECT_EQ(m->centerPoint.get(), s->gameObject());
                EXPECT_EQ(m->ellipseSqueezeY, squeeze);
                EXPECT_EQ(m->orbitSpeed, s->baseRotateSpeed);
                // The starting place uses the exact fraction, unlike the stored angle. With 16 on
                // a ring the second enemy stands at 22.5 degrees while its orbitAngle is 22. This
                // is checked before another frame can move it.
                const double theta = 2 * M_PI / k * j;
                const Vec3 p = e->gameObject()->position();
                EXPECT_NEAR(p.x, centre.x + c.radii[ring] * std::cos(theta), 1e-4);
                EXPECT_NEAR(p.y, centre.y + c.radii[ring] * std::sin(theta) * squeeze, 1e-4);
                EXPECT_EQ(e->gameObject()->parent(), s->gameObject());
                EXPECT_EQ(e->Health, c.hp);
            }
        }
        Clear(s);
    }
}

TEST_F(OrbitSpawnerTest, SixteenEnemiesStandTwentyTwoAndAHalfDegreesApart) {
    Orbit* s = Plain(0); // the shipped cluster's opening wave
    s->StartWave();
    ASSERT_EQ(s->allEnemiesSpawned.size(), 16u);
    // Multiples of 22.5 with the fraction dropped, so the steps alternate between 22 and 23.
    const float want[] = {0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 225, 247, 270, 292, 315, 337};
    for (std::size_t j = 0; j < 16; ++j) EXPECT_EQ(Motion(s->allEnemiesSpawned[j].get())->orbitAngle, want[j]);
    // The wave ends with its last enemy.
    std::vector<BB_Spawner*> ended;
    Subscription sub = BB_Spawner::OnWaveDestroyed.Add([&](BB_Spawner* w) { ended.push_back(w); });
    for (Enemy* e : Enemies(s)) {
        EXPECT_TRUE(ended.empty());
        e->TakeDamage(100, {}, {}, BulletType::basic);
    }
    // No frame runs between the hits and this check, so the event has to come from within the last
    // TakeDamage, and exactly once.
    EXPECT_EQ(ended, std::vector<BB_Spawner*>{s});
    EXPECT_TRUE(s->waveIsDestroyed);
}

TEST_F(OrbitSpawnerTest, TheShippedClusterGrowsThroughEverySizeWithTheLevel) {
    struct Case {
        int level;
        float maxEnemies;
        OrbitWaveType size;
    };
    // The limit grows by 5 for each level past the first: 60 + 5 × 4 = 80 at level 5. It stops
    // growing at level 20, with 60 + 5 × 19 = 155, so 21 and 40 give the same.
    const Case cases[] = {{0, 60, OrbitWaveType::Smallest},  {1, 60, OrbitWaveType::Smallest},
                          {2, 65, OrbitWaveType::Small},     {5, 80, OrbitWaveType::Medium},
                          {11, 110, OrbitWaveType::Large},   {16, 135, OrbitWaveType::Largest},
                          {21, 155, OrbitWaveType::Largest}, {40, 155, OrbitWaveType::Largest}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Orbit* s = Spawner<Orbit>(kCluster, c.level);
        s->StartWave();
        EXPECT_FLOAT_EQ(s->maxEnemiesValue(), c.maxEnemies);
        EXPECT_LE(s->totalEnemies(), c.maxEnemies);
        EXPECT_EQ(s->size(), c.size);
        EXPECT_EQ(s->allEnemiesSpawned.size(), static_cast<std::size_t>(s->totalEnemies()))
            << "the outer ring takes every enemy left";
        Clear(s);
    }
}

TEST_F(OrbitSpawnerTest, TheLargestClusterStaysOnTheField) {
    // The view is 9 units wide. Clusters of four rings or more are shrunk to
    // the shipped half-width; with the random shift and the body, every enemy
    // stays inside while the rings turn and the cluster sinks.
    for (int level : {5, 11, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The sideways shift is random, so one cluster per level would try only a single place.
        for (int attempt = 0; attempt < 4; ++attempt) {
            Orbit* s = Spawner<Orbit>(kCluster, level);
            s->StartWave();
            // RingRadius counts rings from one, so the ring numbered orbits() is the outermost.
            // The small allowance is for float rounding.
            EXPECT_LE(s->RingRadius(s->orbits()), s->clusterHalfWidthMax + 1e-5f);
            const auto* sprite = Enemies(s).at(0)->gameObject()->Find("Sprite")->GetComponent<SpriteRenderer>();
            // Positions are centres, so half the sprite's width is added before comparing with
            // 4.5, half of the view.
            const float body = sprite->size.x / 2;
            for (int f = 0; f < 90; ++f) {
                session->Frame();
                for (Enemy* e : Enemies(s)) ASSERT_LE(std::fabs(e->gameObject()->position().x) + body, 4.5f);
            }
            Clear(s);
        }
    }
}

TEST_F(OrbitSpawnerTest, RingsTurnTogetherOrAlternate) {
    struct Case {
        bool video; // video mode alternates the rings
        float speed;
    };
    for (Case c : {Case{false, 35}, Case{true, 35}, Case{false, -20}}) {
        SCOPED_TRACE(std::string(c.video ? "alternating" : "together") + " at " + std::to_string(c.speed));
        // Set before StartWave, which decides how the rings share their directions.
        settings().videoMode = c.video;
        Orbit* s = Plain(20); // six rings
        s->baseRotateSpeed = c.speed;
        s->StartWave();
        ASSERT_EQ(s->orbits(), 6);
        std::vector<float> before;
        for (Enemy* e : Enemies(s)) before.push_back(Motion(e)->orbitAngle);
        session->Frame();
        const float dt = static_cast<float>(rt().time.deltaTime);
        std::size_t n = 0;
        float radius = -1;
        int ring = 0;
        for (Enemy* e : Enemies(s)) {
            OrbitMovement* m = Motion(e);
            // The starting radius of -1 makes the first enemy open ring 1, so the even rings 2, 4
            // and 6 are the ones that turn clockwise in video mode.
            if (m->orbitRadius != radius) ++ring;
            radius = m->orbitRadius;
            const bool clockwise = c.video && ring % 2 == 0;
            ASSERT_EQ(m->clockwise, clockwise) << "ring " << ring;
            // Clockwise adds to the angle and the other sense subtracts: 35 degrees a second over
            // 1/60 s is about 0.58 either way, and a speed of -20 reverses the sign. The
            // difference is not wrapped, so an enemy starting at 0 must go to -0.58, not 359.42.
            ASSERT_NEAR(m->orbitAngle - before[n], (clockwise ? 1 : -1) * c.speed * dt, 1e-3) << "ring " << ring;
            ++n;
        }
        Clear(s);
    }
    // Video mode would force alternation and hide the random choice tested next.
    settings().videoMode = false;
    // Shuffled turning: both senses and both ways of sharing them come up.
    std::set<bool> negated, alternating;
    // If both outcomes were equally likely, 24 draws would miss one of them about once in eight
    // million runs.
    for (int i = 0; i < 24; ++i) {
        Orbit* s = Spawner<Orbit>(kCluster, 0);
        // Read before StartWave, which may negate the field itself.
        const float designed = s->baseRotateSpeed;
        s->StartWave();
        negated.insert(s->baseRotateSpeed == -designed);
        alternating.insert(s->directionsAlternate());
        Clear(s);
    }
    EXPECT_EQ(negated.size(), 2u);
    EXPECT_EQ(alternating.size(), 2u);
}

TEST_F(OrbitSpawnerTest, TheClusterSinksSlowerLowerDownAndInLaterWaves) {
    const Orbit& designed = Template<Orbit>(kCluster);
    // Level 21 goes 19/20 of the way from the fastest speed to the slowest: speeds of 2 and 1
    // would give 1.05.
    for (auto [level, speed] : {std::pair{0, designed.descendSpeed_max},
                                {21, designed.descendSpeed_max + 0.95f * (designed.descendSpeed_min - designed.descendSpeed_max)}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const float high = designed.limitY_high, low = designed.limitY_low;
        // Full speed above the upper limit, three quarters midway between the limits, half below
        // the lower one.
        for (auto [y, share] : {std::pair{high + 3, 1.0f}, {(high + low) / 2, 0.75f}, {low - 1, 0.5f}}) {
            Orbit* s = Plain(level);
            s->StartWave();
            EXPECT_FLOAT_EQ(s->descendSpeedValue(), speed);
            // Moved only after StartWave, so each case sinks from its own height and not from the
            // spawn height.
            s->gameObject()->SetPosition({0, y, 0});
            session->Frame();
            const float y0 = s->gameObject()->position().y;
            RunSeconds(1);
            EXPECT_NEAR(y0 - s->gameObject()->position().y, share * speed, 1e-3) << "from y " << y;
            // The rings follow their sinking centre.
            const Vec3 c = s->gameObject()->position();
            for (Enemy* e : Enemies(s)) {
                const OrbitMovement* m = Motion(e);
                const Vec3 p = e->gameObject()->position();
                // Dividing each offset by the ellipse's half-axis on that side turns the ring into
                // a unit circle, so the squares add up to 1 at any angle. The tolerance allows
                // about 2.5 % in radius.
                const float dx = (p.x - c.x) / m->orbitRadius, dy = (p.y - c.y) / (m->orbitRadius * m->ellipseSqueezeY);
                ASSERT_NEAR(dx * dx + dy * dy, 1, 0.05f);
            }
            Clear(s);
        }
    }
    // Nothing sinks once the run has stopped.
    Orbit* s = Plain(0);
    s->StartWave();
    LevelController::instance()->gameStarted = false;
    RunSeconds(1);
    // Exact equality with the spawn height: even one frame of sinking would fail.
    EXPECT_EQ(s->gameObject()->position().y, 18);
}

// The stage follows a cluster with a pause computed from the level (3 s up to
// level 1, the cluster's 6 s from level 21) plus the wave's own wait; a row
// wave waits its full duration at every level.
TEST_F(OrbitSpawnerTest, TheStagePausesAfterAClusterByItsLevel) {
    struct Case {
        int level;
        // Each is the pause plus a wait of 2: level 11 lies halfway between 3 s and 6 s, so 4.5 +
        // 2 = 6.5, and the row wave gives 6 + 2 = 8.
        float afterCluster, afterRows;
    };
    for (Case c : {Case{0, 5, 8}, Case{11, 6.5f, 8}, Case{21, 8, 8}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Rebuilds the scene for each level. The framework's own SetUp and TearDown still surround
        // the loop, so the calls stay paired.
        TearDown();
        SetUp();
        LevelController::instance()->gameStarted = false;
        auto stage = std::make_shared<StageSpawnerSO>();
        // The boss entry is there to be sent: its event closes the second gap, which could not be
        // measured otherwise.
        stage->waveConfigs = {{SpawnerType::Circ_01, 2}, {SpawnerType::Simp_01, 2}, {SpawnerType::Boss, 0}};
        rt().FindObjectOfType<WorldBuilder>()->worldContainers.at(1).worldStages.at(1) = stage;
        settings().forceWaveExactLevel = true;
        settings().forced_Wave_Exact_Level = c.level;

        std::vector<double> sentAt;
        std::vector<float> pauses;
        std::vector<std::string> kinds;
        // Declared after the vectors its callback writes to, so it is destroyed before them.
        Subscription sub = Stage::OnWaveSentOver.Add([&](int) {
            Stage* st = rt().FindObjectOfType<Stage>();
            sentAt.push_back(rt().time.time);
            // Read inside the event, so the stage must have computed the pause before it reports
            // the wave as sent.
            pauses.push_back(st->timeToWaitBeforeNextWave);
            kinds.push_back(st->stageSpawnersInstantiated.back()->gameObject()->name);
        });
        rt().FindObjectOfType<PanelMenu>()->Play();
        // Half a second past the third send: at level 0 that is due at 5 + 8 = 13 s and the run
        // lasts 13.5 s.
        RunSeconds(c.afterCluster + c.afterRows + 0.5);
        ASSERT_EQ(sentAt.size(), 3u);
        EXPECT_EQ(kinds[0], "Wave 0 - Spawner_Circ_01(Clone)");
        EXPECT_EQ(pauses[0], c.afterCluster);
        EXPECT_EQ(pauses[1], c.afterRows);
        // Waves are sent on frame boundaries, so a gap may be off by one frame.
        EXPECT_NEAR(sentAt[1] - sentAt[0], c.afterCluster, 1.0 / 60 + 1e-6);
        EXPECT_NEAR(sentAt[2] - sentAt[1], c.afterRows, 1.0 / 60 + 1e-6);
        auto* cluster = dynamic_cast<Orbit*>(rt().FindObjectOfType<Stage>()->stageSpawnersInstantiated.at(0).get());
        ASSERT_NE(cluster, nullptr);
        EXPECT_GT(cluster->allEnemiesSpawned.size(), 0u) << "a real cluster, still alive";
        EXPECT_LT(cluster->gameObject()->position().y, 18) << "and sinking";
    }
}

} // namespace
