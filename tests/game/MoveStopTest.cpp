// The hoppers: move-and-stop and lane hops over real frames of a small scene,
// then the shipped hopper wave in a real run (the stage's pause for it, the
// hoppers' ranges, lanes and upright numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"
#include "game/data/Catalog.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoveAndStop.h"
#include "game/enemies/Enemy_MoveStop_LaneBased.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Steps hopping enemies through fixed frames and judges them from outside, by position, rotation
// and a few public fields. The first tests put bare objects in a small Runtime, where hopping
// depends on the LevelController having been started; RecordHops turns the frames into a list of
// hops, and MakeLane builds the hopper that keeps to a lane. The HopperRun tests use a whole
// GameSession instead: they replace a stage's wave list, let an AutoPlayer play it and read the
// stage's wait time whenever a wave has been sent.
constexpr float kDt = Time::kFixedStep;

// The up axis without its z, so it can be compared directly with a movement direction, which a
// hopper is expected to face.
Vec2 Up(const GameObject* o) { return o->up().xy(); }

struct MoveStopTest : ::testing::Test {
    Runtime rt{11};
    LevelController* lc = nullptr;
    // The controller is created but not started, so each test decides how many frames pass before
    // StartGame.
    void SetUp() override { lc = rt.CreateObject("LevelController")->AddComponent<LevelController>(); }
};

// One hop as seen frame by frame: where it began and ended, when it began.
struct Hop {
    Vec3 from, to;
    double start;
    Vec2 direction;
    Vec2 upAtStart;
};

// Watches isMoving from frame to frame: a change from false to true opens a hop, and its end point
// is then moved along until the flag drops. The start point is the position before that frame,
// because the frame that raises the flag may already have moved the object. The time and up axis
// are read after it. A hop still under way when the frames run out is returned unfinished.
std::vector<Hop> RecordHops(Runtime& rt, Enemy_MoveAndStop* m, int frames, const std::function<void()>& eachFrame = {}) {
    std::vector<Hop> hops;
    bool was = false;
    for (int i = 0; i < frames; ++i) {
        const Vec3 before = m->gameObject()->position();
        rt.Frame();
        if (m->isMoving && !was) hops.push_back({before, before, rt.time.time, m->movementDirection, Up(m->gameObject())});
        // Testing the old flag as well takes in the frame that clears isMoving, so a last step
        // made in that frame still counts towards the hop's end.
        if (was || m->isMoving) hops.back().to = m->gameObject()->position();
        was = m->isMoving;
        if (eachFrame) eachFrame();
    }
    return hops;
}

TEST_F(MoveStopTest, HopsTurnFirstThenGoOneOfThreeWaysAtTheirSpeedWithPausesBetween) {
    GameObject* o = rt.CreateObject("Hopper");
    o->SetPosition({0, 40, 0});
    auto* m = o->AddComponent<Enemy_MoveAndStop>();
    m->minX = -50;
    m->maxX = 50; // room enough that no hop is clamped
    lc->StartGame();
    // 2400 frames are 40 s. With the first hop at 0.5 s and one every 1.8 s, about 22 begin, so
    // the floor of 20 leaves room for frame rounding.
    std::vector<Hop> hops = RecordHops(rt, m, 60 * 40);
    ASSERT_GE(hops.size(), 20u);

    const Vec2 ways[3] = {Vec2{-0.5f, -1}.Normalized(), Vec2{0, -1}, Vec2{0.5f, -1}.Normalized()};
    int seen[3] = {0, 0, 0};
    for (std::size_t i = 0; i < hops.size(); ++i) {
        const Hop& h = hops[i];
        int way = -1;
        for (int k = 0; k < 3; ++k)
            if (Vec2::Distance(h.direction, ways[k]) < 1e-5f) way = k;
        // Has to be fatal: way indexes seen on the next line, and -1 would be out of bounds.
        ASSERT_NE(way, -1) << "hop " << i << " is not snapped";
        ++seen[way];
        EXPECT_LT(Vec2::Distance(h.upAtStart, h.direction), 1e-4f) << "hop " << i << " starts after the turn is done";
        const Vec3 d = h.to - h.from;
        EXPECT_NEAR(d.Length(), 5 * 0.3f, 5 * kDt + 1e-3f) << "hop " << i << ": 5 units a second for 0.3 s";
        // Compares the distance really covered with the announced direction, so movementDirection
        // cannot be right while the body goes elsewhere.
        EXPECT_LT(Vec2::Distance(d.xy().Normalized(), h.direction), 1e-4f);
        EXPECT_EQ(d.z, 0);
        if (i > 0) {
            // Start to start spans one whole cycle: 0.3 + 1 + 0.2 + 0.2 + 0.1 = 1.8 s. Times
            // differ by whole frames, so a tolerance of 2.5 steps accepts two frames of rounding
            // and refuses three.
            EXPECT_NEAR(h.start - hops[i - 1].start, 1.8, 2.5 * kDt) << "turn 0.2, waits 0.2 + 0.1, hop 0.3, rest 1";
        }
    }
    EXPECT_NEAR(hops[0].start, 0.2 + 0.2 + 0.1, 2.5 * kDt) << "the first turn and waits come before the first hop";
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << "direction " << k << " never drawn";
    EXPECT_NEAR(m->spawnTime, kDt, 1e-6) << "the game time of its first frame";
}

