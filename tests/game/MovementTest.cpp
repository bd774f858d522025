// The enemy movement behaviours and the boss, over real frames of a small scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/enemies/Enemy_Horizontal.h"
#include "game/enemies/Enemy_Oscillate.h"
#include "game/enemies/Enemy_SMovement.h"
#include "game/enemies/Enemy_Vertical.h"
#include "game/enemies/OrbitMovement.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Runs each movement component for a few fixed frames and compares the object's position with one
// worked out from its speed and the step length. Fields are set right after AddComponent and
// before the first frame, since some components place themselves or draw random values then, even
// if the run has not started. Actual movement waits for LevelController::StartGame. BossTest
// extends the same fixture with a boss cloned from a template and follows it through arrival,
// patrol, bumps and the final descent.
constexpr float kStep = Time::kFixedStep;

struct MovementTest : ::testing::Test {
    Runtime rt{3};
    LevelController* lc = nullptr;

    void SetUp() override { lc = rt.CreateObject("LevelController")->AddComponent<LevelController>(); }

    // Gives a bare object at a chosen place; the test adds the behaviour, so nothing else moves
    // it.
    GameObject* Mover(Vec3 at) {
        GameObject* o = rt.CreateObject("Enemy");
        o->SetPosition(at);
        return o;
    }
};

TEST_F(MovementTest, NothingMovesBeforeTheRunStartsAndTheVerticalSpriteStaysHidden) {
    GameObject* tmpl = rt.CreateTemplate("Vertical");
    auto* vt = tmpl->AddComponent<Enemy_Vertical>();
    vt->spRend = rt.CreateObject("Sprite", tmpl)->AddComponent<SpriteRenderer>();
    GameObject* v = rt.Instantiate(vt, Vec3{0, 10, 0}, Quat::identity())->gameObject();
    // Taken from the clone, not from vt, because the template's renderer is a different object. It
    // is checked before any frame has run, so the hiding must happen during cloning.
    SpriteRenderer* sv = v->GetComponent<Enemy_Vertical>()->spRend.get();
    ASSERT_NE(sv, nullptr);
    EXPECT_FALSE(sv->enabled()) << "hidden where it was cloned";
    GameObject* o = Mover({1, 10, 0});
    auto* osc = o->AddComponent<Enemy_Oscillate>();
    osc->referenceXPos = 1;
    GameObject* s = Mover({2, 10, 0});
    s->AddComponent<Enemy_SMovement>();
    GameObject* centre = rt.CreateObject("Centre");
    GameObject* orb = Mover({3, 10, 0});
    orb->AddComponent<OrbitMovement>()->centerPoint = centre;
    GameObject* h = Mover({0, 0, 0});
    h->AddComponent<Enemy_Horizontal>();

    rt.RunFrames(30);
    EXPECT_EQ(v->position(), (Vec3{0, 10, 0}));
    EXPECT_FALSE(sv->enabled());
    EXPECT_EQ(o->position(), (Vec3{1, 10, 0}));
    EXPECT_EQ(osc->timer, 0);
    EXPECT_EQ(s->position(), (Vec3{2, 10, 0}));
    EXPECT_EQ(orb->position(), (Vec3{3, 10, 0}));
    // The side is drawn at random, hence the absolute value.
    EXPECT_EQ(std::fabs(h->position().x), 10) << "placed on its side, but not moving";

    lc->StartGame();
    rt.Frame();
    // One frame at the default 1.9 units a second; the first frame after StartGame already moves
    // by a full step.
    EXPECT_FLOAT_EQ(v->position().y, 10 - 1.9f * kStep);
    EXPECT_TRUE(sv->enabled()) << "shown on its first moving frame";
    lc->StopGame();
    const Vec3 stopped = v->position();
    rt.RunFrames(5);
    EXPECT_EQ(v->position(), stopped) << "and still again once the run stops";
}

TEST_F(MovementTest, VerticalDescendsAtItsSpeed) {
    GameObject* v = Mover({1, 10, 0});
    v->AddComponent<Enemy_Vertical>()->verticalSpeed = 3;
    lc->StartGame();
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(v->position().x, 1);
    EXPECT_NEAR(v->position().y, 10 - 3 * 4 * kStep, 1e-5);
}

