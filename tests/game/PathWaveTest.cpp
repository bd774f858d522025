// Path waves: the points of every path shape, a wave sending its clones along
// them in a small scene, and the shipped path waves in real runs of the stage
// (started with the run, cleared on defeat, victory and stop, counted as ended).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "game/art/GameArt.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/PathGenerator.h"
#include "game/enemies/Spawner_Move.h"
#include "game/enemies/Wave.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"

using namespace nf;

namespace {

// Tolerance in world units for coordinates that went through float arithmetic. Values that should
// be carried over untouched are compared with EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

// The game's view: 9 x 16 units centred at (0, 5); 60 pixels a unit.
struct PathTest : ::testing::Test {
    Runtime rt{21};
    PathGenerator gen;
    // An orthographic size of 8 is half the view height, so around y 5 the screen spans y -3 to
    // 13. The expected heights and columns in these tests depend on that camera.
    void SetUp() override {
        RegisterGameArt(rt);
        GameObject* cam = rt.CreateObject("Main Camera");
        cam->SetPosition({0, 5, -10});
        cam->AddComponent<SceneCamera>()->orthographicSize = 8;
    }
    // The view is 16 * 60 = 960 pixel rows, counted from the bottom, with row 480 at y 5. Row 959
    // lies 479 rows higher, at about 12.983, one pixel under the edge at 13.
    static constexpr float kTopY = 5 + 479.0f / 60; // screen row 959
};

// The size is asserted first because the loop indexes both lists. A failed ASSERT leaves only this
// helper, so the calling test goes on to its next check.
void ExpectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kEps) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kEps) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, kEps) << "point " << i;
    }
}

// The clamp acts on the running position, as the last check shows: the first leg of 5 is cut at x
// 3, and the next starts from there, so it ends at -2 rather than back at 0.
TEST_F(PathTest, PlainZigzagsRunTenLegsFromTheTopCentreAndAreNotClamped) {
    // side is the x of the odd points, while even points return to 0; down is the drop of each
    // leg.
    struct Case { PathWaveType kind; Trajectory trajectory; float side; float down; };
    // zigZagRight is paired with Left and zigZagLeft with Right: the kind alone decides the side,
    // and the trajectory doesn't turn it round.
    for (Case c : {Case{PathWaveType::zigzag, Trajectory::None, 3, 3}, Case{PathWaveType::zigZagRight, Trajectory::Left, 3, 3},
                   Case{PathWaveType::zigZagLeft, Trajectory::Right, -3, 3}, Case{PathWaveType::verticalMiddle, Trajectory::None, 0, 2}}) {
        std::vector<Vec3> want;
        // Eleven points make ten legs. For the plain zigzag k = 1 gives (3, top - 3), k = 2 gives
        // (0, top - 6), and so on.
        for (int k = 0; k <= 10; ++k) want.push_back({k % 2 ? c.side : 0.0f, kTopY - c.down * k, 0});
        SCOPED_TRACE(EnumName(c.kind));
        ExpectPoints(gen.GeneratePathTest(c.kind, c.trajectory), want);
    }
    // Without variation nothing keeps the line on the field.
    ExpectPoints(gen.GeneratePath({0, 0, 0}, 5, 1, 2, 0, false, true), {{0, 0, 0}, {5, -1, 0}, {0, -2, 0}});
    // With it, each leg is clamped into x = +-3.
    ExpectPoints(gen.GeneratePath({0, 0, 0}, 5, 1, 2, 0, true, true), {{0, 0, 0}, {3, -1, 0}, {-2, -2, 0}});
}

