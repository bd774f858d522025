// Decoration enemies: the eased back-and-forth trip and the upright follower in
// a small scene, then the menu's decorations in the real scene, which drift
// while the menu is up and are gone, untouchable, once a run starts.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Fake_Enemy_MoveToPoint.h"
#include "game/enemies/Fake_Enemy_NoSpin.h"
#include "game/enemies/MenuDecorations.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

constexpr float kFrameTime = Time::kFixedStep;

float Smooth(float k) { return k * k * (3 - 2 * k); }

struct DecorationTest : ::testing::Test {
    Runtime rt{2};
    GameObject* parent = nullptr;
    GameObject* marker = nullptr;
    SpriteRenderer* markerLook = nullptr;
    GameObject* mover = nullptr;
    Fake_Enemy_MoveToPoint* trip = nullptr;

    // A mover at local (0, 0) and its marker at local (4, 0), under a moved parent:
    // no run, no level controller at all.
    void Build(float duration) {
        parent = rt.CreateObject("Decorations");
        parent->SetPosition({10, 20, 0});
        marker = rt.CreateObject("End", parent);
        marker->SetLocalPosition({4, 0, 0});
        markerLook = marker->AddComponent<SpriteRenderer>();
        mover = rt.CreateObject("Fake", parent);
        trip = mover->AddComponent<Fake_Enemy_MoveToPoint>();
        trip->targetPos = marker;
        trip->moveDuration = duration;
    }
    float X() const { return mover->localPosition().x; }
};

TEST_F(DecorationTest, TheTripEasesToTheMarkerIsMidwayAtHalfTimeAndComesBackForEver) {
    Build(1);
    rt.Frame(); // first frame: the trip starts from here
    EXPECT_FALSE(markerLook->enabled()) << "the marker is not seen in the game";
    EXPECT_EQ(trip->startPos, (Vec3{0, 0, 0}));
    const double t0 = rt.time.time;
    for (int i = 1; i <= 30; ++i) {
        rt.Frame();
        EXPECT_NEAR(X(), 4 * Smooth(static_cast<float>(rt.time.time - t0)), 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(X(), 2, 1e-4f) << "halfway in time is halfway in space";
    EXPECT_EQ(mover->position().y, 20) << "local positions: the parent carries the trip";
    // Back and forth, again and again, always between the two ends.
    float lo = 99, hi = -99;
    int turns = 0;
    float prev = X(), dir = 1;
    for (int i = 0; i < 60 * 6; ++i) {
        rt.Frame();
        lo = std::min(lo, X());
        hi = std::max(hi, X());
        const float d = X() - prev;
        if (d * dir < 0) {
            ++turns;
            dir = -dir;
        }
        if (d != 0) prev = X();
    }
    EXPECT_NEAR(lo, 0, 1e-4f);
    EXPECT_NEAR(hi, 4, 1e-4f);
    EXPECT_GE(turns, 5);
}

TEST_F(DecorationTest, ATripEndsOnTheFirstFrameAfterItsTimeNotAtIt) {
    // Four frames exactly: at the fourth the trip is complete but not yet over.
    Build(4 * kFrameTime);
    rt.Frame();
    rt.RunFrames(4);
    EXPECT_NEAR(X(), 4, 1e-5f);
    rt.Frame(); // past its time: snapped to the marker, the way back starts here
    EXPECT_NEAR(X(), 4, 1e-5f);
    rt.Frame();
    EXPECT_NEAR(X(), 4 - 4 * Smooth(0.25f), 1e-4f) << "one frame into the way back";
}

TEST_F(DecorationTest, MovingTheMarkerBendsTheTripAndTheEndSnapsToItsNewPlace) {
    Build(1);
    rt.Frame();
    rt.RunFrames(30);
    marker->SetLocalPosition({0, 4, 0});
    rt.Frame();
    const Vec3 p = mover->localPosition();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_GT(p.y, 2) << "heading for the marker's new place";
    rt.RunFrames(31);
    EXPECT_NEAR(mover->localPosition().x, 0, 1e-4f);
    EXPECT_NEAR(mover->localPosition().y, 4, 0.05f);
}

TEST_F(DecorationTest, TheFollowerStaysOnItsTargetWithoutTakingItsTurn) {
    Build(1);
    mover->SetRotation(Quat::AngleAxisZ(35));
    GameObject* number = rt.CreateObject("Number");
    number->AddComponent<Fake_Enemy_NoSpin>()->objToFollow = mover;
    for (int i = 0; i < 90; ++i) {
        rt.Frame();
        mover->Rotate({0, 0, 3});
        EXPECT_EQ(number->position(), mover->position()) << "frame " << i;
        EXPECT_LT(Quat::Angle(number->rotation(), Quat::identity()), 1e-4f);
    }
    EXPECT_GT(mover->localPosition().x, 0.5f) << "it followed a moving target";
}

TEST(MenuDecorationRun, TheyDriftBehindTheMenuTouchNothingAndLeaveWhenTheRunStarts) {
    test::TempDir dir;
    SessionConfig c;
    c.seed = 3;
    c.dataDir = dir.path();
    c.analytics = std::make_shared<MemoryAnalytics>();
    GameSession session(c);
    Runtime& rt = session.runtime();
    rt.RunFrames(10);
    MenuDecorations* deco = rt.FindObjectOfType<MenuDecorations>();
    ASSERT_NE(deco, nullptr);
    std::vector<Fake_Enemy_MoveToPoint*> movers = deco->gameObject()->GetComponentsInChildren<Fake_Enemy_MoveToPoint>();
    ASSERT_GE(movers.size(), 3u);
    ASSERT_NE(deco->gameObject()->GetComponentInChildren<Fake_Enemy_NoSpin>(), nullptr);
    // Nothing of theirs takes part in play.
    EXPECT_TRUE(deco->gameObject()->GetComponentsInChildren<Collider2D>(true).empty());
    EXPECT_TRUE(deco->gameObject()->GetComponentsInChildren<Enemy>(true).empty());
    std::vector<GameObject*> all{deco->gameObject()};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* ch : all[i]->children()) all.push_back(ch);
    for (GameObject* o : all) EXPECT_NE(o->tag, "Enemy") << o->name;
    // They drift while the menu is up, inside the view.
    std::vector<Vec3> before;
    for (auto* m : movers) before.push_back(m->gameObject()->position());
    rt.RunFrames(60);
    for (std::size_t i = 0; i < movers.size(); ++i) {
        const Vec3 p = movers[i]->gameObject()->position();
        EXPECT_NE(p, before[i]) << movers[i]->gameObject()->name;
        EXPECT_LE(std::fabs(p.x), 4.5f);
        EXPECT_GT(p.y, -3);
        EXPECT_LT(p.y, 13);
        EXPECT_FALSE(movers[i]->targetPos->GetComponent<Renderer>()->enabled()) << "markers are not drawn";
    }
    AutoPlayer play(session, true, false);
    rt.RunUntil([&] { play.BeforeFrame(); return LevelController::instance()->gameStarted; }, 600);
    ASSERT_TRUE(LevelController::instance()->gameStarted);
    rt.Frame();
    EXPECT_FALSE(deco->gameObject()->activeInHierarchy()) << "no decoration on the field during a run";
    EXPECT_EQ(rt.FindObjectOfType<Fake_Enemy_MoveToPoint>(), nullptr);
}

} // namespace