TEST_F(MovementTest, HorizontalStartsAtHeight5OnItsSideAndCrossesTowardsTheOther) {
    int fromLeft = 0, fromRight = 0;
    lc->StartGame();
    // Repeated because the side is random and both have to turn up. The start position differs
    // from the expected one on every axis, so x, y and z must all be set by the component.
    for (int i = 0; i < 20; ++i) {
        GameObject* h = Mover({4, -3, 2});
        h->AddComponent<Enemy_Horizontal>()->horizontalSpeed = 6;
        rt.Frame(); // its first frame places it, then it moves once
        auto* m = h->GetComponent<Enemy_Horizontal>();
        const float startX = m->goRight ? -10.0f : 10.0f;
        (m->goRight ? fromLeft : fromRight)++;
        rt.RunFrames(2);
        // Three moving frames in all, the one that placed it and two more: 6 * 3 / 60 = 0.3, so x
        // is -9.7 from the left or 9.7 from the right.
        EXPECT_NEAR(h->position().x, startX + (m->goRight ? 1 : -1) * 6 * 3 * kStep, 1e-4);
        EXPECT_FLOAT_EQ(h->position().y, 5);
        EXPECT_FLOAT_EQ(h->position().z, 0);
        rt.Destroy(h);
    }
    EXPECT_GT(fromLeft, 0);
    EXPECT_GT(fromRight, 0);
}

TEST_F(MovementTest, OscillateSwingsByItsOwnTimerOrTheSharedClock) {
    GameObject* own = Mover({0, 10, 0});
    auto* a = own->AddComponent<Enemy_Oscillate>();
    a->amplitude = 2;
    a->oscillationSpeed = 3;
    a->referenceXPos = 1;
    a->individualTimer = true;
    GameObject* shared = Mover({0, 10, 0});
    auto* b = shared->AddComponent<Enemy_Oscillate>();
    b->amplitude = 2;
    b->oscillationSpeed = 3;
    b->referenceXPos = -1;
    b->randomTimeOffset = 0.25f;

    // Puts the shared clock ten frames ahead of the private timer, so using the wrong one of the
    // two gives a different x.
    rt.RunFrames(10); // the shared clock runs before the run starts too
    lc->StartGame();
    for (int f = 1; f <= 3; ++f) {
        rt.Frame();
        const float t = f * kStep;
        // The private timer counts only frames of the run: after the first, x is 2 * sin(0.05) +
        // 1, about 1.1.
        EXPECT_NEAR(own->position().x, 2 * std::sin(t * 3) + 1, 1e-4);
        EXPECT_NEAR(own->position().y, 10 - 1.9f * t, 1e-4);
        const float clock = static_cast<float>(rt.time.time);
        // The offset is added to the clock before multiplying by the speed, so it is in seconds,
        // not radians.
        EXPECT_NEAR(shared->position().x, 2 * std::sin((clock + 0.25f) * 3) - 1, 1e-4);
    }
}

TEST_F(MovementTest, OscillateRandomisationHappensOnCreation) {
    GameObject* tmpl = rt.CreateTemplate("Osc");
    auto* t = tmpl->AddComponent<Enemy_Oscillate>();
    t->amplitude = 4;
    t->randomizeAmplitude = true;
    t->randomizeOscTiming = true;
    // No frame follows, so the random values must be drawn while cloning. The template's amplitude
    // of 4 becomes the upper bound, and individualTimer is switched on without the test setting
    // it.
    auto* c = rt.Instantiate(t, Vec3{}, Quat::identity());
    EXPECT_TRUE(c->individualTimer);
    EXPECT_GE(c->amplitude, 0);
    EXPECT_LE(c->amplitude, 4);
    EXPECT_GE(c->randomTimeOffset, 0);
    EXPECT_LE(c->randomTimeOffset, 1);
}

// The x of every sideways leg's end, in order, for an enemy starting at x.
std::vector<float> SidewaysLegs(MovementTest& t, float startX, bool doubleS, int legs) {
    GameObject* o = t.Mover({startX, 10, 0});
    auto* s = o->AddComponent<Enemy_SMovement>();
    s->downDistance = 0.5f;
    s->horizontalDistance = 1;
    // At 30 units a second an enemy covers half a unit a frame, so these short legs end within a
    // few frames.
    s->downSpeed = 30;
    s->horizontalSpeed = 30;
    s->double_S_path = doubleS;
    std::vector<float> ends;
    bool wasDown = true;
    // The frame limit ends the loop if the enemy gets stuck; the list is then too short and the
    // caller's comparison fails.
    for (int f = 0; f < 2000 && static_cast<int>(ends.size()) < legs; ++f) {
        t.rt.Frame();
        // A sideways leg is over when movingDown goes from false to true. wasDown begins as true
        // because the path opens with a downward leg.
        if (!wasDown && s->movingDown) ends.push_back(o->position().x);
        wasDown = s->movingDown;
    }
    return ends;
}