TEST_F(PathTest, SnakesAndVariedZigzagsAlternateSidesInsideThreeUnits) {
    // The snakes start at x -2.25, a quarter of the 9-unit width in from the left edge at -4.5.
    // Alternate sets out to the left here, just like Left.
    struct Case { PathWaveType kind; Trajectory trajectory; float startX; float down; bool firstRight; };
    for (Case c : {Case{PathWaveType::snake, Trajectory::Right, -2.25f, 2, true},
                   Case{PathWaveType::snake, Trajectory::Left, -2.25f, 2, false},
                   Case{PathWaveType::snake, Trajectory::Alternate, -2.25f, 2, false},
                   Case{PathWaveType::zigzagAlternate, Trajectory::None, 0, 3, true}}) {
        SCOPED_TRACE(std::string(EnumName(c.kind)) + " " + std::string(EnumName(c.trajectory)));
        // Leg lengths are drawn at random, so the test repeats the draw and checks rules that must
        // hold for every result instead of exact points.
        for (int draw = 0; draw < 20; ++draw) {
            std::vector<Vec3> p = gen.GeneratePathTest(c.kind, c.trajectory);
            ASSERT_EQ(p.size(), 11u);
            EXPECT_NEAR(p[0].x, c.startX, kEps);
            EXPECT_NEAR(p[0].y, kTopY, kEps);
            bool right = c.firstRight;
            for (int k = 1; k <= 10; ++k) {
                EXPECT_NEAR(p[k].y, p[k - 1].y - c.down, kEps);
                EXPECT_LE(std::fabs(p[k].x), 3.0f);
                const float dx = p[k].x - p[k - 1].x;
                // A leg of 2 to 4 units, cut short only by the clamp.
                EXPECT_EQ(dx >= 0, right) << "leg " << k;
                // Only a point resting on the clamp may end a short leg. A snake that starts at
                // -2.25 and goes left can travel just 0.75 before it reaches -3, so the minimum of
                // 2 doesn't apply to it.
                if (std::fabs(p[k].x) < 3.0f - kEps) {
                    EXPECT_GE(std::fabs(dx), 2.0f - kEps) << "leg " << k;
                }
                right = !right;
            }
        }
    }
}

TEST_F(PathTest, VerticalPathsFallStraightInARandomColumnInsideTheScreen) {
    std::vector<float> columns;
    for (int draw = 0; draw < 20; ++draw) {
        std::vector<Vec3> p = gen.GeneratePathTest(PathWaveType::vertical, Trajectory::Right);
        ASSERT_EQ(p.size(), 11u);
        for (int k = 1; k <= 10; ++k) {
            // Compared exactly: the column is picked once per path and every point must repeat
            // that x, without the slightest drift.
            EXPECT_EQ(p[k].x, p[0].x);
            EXPECT_NEAR(p[k].y, kTopY - 2 * k, kEps);
        }
        // The x of a pixel column is (column - 270) / 60, as 270 is half of the 540 columns. The
        // column therefore lies from 2 up to but not including 538, or about -4.467 to 4.467, just
        // inside the edges at +-4.5.
        EXPECT_GE(p[0].x, (2 - 270) / 60.0f - kEps);
        EXPECT_LT(p[0].x, (538 - 270) / 60.0f);
        columns.push_back(p[0].x);
    }
    // Once sorted, last minus first is the spread of the twenty draws. A generator that kept
    // returning one column would pass the range checks above but fail this one.
    std::sort(columns.begin(), columns.end());
    EXPECT_GT(columns.back() - columns.front(), 1.0f) << "columns differ";
}