TEST_F(MoveStopTest, AHopperAtOrBeyondALimitHopsInwardsAndNoHopLeavesTheRange) {
    struct Case { float x; float expectDx; };
    // Starts beyond and exactly on both limits; a hopper standing on the limit must already turn
    // inwards, just like one outside it.
    for (Case c : {Case{6, -0.5f}, Case{5, -0.5f}, Case{-5, 0.5f}, Case{-7, 0.5f}}) {
        GameObject* o = rt.CreateObject("Hopper");
        o->SetPosition({c.x, 40, 0});
        auto* m = o->AddComponent<Enemy_MoveAndStop>(); // limits -5 and 5
        lc->StartGame();
        bool firstHop = true;
        bool wasMoving = false;
        for (int i = 0; i < 60 * 12; ++i) {
            rt.Frame();
            if (m->isMoving) {
                const float x = o->position().x;
                // Holds from the first moving frame on: a hopper starting at x = 6 must show x of
                // 5 or less as soon as isMoving is true, so it is clamped at once, not eased back
                // over the hop.
                EXPECT_GE(x, m->minX) << "from " << c.x;
                EXPECT_LE(x, m->maxX) << "from " << c.x;
                // Only the first hop has a forced direction; once inside the range, later hops may
                // go any of the three ways.
                if (firstHop && !wasMoving) {
                    EXPECT_LT(Vec2::Distance(m->movementDirection, Vec2{c.expectDx, -1}.Normalized()), 1e-5f)
                        << "from " << c.x << ": diagonally inwards";
                }
            } else if (wasMoving) {
                firstHop = false;
            }
            wasMoving = m->isMoving;
        }
        rt.Destroy(o);
        lc->StopGame();
        rt.Frame();
    }
}

TEST_F(MoveStopTest, AZeroDirectionSkipsTheTurnAndAStoppedRunEndsTheRoutineForGood) {
    GameObject* o = rt.CreateObject("Hopper");
    o->SetPosition({0, 40, 0});
    auto* m = o->AddComponent<Enemy_MoveAndStop>();
    rt.Frame(); // its first frame, before the run: the routine ends at once
    const Quat turned = Quat::AngleAxisZ(30);
    o->SetRotation(turned);
    // No frame runs between this call and the check, so the routine has to finish inside
    // StartCoroutine. The 30 degree rotation set before makes an unwanted turn visible.
    RoutineHandle h = m->StartCoroutine(m->SmoothRotateTowardsDirection({0, 0}));
    EXPECT_FALSE(rt.routines().IsRunning(h)) << "nothing to turn to: it ends at once";
    EXPECT_LT(Quat::Angle(o->rotation(), turned), 1e-3f);

    lc->StartGame();
    // Three seconds is longer than a full 1.8 s cycle, so a routine that were still alive would
    // have hopped by now.
    rt.RunFrames(60 * 3);
    EXPECT_EQ(o->position(), (Vec3{0, 40, 0})) << "a routine that found the run stopped does not come back";

    // A hopper whose run stops finishes its cycle, then stays still even if a run starts again.
    GameObject* p = rt.CreateObject("Hopper2");
    p->SetPosition({0, 40, 0});
    auto* n = p->AddComponent<Enemy_MoveAndStop>();
    // 34 frames are about 0.57 s, inside the first hop, which runs from about 0.5 s to 0.8 s.
    // Changing the turn or wait times moves that window.
    rt.RunFrames(34); // its first frame, the first turn and waits are done: hopping
    ASSERT_TRUE(n->isMoving);
    lc->StopGame();
    rt.RunFrames(60 * 2);
    const Vec3 rested = p->position();
    EXPECT_LT(rested.y, 40) << "the hop under way was finished";
    lc->StartGame();
    rt.RunFrames(60 * 4);
    EXPECT_EQ(p->position(), rested);
}