TEST_F(MovementTest, SMovementWalksAStaircaseChangingSidesEveryLegOrEverySecondLeg) {
    lc->StartGame();
    // Reduces each leg to its direction, measured from the previous leg's end and, for the first,
    // from the start x. The random stretch of the legs therefore does not matter.
    auto signs = [](const std::vector<float>& ends, float startX) {
        std::vector<int> out;
        float prev = startX;
        for (float x : ends) {
            out.push_back(x < prev ? -1 : 1);
            prev = x;
        }
        return out;
    };
    const auto single = SidewaysLegs(*this, 2, false, 4);
    EXPECT_EQ(signs(single, 2), (std::vector<int>{-1, 1, -1, 1})) << "right half: left first";
    const auto twice = SidewaysLegs(*this, 2, true, 6);
    EXPECT_EQ(signs(twice, 2), (std::vector<int>{-1, -1, 1, 1, -1, -1}));
    const auto leftHalf = SidewaysLegs(*this, -2, false, 2);
    EXPECT_EQ(signs(leftHalf, -2), (std::vector<int>{1, -1}));
}

TEST_F(MovementTest, SMovementLegsAreStretchedByOneRandomAmountAndMoveAtTheirSpeeds) {
    GameObject* o = Mover({1, 10, 0});
    auto* s = o->AddComponent<Enemy_SMovement>();
    s->downDistance = 2;
    s->horizontalDistance = 3;
    s->downSpeed = 1.5f;
    s->horizontalSpeed = 4;
    // This frame comes before StartGame: the stretch is drawn without a live run, and nothing has
    // moved yet.
    rt.Frame();
    const float r = s->downDistance - 2;
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 0.5f);
    // Both distances grow by the same draw: with r = 0.3 the legs become 2.3 and 3.3, and the
    // first target height is 10 - 2.3 = 7.7.
    EXPECT_FLOAT_EQ(s->horizontalDistance - 3, r);
    EXPECT_FLOAT_EQ(s->targetPosition.y, 10 - s->downDistance);
    lc->StartGame();
    rt.RunFrames(3);
    EXPECT_NEAR(o->position().y, 10 - 1.5f * 3 * kStep, 1e-5);
    EXPECT_FLOAT_EQ(o->position().x, 1);
}

TEST_F(MovementTest, SMovementWithoutDownSpeedNeverEndsItsFirstLeg) {
    GameObject* o = Mover({1, 10, 0});
    auto* s = o->AddComponent<Enemy_SMovement>();
    s->downSpeed = 0;
    lc->StartGame();
    // x stays put as well, because sideways movement waits for the downward leg to finish.
    rt.RunFrames(120);
    EXPECT_TRUE(s->movingDown);
    EXPECT_EQ(o->position(), (Vec3{1, 10, 0}));
}

TEST_F(MovementTest, OrbitFollowsItsCentreAndFacesItsDirection) {
    GameObject* centre = rt.CreateObject("Centre");
    centre->SetPosition({2, 6, 0});
    GameObject* o = Mover({0, 0, 0});
    auto* orbit = o->AddComponent<OrbitMovement>();
    orbit->centerPoint = centre;
    orbit->orbitRadius = 2;
    orbit->orbitSpeed = 90;
    orbit->ellipseSqueezeY = 0.5f;
    orbit->SetInitialAngle(30);
    orbit->faceDirection = true;
    lc->StartGame();
    rt.RunFrames(3);
    // 30 + 90 * 3 / 60 = 34.5 degrees, which puts the object at about (3.65, 6.57); the squeeze
    // halves only the vertical part.
    float angle = (30 + 90 * 3 * kStep) * kPi / 180;
    EXPECT_NEAR(o->position().x, 2 + std::cos(angle) * 2, 1e-4);
    EXPECT_NEAR(o->position().y, 6 + std::sin(angle) * 2 * 0.5f, 1e-4);
    EXPECT_NE(o->rotation(), Quat::identity()) << "turning towards its motion";

    centre->SetPosition({-1, 0, 0}); // the swarm moves by moving its centre
    orbit->clockwise = false;
    rt.Frame();
    // One frame the other way takes 1.5 degrees off 34.5, giving 33, the angle after two forward
    // frames. The direction can thus change in mid-orbit without a jump.
    angle = (30 + 90 * 2 * kStep) * kPi / 180;
    EXPECT_NEAR(o->position().x, -1 + std::cos(angle) * 2, 1e-4);
    EXPECT_NEAR(o->position().y, std::sin(angle) * 2 * 0.5f, 1e-4);
}