// The bounce uses up one of the four steps: turn back, across to 1, down to -2, across to -1. That
// leaves the start and three more points.
TEST_F(PathTest, StairsStepDownAndBounceBackAtThreeAndAHalfWithoutAPoint) {
    // From x 3 a 2-unit step right would pass 3.5: it turns back and adds nothing.
    ExpectPoints(gen.GeneratePathStairs({3, 0, 0}, 2, 2, 0, 0, 4, true), {{3, 0, 0}, {1, 0, 0}, {1, -2, 0}, {-1, -2, 0}});
    for (int draw = 0; draw < 20; ++draw) {
        std::vector<Vec3> p = gen.GeneratePathTest(PathWaveType::Stairs, Trajectory::None);
        // The number of bounces depends on the draw, so the length can only be bounded. The upper
        // bound is the start plus sixteen steps without a bounce.
        ASSERT_GE(p.size(), 2u);
        ASSERT_LE(p.size(), 17u);
        EXPECT_NEAR(p[0].y, 12, kEps) << "one unit under the top of the screen";
        for (std::size_t k = 1; k < p.size(); ++k) {
            const Vec3 d = p[k] - p[k - 1];
            const bool horizontal = k % 2 == 1; // bounces add no point: legs still alternate
            if (horizontal) {
                EXPECT_EQ(d.y, 0);
                EXPECT_GE(std::fabs(d.x), 1.5f - kEps);
                EXPECT_LE(std::fabs(d.x), 2.5f + kEps);
            } else {
                EXPECT_EQ(d.x, 0);
                EXPECT_GE(-d.y, 1.5f - kEps);
                EXPECT_LE(-d.y, 2.5f + kEps);
            }
            EXPECT_LE(std::fabs(p[k].x), 3.5f);
        }
    }
}

// A leg across that would pass 3.5 is cut there, unlike on the stairs, where it turns back. In the
// first case 5 units right from 0 stop at 3.5, 5 left from there reach -1.5, and 5 right end on
// 3.5 again without a cut. Each round adds two points, so three rounds give seven.
TEST_F(PathTest, SquareZigzagsGoDownThenAcrossAndStopOnTheEdges) {
    ExpectPoints(gen.GeneratePathSquareZigZag({0, 0, 0}, 5, 2, 0, 0, 3),
                 {{0, 0, 0}, {0, -2, 0}, {3.5f, -2, 0}, {3.5f, -4, 0}, {-1.5f, -4, 0}, {-1.5f, -6, 0}, {3.5f, -6, 0}});
    // Starting right of centre the first leg across goes left.
    ExpectPoints(gen.GeneratePathSquareZigZag({1, 0, 0}, 2, 1, 0, 0, 1), {{1, 0, 0}, {1, -1, 0}, {-1, -1, 0}});
    std::vector<Vec3> p = gen.GeneratePathTest(PathWaveType::SquareZigzag, Trajectory::None);
    // The start plus twenty rounds of one leg down and one across.
    ASSERT_EQ(p.size(), 41u);
    for (std::size_t k = 1; k < p.size(); ++k) {
        const Vec3 d = p[k] - p[k - 1];
        if (k % 2 == 1) {
            EXPECT_EQ(d.x, 0);
            EXPECT_GE(-d.y, 1 - kEps);
            EXPECT_LE(-d.y, 3 + kEps);
        } else {
            EXPECT_EQ(d.y, 0);
            // Only an upper bound is checked, because the edge at 3.5 can shorten a leg across to
            // less than its drawn length.
            EXPECT_LE(std::fabs(d.x), 5.2f + kEps);
            EXPECT_LE(std::fabs(p[k].x), 3.5f);
        }
    }
}

// The first leg covers half the width, 4.5 units, and the later ones the full 9, so the drops add
// up to 4.5, 13.5 and 22.5 times tan 20. With tan 20 about 0.364 the first edge point is at y
// 10.362 and the second at 7.086.
TEST_F(PathTest, ScreenZigzagsRunEdgeToEdgeDroppingTan20PerUnit) {
    const float t = std::tan(20 * kDeg2Rad);
    const std::vector<Vec3> want = {{0, 12, 0}, {4.5f, 12 - 4.5f * t, 0}, {-4.5f, 12 - 13.5f * t, 0}, {4.5f, 12 - 22.5f * t, 0}};
    // These three angles differ by whole turns and have to give the same path, so an angle outside
    // -180 to 180 is allowed.
    for (float angle : {-20.0f, 340.0f, -380.0f}) {
        SCOPED_TRACE(angle);
        ExpectPoints(gen.GeneratePathZigzagScreen({0, 12, 0}, angle, 3), want);
    }
    // Right of centre it leaves for the left edge first.
    EXPECT_NEAR(gen.GeneratePathZigzagScreen({1, 12, 0}, -20, 1)[1].x, -4.5f, kEps);
    std::vector<Vec3> p = gen.GeneratePathTest(PathWaveType::ZigZagScreen, Trajectory::None);
    ASSERT_EQ(p.size(), 21u);
    EXPECT_NEAR(p[0].y, 12, kEps);
    for (std::size_t k = 1; k < p.size(); ++k) EXPECT_NEAR(std::fabs(p[k].x), 4.5f, kEps);
}