struct LaneRig {
    GameObject* body;
    GameObject* sprite;
    Enemy_MoveStop_LaneBased* lane;
};

LaneRig MakeLane(Runtime& rt, Vec3 at, bool face) {
    GameObject* o = rt.CreateObject("LaneHopper");
    o->SetPosition(at);
    GameObject* s = rt.CreateObject("Sprite", o);
    // Starts tilted so that turning upright, or towards the landing point, is a real change and
    // not the state it began in.
    s->SetRotation(Quat::AngleAxisZ(40));
    auto* l = o->AddComponent<Enemy_MoveStop_LaneBased>(); // lane 3, hops of 2, turn 0.5, hop 0.5, pause 1
    l->rotatingSprite = s;
    l->faceDirection = face;
    return {o, s, l};
}

TEST_F(MoveStopTest, LaneHopsStayInTheLaneDropTheirHeightAndPauseFromTheThirdHopOn) {
    for (bool face : {false, true}) {
        LaneRig r = MakeLane(rt, {1, 30, 0}, face);
        lc->StartGame();
        // Both passes share one Runtime clock, so times are kept relative to the start of each
        // pass.
        const double t0 = rt.time.time;
        std::vector<double> landed;     // game time of each completed hop
        std::vector<double> liftOff;    // game time of each hop's first moving frame
        int steps = 0;
        Vec3 last = r.body->position();
        for (int i = 0; i < 60 * 14; ++i) {
            rt.Frame();
            const Vec3 p = r.body->position();
            // Equal list lengths mean no hop is open, so a change in y is a lift-off; during a hop
            // liftOff is one longer and further changes are ignored. This test must stay ahead of
            // the landing one below, or the landing frame, where y also changes, would be taken
            // for a new lift-off.
            if (p.y != last.y && liftOff.size() == landed.size()) {
                liftOff.push_back(rt.time.time - t0);
                if (!face) {
                    EXPECT_LT(Quat::Angle(r.sprite->rotation(), Quat::identity()), 1e-3f)
                        << "back upright before hop " << liftOff.size();
                }
            }
            if (r.lane->numOfSteps != steps) {
                steps = r.lane->numOfSteps;
                landed.push_back(rt.time.time - t0);
                EXPECT_NEAR(p.y, 30 - 2.0f * steps, 1e-4f) << "each hop lands 2 lower";
                EXPECT_GE(p.x, 1 - 1.5f - 1e-5f);
                EXPECT_LE(p.x, 1 + 1.5f + 1e-5f);
                EXPECT_EQ(p.z, 0);
            }
            last = p;
        }
        // Guards the fixed indexes below, up to landed[2] and liftOff[2].
        ASSERT_GE(landed.size(), 6u);
        // Each turn and hop takes its 0.5 s to the frame (give or take one frame of rounding each).
        EXPECT_NEAR(landed[0], 1.0, 4 * kDt) << "turn 0.5 + hop 0.5";
        EXPECT_NEAR(landed[1] - landed[0], 1.0, 3 * kDt) << "the second hop follows its turn at once";
        for (std::size_t k = 2; k < landed.size(); ++k)
            EXPECT_NEAR(landed[k] - landed[k - 1], 2.0, 3 * kDt) << "hop " << k + 1 << " waits 1 s after its turn";
        // Landing gaps alone would also fit a slower hop; measuring from landing to lift-off shows
        // that the extra second is spent standing.
        EXPECT_NEAR(liftOff[2] - landed[1], 0.5 + 1, 3 * kDt) << "the third hop: its turn, then the pause";
        EXPECT_EQ(r.lane->laneCenterPosition, (Vec2{1, 30}));
        rt.Destroy(r.body);
        lc->StopGame();
        rt.Frame();
    }
}