TEST_F(MovementTest, AFlatOrbitStaysOnAHorizontalLine) {
    GameObject* centre = rt.CreateObject("Centre");
    GameObject* o = Mover({0, 0, 0});
    auto* orbit = o->AddComponent<OrbitMovement>();
    orbit->centerPoint = centre;
    orbit->ellipseSqueezeY = 0;
    orbit->orbitSpeed = 200;
    lc->StartGame();
    // 100 frames at 200 degrees a second cover about 333 degrees, so nearly the whole orbit is
    // tested.
    for (int f = 0; f < 100; ++f) {
        rt.Frame();
        EXPECT_EQ(o->position().y, 0);
    }
}

// ---- the boss ----

struct BossTest : MovementTest {
    Enemy* enemy = nullptr;
    Enemy_Boss_Behavior* boss = nullptr;
    SpriteRenderer* sprite = nullptr;

    // Settings go on the template so that the clone has them from its creation. Health is set on
    // the clone before its first frame. The fixture's pointers refer to the latest clone, so a
    // second call replaces them.
    void MakeBoss(Vec3 at, double health = 1000) {
        GameObject* tmpl = rt.CreateTemplate("Boss");
        Enemy* e = tmpl->AddComponent<Enemy>();
        e->enemyType = EnemyType::Boss;
        auto* b = tmpl->AddComponent<Enemy_Boss_Behavior>();
        b->oscill_Y_Amplitude = 0.5f;
        b->oscill_Y_Frequency = 1;
        b->posXMin = -2;
        b->posXMax = 2;
        b->timeBeforeGoDown = 1;
        b->percentageHealthBeforeGoDown = 20;
        b->spRend = rt.CreateObject("Sprite", tmpl)->AddComponent<SpriteRenderer>();
        e->spriteRenderer = b->spRend;
        enemy = rt.Instantiate(e, at, Quat::identity());
        enemy->Health = health;
        boss = enemy->GetComponent<Enemy_Boss_Behavior>();
        sprite = boss->spRend.get();
    }
};

TEST_F(BossTest, WaitsInvisibleThenComesToItsStationAndPatrols) {
    MakeBoss({0, 11.5f, 0});
    rt.RunFrames(10);
    EXPECT_EQ(enemy->gameObject()->position(), (Vec3{0, 11.5f, 0}));
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FLOAT_EQ(boss->currentPercentage, 100);

    lc->StartGame();
    rt.Frame();
    EXPECT_FLOAT_EQ(enemy->gameObject()->position().y, 11.5f - 2 * kStep);
    EXPECT_TRUE(sprite->enabled());
    rt.RunFrames(30); // 1 unit at 2 units/s takes 0.5 s
    EXPECT_TRUE(boss->goLeftRight);
    EXPECT_FALSE(boss->goStationaryPosition);
    EXPECT_LE(boss->oscillationOffset, 10.5f);

    float minX = 0, maxX = 0;
    Vec3 prev = enemy->gameObject()->position();
    for (int f = 0; f < 600; ++f) {
        rt.Frame();
        const Vec3 p = enemy->gameObject()->position();
        EXPECT_LE(Vec3::Distance(p, prev), 0.1f + 1e-5f) << "at most 0.1 units per frame";
        prev = p;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        // oscillationOffset is the height the patrol swings around, by at most the amplitude of
        // 0.5.
        EXPECT_NEAR(p.y, boss->oscillationOffset, 0.5f + 1e-4f);
    }
    // The boss turns back only after passing a limit, so it goes beyond 2, but by less than the
    // 0.1 it may move in a frame.
    EXPECT_GT(maxX, 2);
    EXPECT_LT(maxX, 2.1f);
    EXPECT_LT(minX, -2);
    EXPECT_GT(minX, -2.1f);
}

TEST_F(BossTest, ABossClonedBelowItsStationNeverPatrols) {
    // At y = 9 it is already under the station at about 10.5, so the arrival that would start the
    // patrol does not happen.
    MakeBoss({1, 9, 0});
    lc->StartGame();
    rt.RunFrames(60);
    EXPECT_FALSE(boss->goLeftRight);
    EXPECT_EQ(enemy->gameObject()->position(), (Vec3{1, 9, 0}));
}