// The cast lets numbers through that no enumerator has. The answer is an empty list, so code that
// takes the first point of a path must check for that.
TEST_F(PathTest, AKindOutsideTheListHasNoPath) {
    for (int v : {-1, 10, 99}) EXPECT_TRUE(gen.GeneratePathTest(static_cast<PathWaveType>(v), Trajectory::None).empty()) << v;
}

// The sweep is centred on the starting x: 1 - 2 = -1 is its left end and 1 + 2 = 3 its right.
// Position along it follows a smoothstep, slow at both ends and fastest in the middle.
TEST_F(PathTest, SpawnerMoveDescendsAndSweepsSmoothlyFromTheLeftEnd) {
    LevelController* lc = rt.CreateObject("LevelController")->AddComponent<LevelController>();
    GameObject* o = rt.CreateObject("Spawner");
    o->SetPosition({1, 10, 0});
    auto* m = o->AddComponent<Spawner_Move>();
    m->descendSpeed = 1;
    m->horizontalOscillation = 2;
    m->oscillationSpeed = 4; // one sweep across (4 units) a second
    GameObject* still = rt.CreateObject("Still");
    still->SetPosition({0, 10, 0});
    auto* s = still->AddComponent<Spawner_Move>();
    s->horizontalOscillation = 0; // no sweep: it only descends, x never turns into nonsense
    lc->StartGame();
    rt.Frame();
    // Read after the first frame of the run, since the phase of the sweep is counted from this
    // moment.
    const double t0 = m->startTime;
    float minX = 99, maxX = -99;
    for (int i = 0; i < 120; ++i) {
        rt.Frame();
        const float x = o->position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        // PingPong runs 0 to 4 and back, so u goes 0 to 1 in one second and returns in the next.
        // At 0.25 s u is 0.25, the smoothstep gives 0.15625 and x is -1 + 4 * 0.15625 = -0.375.
        const float u = mathf::PingPong(static_cast<float>(rt.time.time - t0) * 4, 4) / 4;
        EXPECT_NEAR(x, 1 - 2 + 4 * (3 * u * u - 2 * u * u * u), 1e-3f);
    }
    // The 120 frames last two seconds, one sweep there and back, so both ends are visited. The
    // wider tolerance allows for a frame that doesn't land exactly on an end.
    EXPECT_NEAR(minX, -1, 0.01f);
    EXPECT_NEAR(maxX, 3, 0.01f);
    // 121 steps, as the frame before the loop already moved it: 10 - 121 / 60 is about 7.983.
    EXPECT_NEAR(o->position().y, 10 - 121 * Time::kFixedStep, 1e-3f);
    // An exact comparison also catches NaN, which is equal to nothing.
    EXPECT_EQ(still->position().x, 0);
}