TEST_F(MoveStopTest, AFacingLaneHopperPointsItsSpriteAtTheLandingPoint) {
    LaneRig r = MakeLane(rt, {0, 30, 0}, true);
    lc->StartGame();
    // Before each hop the sprite's up axis points from where it stands to where it lands.
    Vec2 upAtLiftOff{}, from{};
    int steps = 0;
    Vec3 last = r.body->position();
    int checked = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        const Vec2 upBefore = Up(r.sprite);
        rt.Frame();
        const Vec3 p = r.body->position();
        // The hopper is leaving its resting height, 30, 28, 26 and so on. The exact comparison
        // relies on each hop landing precisely on that value. The up axis is taken from before the
        // frame, as the sprite had it when the hop began.
        if (p.y != last.y && last.y == 30 - 2.0f * steps) {
            upAtLiftOff = upBefore;
            from = last.xy();
        }
        if (r.lane->numOfSteps != steps) {
            steps = r.lane->numOfSteps;
            const Vec2 travel = (p.xy() - from).Normalized();
            EXPECT_LT(Vec2::Distance(upAtLiftOff, travel), 1e-3f) << "hop " << steps;
            ++checked;
        }
        last = p;
    }
    // Keeps the test from passing without having compared any hop.
    EXPECT_GE(checked, 5);
}

// The shipped hopper wave in a real run, from the menu's Play.
struct HopperRun : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<GameSession> session;
    void SetUp() override {
        SessionConfig c;
        c.seed = 5;
        c.dataDir = dir.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
    }
    // Stage 1 of world 1 sends a hopper wave first, then a row wave.
    void HopperStage(float pauseAfterHoppers) {
        // Both tests call this before they create the AutoPlayer, so the replaced stage is in
        // place when play begins.
        auto* wb = session->runtime().FindObjectOfType<WorldBuilder>();
        ASSERT_NE(wb, nullptr);
        auto stage = std::make_shared<StageSpawnerSO>();
        stage->waveConfigs = {{SpawnerType::Movstop_01, pauseAfterHoppers}, {SpawnerType::Simp_01, 1}, {SpawnerType::Boss, 0}};
        wb->worldContainers[1].worldStages[1] = stage;
    }
};