TEST_F(BossTest, BumpHeightsByWeaponAndARunningBumpIsNotRestarted) {
    for (auto [type, height] : {std::pair{BulletType::blackHole, 0.01f}, std::pair{BulletType::rocket, 0.1f},
                                std::pair{BulletType::boomerang, 0.1f}}) {
        MakeBoss({0, 9, 0}); // below the station: only the bump moves it
        lc->StartGame();
        rt.Frame();
        boss->TriggerBump(type);
        EXPECT_FLOAT_EQ(boss->bumpHeight, height);
        float top = 9;
        boss->TriggerBump(BulletType::rocket); // during the bump: ignored
        EXPECT_FLOAT_EQ(boss->bumpHeight, height);
        int frames = 0;
        while (boss->isBumping && frames < 100) {
            rt.Frame();
            ++frames;
            top = std::max(top, enemy->gameObject()->position().y);
            // Tries again after a frame of movement; the earlier attempt came before the bump had
            // moved at all.
            if (frames == 1 && type == BulletType::blackHole) boss->TriggerBump(BulletType::rocket);
        }
        EXPECT_FALSE(boss->isBumping);
        EXPECT_GE(top, 9 + height);
        // A bump rises 10 units a second, about 0.167 a frame, so it can pass its height by up to
        // one step: a height of 0.01 may peak near 9.177.
        EXPECT_LE(top, 9 + height + 10 * kStep + 1e-4f);
        EXPECT_FLOAT_EQ(enemy->gameObject()->position().y, 9) << "lands exactly where it began";
        // Reset on landing, so the next bump starts upwards again.
        EXPECT_TRUE(boss->bumpingUp);
        rt.Destroy(enemy->gameObject());
        rt.Frame();
    }
}

TEST_F(BossTest, BasicShotsNeverBump) {
    MakeBoss({0, 9, 0});
    rt.Frame();
    // The basic shot has to come first, since a bump already running would hide whether it started
    // one.
    enemy->TakeDamage(10, {}, {}, BulletType::basic);
    EXPECT_FALSE(boss->isBumping);
    enemy->TakeDamage(10, {}, {}, BulletType::homing_missile);
    EXPECT_TRUE(boss->isBumping);
}

TEST_F(BossTest, FinalDescentByHealthStartsEvenBeforeTheRunAndHeadsBackToItsStartX) {
    MakeBoss({1, 11, 0}, 1000);
    rt.Frame();
    EXPECT_FALSE(boss->goDown);
    enemy->currentHealth = 200; // exactly 20 %: not below
    rt.Frame();
    EXPECT_FALSE(boss->goDown);
    enemy->currentHealth = 199;
    rt.Frame();
    EXPECT_TRUE(boss->goDown) << "the percentage is refreshed whether or not the run is live";
    EXPECT_FLOAT_EQ(boss->currentPercentage, 19.9f);

    lc->StartGame();
    enemy->gameObject()->SetPosition({3, 9, 0});
    rt.Frame();
    // Each frame closes a tenth of the gap to the start x of 1, so from 3 it moves to 2.8.
    EXPECT_NEAR(enemy->gameObject()->position().x, 3 + (1 - 3) * 0.1f, 1e-5);
    EXPECT_NEAR(enemy->gameObject()->position().y, 9 - 0.1f * kStep, 1e-5);
    EXPECT_FALSE(boss->goLeftRight);
}

TEST_F(BossTest, ABossBelowThePercentageOnItsFirstFrameDescendsAtOnce) {
    MakeBoss({0, 11, 0}, 1000);
    enemy->currentHealth = 50;
    // Equal values make the percentage 100, so only a threshold above 100 puts this boss below it.
    enemy->Health = 50;
    boss->percentageHealthBeforeGoDown = 101; // any health is below
    rt.Frame();
    EXPECT_TRUE(boss->goDown);
}

TEST_F(BossTest, FinalDescentStartsASetTimeAfterTheStageHasSentItsWaves) {
    MakeBoss({0, 11, 0});
    lc->StartGame();
    rt.RunFrames(60); // patrolling
    ASSERT_TRUE(boss->goLeftRight);
    // Raised by hand, with no Stage in the scene. The delay of 1 s is 60 frames, so 55 are too few
    // and 65 are enough.
    Stage::OnStageSentOver.Raise();
    rt.RunFrames(55);
    EXPECT_FALSE(boss->goDown);
    rt.RunFrames(10);
    EXPECT_TRUE(boss->goDown);
    // The patrol flag is read one frame after goDown is seen, giving the descent a frame to take
    // over.
    rt.Frame();
    EXPECT_FALSE(boss->goLeftRight);
    const float y = enemy->gameObject()->position().y;
    // Sixty frames also leave less than 0.2 % of the sideways gap, as 0.9 to the power 60 is about
    // 0.0018.
    rt.RunFrames(60);
    EXPECT_NEAR(enemy->gameObject()->position().y, y - 0.1f, 1e-3) << "0.1 units per second";
    EXPECT_NEAR(enemy->gameObject()->position().x, 0, 1e-3) << "back over its start x";
}

} // namespace