// A wave in a small scene: a camera, a run, an enemy template with a label-less body.
struct WaveTest : PathTest {
    LevelController* lc = nullptr;
    Enemy* prefab = nullptr;
    // Waves in the order in which the static event reported them. The event isn't tied to one
    // wave, so tests look up the wave they mean.
    std::vector<Wave*> ended;
    // Declared after the list, so it is destroyed before the list its callback writes to.
    Subscription sub;
    void SetUp() override {
        // GoogleTest calls only the overriding SetUp, so the art and the camera have to be set up
        // by this explicit call.
        PathTest::SetUp();
        lc = rt.CreateObject("LevelController")->AddComponent<LevelController>();
        GameObject* t = rt.CreateTemplate("Runner");
        prefab = t->AddComponent<Enemy>();
        sub = Wave::OnWaveDestroyed.Add([this](Wave* w) { ended.push_back(w); });
    }
    // Builds a wave without starting it, so a test can still adjust it before StartWave. The first
    // clone comes after 0.5 s and the rest one interval apart: with the default interval at 0.5,
    // 1.5 and 2.5 s. Each clone starts with 7 health.
    Wave* MakeWave(PathWaveType kind, Trajectory trajectory, int n, float interval = 1, float speed = 3) {
        Wave* w = rt.CreateObject("Wave")->AddComponent<Wave>();
        w->SetWave(0.5f, n, interval, speed, EnemyType::Swarm_Vertical, 7, kind, trajectory);
        w->enemyPrefab = prefab;
        return w;
    }
    // Returns the clones that still exist, in the order they were sent. Emptied references are
    // skipped, so an index matches the sending order only as long as no clone has gone.
    std::vector<Enemy*> Clones(Wave* w) {
        std::vector<Enemy*> out;
        for (auto& e : w->allEnemiesInstantiated)
            if (e) out.push_back(e.get());
        return out;
    }
    // The damage is far beyond the health used here, so one call is enough. A death can end a wave
    // within this very call, before the next frame runs.
    void Kill(Enemy* e) { e->TakeDamage(1e9, {}, {}, BulletType::basic); }
};

TEST_F(WaveTest, ZigzagTrajectoriesPickTheSideOfEachClone) {
    // sides holds 1 for right and -1 for left, in sending order. None goes right like Right, and
    // Alternate begins on the left.
    struct Case { Trajectory trajectory; std::vector<int> sides; };
    for (const Case& c : {Case{Trajectory::Right, {1, 1, 1, 1}}, Case{Trajectory::Left, {-1, -1, -1, -1}},
                          Case{Trajectory::Alternate, {-1, 1, -1, 1}}, Case{Trajectory::None, {1, 1, 1, 1}}}) {
        SCOPED_TRACE(EnumName(c.trajectory));
        Wave* w = MakeWave(PathWaveType::zigzag, c.trajectory, 4);
        w->StartWave();
        const double t0 = rt.time.time;
        // Each clone is a second into its first leg when its side is read.
        std::vector<int> sides;
        // Six seconds are ample: the fourth clone is sent at 3.5 s and read at 4.5 s.
        for (int i = 0; i < 60 * 6 && sides.size() < 4; ++i) {
            rt.Frame();
            const double now = rt.time.time - t0;
            std::vector<Enemy*> clones = Clones(w);
            // Starts after the clones already read, so each is read once. Later clones are
            // younger, so the first one that is too young ends the scan for this frame.
            for (std::size_t k = sides.size(); k < clones.size(); ++k) {
                const double born = 0.5 + k * 1.0; // spawnTime, then one a second
                if (now >= born + 1.0) sides.push_back(clones[k]->transform()->position().x > 0 ? 1 : -1);
                else break;
            }
        }
        EXPECT_EQ(sides, c.sides);
        for (Enemy* e : Clones(w)) {
            EXPECT_EQ(e->transform()->parent(), w->gameObject()) << "clones live under their wave";
            EXPECT_EQ(e->Health, 7);
            EXPECT_EQ(e->waveType, PathWaveType::zigzag);
        }
        // Clones and wave are removed before the next trajectory starts, so each case runs on its
        // own.
        w->DestroyAllEnemyAndStopWave();
        rt.Destroy(w->gameObject());
        rt.Frame();
    }
}