TEST_F(HopperRun, TheStageWaitsTheHopperWaveDurationForItsLevelAndTheHoppersHopInRange) {
    HopperStage(1.5f);
    std::vector<float> pauses;
    // The wait is read while the event is being raised, so the stage must have set it before it
    // announces the wave.
    auto sub = Stage::OnWaveSentOver.Add([&](int) {
        pauses.push_back(session->runtime().FindObjectOfType<Stage>()->timeToWaitBeforeNextWave);
    });
    AutoPlayer play(*session, true, false);
    Runtime& rt = session->runtime();
    std::map<Enemy*, float> lowest; // each hopper's last y: it only ever goes down
    bool labelsUpright = true;
    int hoppersSeen = 0;
    // The predicate doubles as the per-frame hook: it lets the player act, checks every hopper in
    // the scene, and ends the run after the second wave or at 3600 frames.
    rt.RunUntil(
        [&] {
            play.BeforeFrame();
            for (Enemy* e : rt.FindObjectsOfType<Enemy>()) {
                auto* m = e->GetComponent<Enemy_MoveAndStop>();
                if (!m) continue;
                const Vec3 p = e->transform()->position();
                if (!lowest.count(e)) {
                    ++hoppersSeen;
                } else {
                    EXPECT_LE(p.y, lowest[e] + 1e-5f);
                }
                lowest[e] = p.y;
                if (m->isMoving) {
                    // The shipped hopper's range is 3.8 to either side, narrower than the
                    // component's own limits of 5.
                    EXPECT_GE(p.x, -3.8f - 1e-5f);
                    EXPECT_LE(p.x, 3.8f + 1e-5f);
                    EXPECT_LT(Vec2::Distance(Up(e->transform()), m->movementDirection), 1e-3f)
                        << "a hopper points the way it hops; angle " << e->transform()->rotation().EulerZ()
                        << " sprite " << e->spriteRenderer->gameObject()->rotation().EulerZ();
                    // The body turns; the number on it does not.
                    if (Quat::Angle(e->healthText->gameObject()->rotation(), Quat::identity()) > 1e-2f) labelsUpright = false;
                }
            }
            return pauses.size() >= 2;
        },
        60 * 60);
    ASSERT_GE(pauses.size(), 2u);
    EXPECT_FLOAT_EQ(pauses[0], 1.5f + 3) << "a hopper wave of level 0 waits 3 s (its duration at that level) plus its pause";
    EXPECT_FLOAT_EQ(pauses[1], 6 + 1) << "a row wave waits its full duration plus its pause";
    EXPECT_GT(hoppersSeen, 0);
    EXPECT_TRUE(labelsUpright);
    // Run on: the hoppers come down into the view.
    rt.RunUntil([&] { play.BeforeFrame(); return false; }, 60 * 8);
    int inView = 0;
    for (Enemy* e : rt.FindObjectsOfType<Enemy>())
        if (e->GetComponent<Enemy_MoveAndStop>() && e->transform()->position().y < 13) ++inView;
    EXPECT_GT(inView, 0);
}

TEST_F(HopperRun, LateHopperWavesWaitLongerAndTheLaneHopperKeepsToItsColumn) {
    HopperStage(0.5f);
    InGameSettings::Instance()->forceWaveExactLevel = true;
    InGameSettings::Instance()->forced_Wave_Exact_Level = 11;
    // The lane hopper stands in for the theme's hopper.
    auto& loader = session->content().loader();
    Enemy* lane = loader.TemplateComponent<Enemy>("Enemy_Medium_LaneHopper");
    ASSERT_NE(lane, nullptr);
    // Swapped in before the AutoPlayer exists, so the wave finds the lane hopper when it looks up
    // the theme's enemy.
    InGameResources::Instance()->allGraphicThemes[0].enemies[EnemyType::Medium_MoveStop] = lane;

    std::vector<float> pauses;
    auto sub = Stage::OnWaveSentOver.Add([&](int) {
        pauses.push_back(session->runtime().FindObjectOfType<Stage>()->timeToWaitBeforeNextWave);
    });
    AutoPlayer play(*session, true, false);
    Runtime& rt = session->runtime();
    std::map<Enemy*, float> laneCentre;
    rt.RunUntil(
        [&] {
            play.BeforeFrame();
            for (Enemy* e : rt.FindObjectsOfType<Enemy>()) {
                auto* l = e->GetComponent<Enemy_MoveStop_LaneBased>();
                if (!l || l->numOfSteps == 0) continue;
                // emplace keeps the first value stored for an enemy, so a lane centre that
                // wandered later would not hide a hopper leaving its column.
                laneCentre.emplace(e, l->laneCenterPosition.x);
                EXPECT_LE(std::fabs(e->transform()->position().x - laneCentre[e]), 0.8f + 1e-4f);
            }
            return rt.time.time > 14;
        },
        60 * 60);
    ASSERT_FALSE(pauses.empty());
    EXPECT_FLOAT_EQ(pauses[0], 0.5f + 3 + 5 * 0.5f) << "level 11: halfway from 3 s to the 8 s of the hopper wave";
    // Without this, a run in which no lane hopper ever hopped would pass the column check.
    EXPECT_GT(laneCentre.size(), 0u);
}

} // namespace