TEST_F(WaveTest, VerticalClonesFallStraightEachInItsOwnColumn) {
    Wave* w = MakeWave(PathWaveType::vertical, Trajectory::None, 4, 0.25f, 2);
    w->StartWave();
    // The four clones are sent between 0.5 and 1.25 s, so all of them are on their way after two
    // seconds.
    rt.RunFrames(60 * 2);
    std::vector<Enemy*> clones = Clones(w);
    ASSERT_EQ(clones.size(), 4u);
    std::map<Enemy*, Vec3> before;
    for (Enemy* e : clones) before[e] = e->transform()->position();
    // Half a second at 2 units a second makes the fall of one unit expected below.
    rt.RunFrames(30);
    std::vector<float> xs;
    for (Enemy* e : clones) {
        const Vec3 p = e->transform()->position();
        EXPECT_EQ(p.x, before[e].x);
        EXPECT_NEAR(before[e].y - p.y, 2 * 0.5f, 1e-3f) << "2 units a second straight down";
        xs.push_back(p.x);
    }
    std::sort(xs.begin(), xs.end());
    // unique only finds equal neighbours, which is why the list is sorted first. It returns the
    // end only if no value occurs twice.
    EXPECT_EQ(std::unique(xs.begin(), xs.end()), xs.end()) << "every clone picked its own column";
}

TEST_F(WaveTest, StairClonesFollowTheStraightPathAtTheirSpeedAndStopOnItsEnd) {
    Wave* w = MakeWave(PathWaveType::Stairs, Trajectory::None, 1, 1, 4);
    w->StartWave();
    // 32 frames are about 0.533 s, so the clone is at most a few frames old. Its first leg goes
    // across, so its height is still that of the start of the path.
    rt.RunFrames(32); // the clone is made after the 0.5 s wait
    std::vector<Enemy*> clones = Clones(w);
    ASSERT_EQ(clones.size(), 1u);
    GameObject* o = clones[0]->transform();
    const Vec3 start = o->position();
    EXPECT_NEAR(start.y, 12, 0.1f);
    // Each frame it travels 4 / 60 units along straight legs: across or down, never both.
    for (int i = 0; i < 60 * 3; ++i) {
        const Vec3 a = o->position();
        rt.Frame();
        const Vec3 d = o->position() - a;
        // An upper bound, not an equality: round a corner the straight distance is shorter than
        // the way travelled, and at the end of the path it falls to zero.
        EXPECT_LE(d.Length(), 4 * Time::kFixedStep + 1e-4f);
        EXPECT_LE(d.y, 1e-5f) << "stairs only go down";
    }
    // The limits in the loop would also hold for a clone that never moves, so this makes sure it
    // really went down.
    EXPECT_LT(o->position().y, start.y);
}

TEST_F(WaveTest, AWaveEndsOnceEverythingSentIsDeadAndAnEmptyWaveEndsAtTheNextDeathAnywhere) {
    Wave* w = MakeWave(PathWaveType::zigzag, Trajectory::None, 3);
    w->StartWave();
    // 100 frames are about 1.67 s, past the sends at 0.5 and 1.5 s but before the one at 2.5 s.
    rt.RunFrames(100); // two of three sent
    std::vector<Enemy*> first = Clones(w);
    ASSERT_EQ(first.size(), 2u);
    for (Enemy* e : first) Kill(e);
    rt.Frame();
    EXPECT_TRUE(ended.empty()) << "a clone is still to come";
    EXPECT_FALSE(w->allWaveSent);
    rt.RunFrames(60 * 2);
    EXPECT_TRUE(w->allWaveSent);
    ASSERT_EQ(Clones(w).size(), 1u);
    Kill(Clones(w)[0]);
    // No frame runs between the kill and this check: the death itself reports the end of the wave.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], w);
    EXPECT_TRUE(w->waveDestroyed);

    // With no clones to send, the wave still waits its 0.5 s, or 30 frames, before it counts as
    // sent. The checks after 20 and 40 frames lie on either side of that.
    Wave* empty = MakeWave(PathWaveType::snake, Trajectory::Right, 0);
    empty->StartWave();
    rt.RunFrames(20);
    EXPECT_FALSE(empty->allWaveSent) << "not before its spawn time";
    rt.RunFrames(20);
    EXPECT_TRUE(empty->allWaveSent);
    ended.clear();
    // This enemy belongs to no wave. An empty wave has no death of its own to react to, so it
    // stays open until an enemy dies somewhere else.
    GameObject* stray = rt.CreateObject("Stray");
    Enemy* other = stray->AddComponent<Enemy>();
    other->Health = 1;
    rt.Frame();
    Kill(other);
    EXPECT_NE(std::find(ended.begin(), ended.end(), empty), ended.end()) << "any death ends a wave with nothing left";
}

TEST_F(WaveTest, StoppingAWaveSendsNoMoreAndDestroyingItRemovesItsClones) {
    Wave* w = MakeWave(PathWaveType::snake, Trajectory::Left, 5);
    w->StartWave();
    rt.RunFrames(60 + 40); // two sent
    ASSERT_EQ(Clones(w).size(), 2u);
    w->StopWave();
    // Long enough for the three clones still due, one a second, to have appeared if the stop had
    // not held. Those already sent stay in the scene.
    rt.RunFrames(60 * 5);
    EXPECT_EQ(Clones(w).size(), 2u);
    EXPECT_FALSE(w->allWaveSent);
    // A stop isn't final: StartWave may be called again on the same wave.
    w->StartWave();
    rt.RunFrames(60 * 2);
    EXPECT_GT(Clones(w).size(), 2u) << "started again, it sends again";
    w->DestroyAllEnemyAndStopWave();
    rt.Frame();
    EXPECT_TRUE(Clones(w).empty());
    rt.RunFrames(60 * 6);
    EXPECT_TRUE(Clones(w).empty()) << "and nothing after";
}

// The shipped path waves in real runs: the stage lists them, plays its own copies.
struct PathWaveRun : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<GameSession> session;
    std::vector<Wave*> ended;
    Subscription sub;
    void SetUp() override {
        SessionConfig c;
        c.seed = 9;
        c.dataDir = dir.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        // Assigning directly would build the new session while the old one still exists, since the
        // right-hand side is evaluated first. It matters when a test calls SetUp a second time.
        session.reset(); // one runtime at a time
        session = std::make_unique<GameSession>(c);
        sub = Wave::OnWaveDestroyed.Add([this](Wave* w) { ended.push_back(w); });
    }
    // The stage template lists two of the shipped waves (for this session only).
    void ListWaves(std::initializer_list<const char*> names) {
        auto& loader = session->content().loader();
        // Has to happen before the run starts, because the stage in play is copied from this
        // template together with its list of waves.
        Stage* stage = loader.TemplateComponent<Stage>("Stage");
        ASSERT_NE(stage, nullptr);
        for (const char* n : names) {
            Wave* w = loader.TemplateComponent<Wave>(n);
            ASSERT_NE(w, nullptr) << n;
            stage->stageWavesInstantiated.emplace_back(w);
        }
    }
    Stage* stage() { return session->runtime().FindObjectOfType<Stage>(); }
    // Empty when there is no stage. Waves that have ended drop out of the list, so its size and
    // indices change during a run.
    std::vector<Wave*> Waves() {
        std::vector<Wave*> out;
        if (Stage* s = stage())
            for (auto& w : s->stageWavesInstantiated) out.push_back(w.get());
        return out;
    }
    // Counts only enemies with a Wave above them in the hierarchy, so enemies the stage brings in
    // by other means don't disturb the checks. Each comparison adds 0 or 1.
    int PathEnemies() {
        int n = 0;
        for (Enemy* e : session->runtime().FindObjectsOfType<Enemy>()) n += e->GetComponentInParent<Wave>() != nullptr;
        return n;
    }
    // The condition is false every time, so the full number of frames runs. It serves as a hook
    // that lets the player act before each frame.
    void Run(AutoPlayer& play, double seconds) {
        session->runtime().RunUntil([&] { play.BeforeFrame(); return false; }, static_cast<int>(seconds * 60));
    }
};

TEST_F(PathWaveRun, TheStagePlaysItsOwnCopiesStartedWithTheRunAndClearedOnDefeat) {
    ListWaves({"PathWave_Snake", "PathWave_Zigzag_Alternate"});
    AutoPlayer play(*session, true, false); // Play, and the finger never touches: the run is lost
    Run(play, 1);
    std::vector<Wave*> waves = Waves();
    ASSERT_EQ(waves.size(), 2u);
    for (Wave* w : waves) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->gameObject()->isTemplate()) << "the stage's own copy";
        EXPECT_EQ(w->gameObject()->parent(), stage()->gameObject());
        EXPECT_TRUE(w->waveRoutine) << "started with the run";
    }
    Run(play, 6);
    EXPECT_GT(PathEnemies(), 3) << "snakes and zigzags on their way";
    int defeats = 0;
    auto d = LevelController::OnDefeat.Add([&] { ++defeats; });
    // Gives up after 90 seconds. The assertion below then sees 0, and it would equally catch a
    // defeat reported twice.
    session->runtime().RunUntil([&] { play.BeforeFrame(); return defeats > 0; }, 60 * 90);
    ASSERT_EQ(defeats, 1);
    session->runtime().Frame();
    EXPECT_EQ(PathEnemies(), 0) << "defeat clears every path enemy";
    // The waves are still listed after the defeat, but their routines must have ended, or more
    // clones would follow.
    for (Wave* w : Waves()) EXPECT_FALSE(session->runtime().routines().IsRunning(w->waveRoutine));
    Wave* templ = session->content().loader().TemplateComponent<Wave>("PathWave_Snake");
    EXPECT_TRUE(templ->allEnemiesInstantiated.empty()) << "the template itself never played";
}

TEST_F(PathWaveRun, VictoryAndStopClearThePathWavesToo) {
    for (int ending = 0; ending < 2; ++ending) {
        // GoogleTest has already called this once; calling it again gives each ending a new
        // session with an unchanged stage template.
        SetUp();
        ListWaves({"PathWave_Vertical"});
        AutoPlayer play(*session, true, false);
        Run(play, 4);
        // Without path enemies present the check for zero below would prove nothing.
        ASSERT_GT(PathEnemies(), 0);
        if (ending == 0) LevelController::instance()->TriggerVictory();
        else LevelController::instance()->StopGame();
        session->runtime().Frame();
        EXPECT_EQ(PathEnemies(), 0) << (ending == 0 ? "victory" : "stop");
        Run(play, 4);
        EXPECT_EQ(PathEnemies(), 0) << "no clone is sent after the run ended";
    }
}

TEST_F(PathWaveRun, AWaveWhoseEnemiesAllDieCountsAsFinishedAndLeavesTheStage) {
    ListWaves({"PathWave_VerticalMiddle", "PathWave_Snake"});
    AutoPlayer play(*session, true, false);
    Run(play, 0.5);
    ASSERT_EQ(Waves().size(), 2u);
    Wave* middle = Waves()[0];
    // The raw pointer is kept for comparing addresses, while this reference can tell whether the
    // wave still exists.
    Ref<Wave> keep = middle;
    int stageOver = 0;
    auto so = Stage::OnStageOver.Add([&](Stage*) { ++stageOver; });
    // Shoot each of its clones as it comes (a real death, through the damage contract).
    session->runtime().RunUntil(
        [&] {
            play.BeforeFrame();
            if (Wave* w = keep.get())
                for (auto& e : w->allEnemiesInstantiated)
                    if (Enemy* en = e.get(); en && en->transform()->position().y < 11)
                        en->TakeDamage(1e9, en->transform()->position(), en->transform()->position(), BulletType::basic);
            return !ended.empty();
        },
        60 * 20);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.front(), middle);
    // An ended wave is switched off and taken off the stage's list but not destroyed, so its
    // object can still be examined here.
    ASSERT_TRUE(keep);
    EXPECT_TRUE(keep->waveDestroyed);
    EXPECT_FALSE(keep->gameObject()->activeSelf()) << "the stage puts an ended wave away";
    ASSERT_EQ(Waves().size(), 1u);
    EXPECT_NE(Waves()[0], middle);
    EXPECT_EQ(stageOver, 0) << "the snake is still on";
}

} // namespace
