// The player over real frames: fingers through the touch layer, both movement
// rules, the charge gauge and its releases, delayed launches, boosters and
// ship replacement.
#include <gtest/gtest.h>

#include <set>

#include "PlayerScene.h"
#include "game/core/GameSession.h"
#include "game/core/PanelMenu.h"
#include "game/data/SaveRecords.h"
#include "game/player/RandomBoost.h"
#include "game/player/SmoothDamp.h"

using namespace nf;
using test::PlayerScene;

namespace {

// One frame in seconds. The tests below count at 60 frames a second, so 30 frames are half a
// second.
constexpr float kOneFrame = Time::kFixedStep;

// Counts raises of a game event while it lives.
struct Counter {
    int n = 0;
    // Declared after the count, so it is set up later and destroyed earlier: no raise can reach a
    // count that is already gone.
    Subscription sub;
    // The handler keeps the address of this object, so a Counter has to stay where it was built.
    explicit Counter(GameEvent<>& e) : sub(e.Add([this] { ++n; })) {}
};

// ------------------------------------------------------------ fingers and movement

TEST(PlayerInput, OnlyTheFirstFingerIsFollowedAndOtherFingersChangeNothing) {
    // With basic fire off and a speed factor of 1, the ship's x equals the distance the finger was
    // dragged, which makes a wrong finger show at once.
    PlayerScene s;
    s.StartRun();
    s.player->shouldNotFire = true;
    s.Press(0, 0);
    s.Frame();
    s.Move(0, 1);
    s.Frame();
    EXPECT_NEAR(s.shipX(), 1, 1e-4);
    // If this finger were followed, its drag from −3 to −2 would carry the ship on from 1 to 2.
    s.Press(1, -3);
    s.Frame();
    s.Move(1, -2);
    s.Frame();
    EXPECT_NEAR(s.shipX(), 1, 1e-4) << "a second finger does not move the ship";
    EXPECT_EQ(s.player->trackedFinger(), 0);
    s.Lift(1);
    s.Frame();
    EXPECT_TRUE(s.player->touchingTheScreen()) << "lifting the second finger ends nothing";
    s.Move(0, 1.5f);
    s.Frame();
    EXPECT_NEAR(s.shipX(), 1.5f, 1e-4);
    s.Lift(0);
    s.Frame();
    EXPECT_FALSE(s.player->touchingTheScreen());
    // −1 stands for no finger being followed.
    EXPECT_EQ(s.player->trackedFinger(), -1);
    s.Press(1, 1.5f); // any finger may be the next one followed
    s.Frame();
    EXPECT_EQ(s.player->trackedFinger(), 1);
}

TEST(PlayerInput, TheButtonStripHoldsTheRecordedPointSoTheShipJumpsOnLeavingIt) {
    struct Case {
        bool strip;
        float xInsideStrip; // ship x after dragging inside the strip
    };
    // Both rules end at 1.5 by different ways. With the strip rule the recorded point stays at 0,
    // so leaving the strip moves the ship 1.5 − 0 at once. Without it the point follows to 1 and
    // the last drag adds only 0.5.
    for (Case c : {Case{true, 0}, Case{false, 1}}) {
        PlayerScene s;
        s.StartRun();
        s.player->shouldNotFire = true;
        s.player->noMovesWhenPressingOnButtons = c.strip;
        // World y −2.5 is inside the button strip, which lies below y −2.
        s.Press(0, 0, -2.5f);
        s.Frame();
        s.Move(0, 0.5f, -2.5f);
        s.Frame();
        s.Move(0, 1, -2.5f);
        s.Frame();
        EXPECT_NEAR(s.shipX(), c.xInsideStrip, 1e-4) << "strip rule " << c.strip;
        s.Move(0, 1.5f, 1);
        s.Frame();
        EXPECT_NEAR(s.shipX(), 1.5f, 1e-4) << "the whole distance from the touch-down point, strip rule " << c.strip;
    }
}

// A step that would leave the screen is dropped whole, not cut short at the edge: from 4 the ship
// stays at 4 and does not go to 4.5. The recorded point still moves, so the way back counts from
// where the finger is now.
TEST(PlayerInput, TheDirectRuleStopsAtTheScreenEdgesWhileTheRecordedPointFollows) {
    PlayerScene s;
    s.StartRun();
    s.player->shouldNotFire = true;
    s.player->multiplierSpeed = 2;
    s.Press(0, 0);
    s.Frame();
    s.Move(0, 2);
    s.Frame();
    EXPECT_NEAR(s.shipX(), 4, 1e-4);
    s.Move(0, 2.5f); // would carry the ship to x 5, past the right edge at 4.5
    s.Frame();
    EXPECT_NEAR(s.shipX(), 4, 1e-4);
    s.Move(0, 2); // back by 0.5: the ship comes back by 1 from where it stayed
    s.Frame();
    EXPECT_NEAR(s.shipX(), 3, 1e-4);
    // From 2 to −2 is −4, doubled to −8, which would put the ship at 3 − 8 = −5.
    s.Move(0, -2); // to x −5, past the left edge
    s.Frame();
    EXPECT_NEAR(s.shipX(), 3, 1e-4);
    s.Move(0, -1.5f);
    // The point was recorded at −2 although the ship stayed, so this half unit counts as +1 and
    // brings the ship from 3 to 4.
    s.Frame();
    EXPECT_NEAR(s.shipX(), 4, 1e-4);
}

// The finger goes to 0.004, 0.008 and 0.012. The recorded point must stay at 0 until the distance
// passes 0.01; if it moved with each tiny step, a slow drag would never move the ship.
TEST(PlayerInput, SmallFingerMovesBuildUpUntilTheyPassOneHundredthOfAUnit) {
    PlayerScene s;
    s.StartRun();
    s.player->shouldNotFire = true;
    s.Press(0, 0);
    s.Frame();
    for (int i = 1; i <= 2; ++i) {
        s.Move(0, 0.004f * static_cast<float>(i));
        s.Frame();
        EXPECT_EQ(s.shipX(), 0) << "after " << i << " small moves";
    }
    s.Move(0, 0.012f);
    s.Frame();
    EXPECT_NEAR(s.shipX(), 0.012f, 2e-4) << "the built-up move arrives at once";
}

TEST(PlayerInput, TheSmoothedRuleEasesTowardTheFingerAndCarriesItsVelocity) {
    PlayerScene s;
    s.StartRun();
    s.player->shouldNotFire = true;
    // This flag selects the smoothed rule in place of the direct one.
    s.player->mode3D = true;
    s.player->smoothTime = 0.1f;
    s.Press(0, 0);
    s.Frame();
    // A steady drag of 0.05 units a frame: the ship follows each frame's step, eased.
    float last = 0;
    for (int i = 1; i <= 30; ++i) {
        s.Move(0, 0.05f * static_cast<float>(i));
        s.Frame();
        const float x = s.shipX();
        EXPECT_GT(x, last) << "frame " << i;
        // The small allowance is for float rounding only; easing must not overtake the step that
        // the direct rule would take.
        EXPECT_LE(x - last, 0.05f + 1e-5f) << "never beyond the direct step, frame " << i;
        last = x;
    }
    EXPECT_GT(s.player->smoothingVelocity().x, 0);
    // The finger holds still: the carried velocity still moves the ship on, and dies away.
    s.Frame();
    EXPECT_GT(s.shipX(), last);
    // 60 frames are one second, ten times the smoothing time, so the remaining speed has
    // practically died out.
    s.Frames(60);
    const float settled = s.shipX();
    s.Frames(10);
    EXPECT_NEAR(s.shipX(), settled, 1e-4);
    EXPECT_NEAR(s.player->smoothingVelocity().x, 0, 1e-3);
    // The recorded point follows the finger even when the target is off the screen.
    s.Move(0, 1.5f + 20); // a target far past the right edge: the ship stays
    s.Frame();
    EXPECT_NEAR(s.shipX(), settled, 1e-4);
}

TEST(PlayerInput, SmoothDampApproachesAFixedTargetCriticallyDamped) {
    // x(t) = (1 + ωt)·e^(−ωt) of the distance with ω = 2 / smoothTime: about 41 % left after
    // one smoothing time, 9 % after two, under 2 % after three; never past the target.
    float x = 0, v = 0;
    const float smooth = 0.2f;
    float left[3] = {};
    // 36 steps of a sixtieth are 0.6 s, three smoothing times of 0.2 s. The velocity is passed
    // back in at each step; starting it from zero every time would give another curve.
    for (int i = 1; i <= 36; ++i) {
        x = SmoothDampStep(x, 1, v, smooth, kOneFrame);
        EXPECT_LE(x, 1) << "step " << i;
        // Samples steps 12, 24 and 36 into slots 0, 1 and 2. The formula gives 3·e^−2 = 0.406,
        // 5·e^−4 = 0.092 and 7·e^−6 = 0.017.
        if (i % 12 == 0) left[i / 12 - 1] = 1 - x;
    }
    EXPECT_NEAR(left[0], 0.406f, 0.02f);
    EXPECT_NEAR(left[1], 0.092f, 0.01f);
    EXPECT_LT(left[2], 0.02f);
}

// Sends the same press and drag through two states that must ignore it: first with no run started,
// then in a run with the autopilot on.
TEST(PlayerInput, NothingHappensBeforeTheRunOrOnAutopilot) {
    PlayerScene s;
    Counter presses(Player::OnPressScreen);
    s.EnableCharge(1);
    s.Press(0, 0);
    s.Frame();
    s.Move(0, 1);
    s.Frames(10);
    EXPECT_EQ(s.shipX(), 0) << "before the run every finger is ignored";
    EXPECT_EQ(s.player->gaugePercentage(), 0);
    EXPECT_TRUE(s.pool->activeBullets.empty());
    s.Lift(0);
    s.Frame();

    s.StartRun();
    s.player->autoPilot = true;
    // Charging is enabled again because starting the run takes the player's values from the save
    // files.
    s.EnableCharge(1);
    s.Press(0, 0);
    s.Frame();
    s.Move(0, 1);
    s.Frames(10);
    EXPECT_EQ(s.shipX(), 0);
    EXPECT_EQ(s.player->trackedFinger(), -1);
    EXPECT_EQ(s.player->chargeSeconds(), 0);
    EXPECT_TRUE(s.pool->activeBullets.empty()) << "no fire from the finger";
    EXPECT_EQ(presses.n, 0) << "no lesson events";
}

// The scene asks for one second of holding. 30 frames are 0.5 s and teach nothing, 70 frames are
// about 1.17 s and do, and the third hold shows that the stored lesson silences the event.
TEST(PlayerInput, TheDragToMoveLessonIsLearnedByHoldingLongEnough) {
    PlayerScene s;
    Counter presses(Player::OnPressScreen), released(Player::OnNotHoldingFire), learned(Player::OnShowingTutoUIOK);
    s.StartRun();
    s.Hold(0, 0, 30); // half a second
    EXPECT_EQ(presses.n, 1) << "once per press";
    EXPECT_EQ(released.n, 1);
    EXPECT_FALSE(Prefs::HasKey(Tutorial::kDragToMoveKey));
    EXPECT_EQ(s.player->timerHoldFire, 0) << "the hold timer restarts at the next press";
    s.Hold(0, 0, 70);
    EXPECT_EQ(presses.n, 2);
    EXPECT_EQ(learned.n, 1);
    EXPECT_TRUE(Prefs::HasKey(Tutorial::kDragToMoveKey));
    EXPECT_TRUE(s.tutorial->tuto_dragToMoveOver);
    s.Hold(0, 0, 30);
    EXPECT_EQ(presses.n, 2) << "a learned lesson raises nothing more";
}

// No finger is down in this test, so the five raises in five frames come from the stage number
// alone.
TEST(PlayerInput, PastTheFirstStageTheStartHintIsDismissedEveryFrame) {
    PlayerScene s;
    Counter ok(Player::OnShowingTutoUIOK);
    s.StartRun();
    s.Frames(5);
    EXPECT_EQ(ok.n, 0);
    Loading::instance()->currentStage = 2;
    s.Frames(5);
    EXPECT_EQ(ok.n, 5);
}

// ------------------------------------------------------------ the gauge

TEST(PlayerGauge, AShortHoldLaunchesNothingAndTheGaugeDrainsAtTheRateItFilled) {
    PlayerScene s(1, {{BulletType::rocket, 0.25f}});
    s.StartRun();
    s.player->shouldNotFire = true;
    s.EnableCharge(2);
    s.Hold(0, 0, 90); // 1.5 s of a 2 s gauge
    // The allowed delay has not been used up at this point, so the check is repeated further down,
    // after it has long passed.
    EXPECT_EQ(s.Launches(), 0u);
    EXPECT_EQ(s.player->chargedWeaponsFired, 0);
    // Holding gave 1.5 s and the frame that handled the lift took one sixtieth back, which leaves
    // about 1.483 s of 2, or 0.742.
    EXPECT_FALSE(s.releaseUI->activeSelf());
    // The lift frame already drained one frame.
    EXPECT_NEAR(s.player->gaugePercentage(), (1.5f - kOneFrame) / 2, 1e-4);
    EXPECT_NEAR(s.player->gaugeFill(), s.player->gaugePercentage(), 1e-6);
    // 80 frames drain 1.333 s and leave 0.15 s; the next ten would take 0.167 s, so the gauge must
    // stop at zero and not go below it.
    s.Frames(80);
    EXPECT_GT(s.player->gaugePercentage(), 0);
    s.Frames(10);
    EXPECT_NEAR(s.player->gaugePercentage(), 0, 1e-5) << "empty 1.5 s after the lift";
    // Long past the 30 frames that a launch with twice the 0.25 s delay would need, so a late
    // launch would show up here.
    s.Frames(200);
    EXPECT_EQ(s.Launches(), 0u);
}

TEST(PlayerGauge, AFullGaugeShowsThePromptAndTheReleaseLaunchesAfterTwiceTheDelay) {
    PlayerScene s(1, {{BulletType::rocket, 0.25f}, {BulletType::basic, 0}});
    s.StartRun(0.2f);
    s.player->shouldNotFire = true;
    s.EnableCharge(2);
    s.Press(0, 0);
    s.Frames(118);
    EXPECT_FALSE(s.player->isRocketReady()) << "118 frames are 1.967 s: not yet above 0.99";
    // Frame 119 makes 1.983 s of 2, which is 0.992 and the first value above the 0.99 limit.
    s.Frame();
    EXPECT_TRUE(s.player->isRocketReady());
    EXPECT_TRUE(s.releaseUI->activeSelf()) << "the release prompt";
    EXPECT_EQ(s.player->releasePromptsShown(), 1);
    s.Frames(60);
    EXPECT_GT(s.player->gaugePercentage(), 1) << "the timer keeps growing past a full gauge";
    s.Lift(0);
    s.Frame();
    EXPECT_EQ(s.player->chargedWeaponsFired, 1);
    EXPECT_FALSE(s.releaseUI->activeSelf());
    EXPECT_EQ(s.player->chargeSeconds(), 0);
    EXPECT_EQ(s.player->gaugeFill(), 0);
    // The shot timer is at or above the 0.2 s interval again, so a charged release does not hold
    // back basic fire.
    EXPECT_GE(s.player->shootTimerSeconds(), 0.2f) << "the next volley is allowed at once";
    // The wait of 0.5 s is 30 frames. The checks after 28 and after 31 frames enclose it without
    // depending on the exact frame.
    s.Frames(28);
    EXPECT_EQ(s.Launches(), 0u) << "the basic launch point is inert, the rocket waits 2 × 0.25 s";
    s.Frames(3);
    ASSERT_EQ(s.Launches(), 1u);
    ASSERT_TRUE(s.player->allBullets[0]);
    EXPECT_EQ(s.player->allBullets[0]->bulletType, BulletType::rocket);
}

// The prompt limit and the lesson are separate counts: the prompt is set to appear twice, while
// the lesson is stored at the third release whatever that limit is.
TEST(PlayerGauge, TheThirdReleaseStoresTheLessonAndEndsTheChargeHints) {
    PlayerScene s(1, {{BulletType::rocket, 0}});
    Counter notHolding(Player::OnNotHoldingCharge);
    s.StartRun();
    s.player->shouldNotFire = true;
    s.player->numberOfReleaseUIToShow = 2;
    s.EnableCharge(0.5f);
    int prompts = 0;
    for (int release = 1; release <= 4; ++release) {
        s.Press(0, 0);
        // A gauge of 0.5 s passes 0.99 on the 30th frame, so 40 frames make every lift a real
        // release.
        s.Frames(40);
        // Has to be read before the lift, because the release hides the prompt.
        prompts += s.releaseUI->activeSelf() ? 1 : 0;
        s.Lift(0);
        s.Frame();
        EXPECT_EQ(s.player->chargedWeaponsFired, release);
        EXPECT_EQ(Prefs::HasKey(Tutorial::kHoldToFireKey), release >= 3) << "release " << release;
        // The event comes with the first two releases only. The third stores the lesson, and from
        // then on the count stays at 2.
        EXPECT_EQ(notHolding.n, std::min(release, 2)) << "release " << release;
        s.Frames(5);
    }
    EXPECT_EQ(prompts, 2) << "the prompt shows numberOfReleaseUIToShow times a run";
    EXPECT_TRUE(s.tutorial->tuto_HoldToFireRocketOver);
}

// A release is counted and empties the gauge even when no launch point has anything to launch.
TEST(PlayerGauge, LaunchPointsOfKindBasicMakeAReleaseThatLaunchesNothing) {
    PlayerScene s(1, {{BulletType::basic, 0}, {BulletType::basic, 0.1f}});
    s.StartRun();
    s.player->shouldNotFire = true;
    s.EnableCharge(0.5f);
    s.Hold(0, 0, 40);
    // Twice the longer delay is 0.2 s, or 12 frames, so 30 frames leave room for a launch that
    // should not come.
    s.Frames(30);
    EXPECT_EQ(s.player->chargedWeaponsFired, 1);
    EXPECT_EQ(s.player->chargeSeconds(), 0);
    EXPECT_EQ(s.Launches(), 0u);
}

TEST(PlayerGauge, AutomaticChargedFireReleasesByItselfOnlyWhileAFingerIsDown) {
    PlayerScene s(1, {{BulletType::rocket, 0}});
    s.StartRun();
    s.player->shouldNotFire = true;
    s.EnableCharge(1, /*autofire=*/true);
    s.Frames(120);
    EXPECT_EQ(s.player->chargedWeaponsFired, 0) << "without basic autofire the gauge needs a finger";
    s.Hold(0, 0, 40); // lifted before full
    EXPECT_EQ(s.player->chargedWeaponsFired, 0);
    // 40 frames of charge drain in 40 frames, so the next press starts from an empty gauge and the
    // frame counts below are exact.
    s.Frames(60);
    s.Press(0, 0);
    // 59 frames are 0.983 of the gauge, just under the limit; one more makes it 1.
    s.Frames(59);
    EXPECT_EQ(s.player->chargedWeaponsFired, 0);
    s.Frame();
    EXPECT_EQ(s.player->chargedWeaponsFired, 1) << "released the moment the gauge passed 0.99";
    EXPECT_EQ(s.player->gaugePercentage(), 0);
    // The release set the gauge back to zero, so the next one takes a full 60 frames again.
    s.Frames(60);
    EXPECT_EQ(s.player->chargedWeaponsFired, 2) << "and again while the finger stays";
    s.Lift(0);
    s.Frames(5);
    EXPECT_EQ(s.Launches(), 2u);
}

TEST(PlayerGauge, WithEverythingAutomaticTheWeaponFiresEveryIntervalWithoutATouch) {
    struct Case {
        bool latence;
        int framesPerRelease; // 1 s gauge: above 0.99 on the 60th frame; the 0.5 s wait counts from that frame on
    };
    // With the wait, the gauge passes the limit on frame 60, and that frame is already the first
    // of the 30 in 0.5 s, so the release falls on frame 89 and not on 90.
    for (Case c : {Case{false, 60}, Case{true, 89}}) {
        PlayerScene s(1, {{BulletType::rocket, 0}});
        s.StartRun();
        s.player->basicShotAutofire = true;
        s.player->shouldNotFire = true;
        s.player->latenceAutopilotRocket = c.latence;
        s.player->latenceRocketAutoPilot = 0.5f;
        s.EnableCharge(1, /*autofire=*/true);
        // Stopping one frame short of the fourth release proves both the count and the exact
        // frame. A period off by one would add up over four rounds, for example 239 and 240 frames
        // without the wait.
        s.Frames(c.framesPerRelease * 4 - 1);
        EXPECT_EQ(s.player->chargedWeaponsFired, 3) << "latence " << c.latence;
        s.Frame();
        EXPECT_EQ(s.player->chargedWeaponsFired, 4) << "latence " << c.latence;
    }
}

// ------------------------------------------------------------ basic fire and boosters

TEST(PlayerFire, VolleysLeaveEveryBarrelAtMostOncePerInterval) {
    PlayerScene s(3);
    s.StartRun(0.25f);
    s.Press(0, 0);
    s.Frame();
    EXPECT_EQ(s.pool->activeBullets.size(), 0u) << "the fire test uses the previous frame tick";
    s.Frame();
    EXPECT_EQ(s.pool->activeBullets.size(), 3u) << "the first volley as soon as fire is allowed";
    s.Frames(15);
    // The shots live 1.5 s, or 90 frames, so the first volley is still in flight and counts in the
    // pool total.
    EXPECT_EQ(s.pool->activeBullets.size(), 3u) << "0.25 s later: the frame tick allows fire, the next finger update fires";
    s.Frame();
    EXPECT_EQ(s.pool->activeBullets.size(), 6u);
    EXPECT_EQ(s.player->allBullets.size(), 6u);
    s.Lift(0);
    // 30 frames are two intervals, enough for two more volleys if firing went on after the lift.
    s.Frames(30);
    EXPECT_EQ(s.player->allBullets.size(), 6u) << "no fire without a finger";
}

TEST(PlayerFire, APowerBoostDoublesOnlyTheShotsFiredWhileItLasts) {
    PlayerScene s;
    s.StartRun(0.25f, 3);
    s.Press(0, 0);
    s.Frames(2);
    ASSERT_EQ(s.pool->activeBullets.size(), 1u);
    Bullet_BasicShot* before = s.pool->activeBullets[0].get();
    EXPECT_EQ(before->power(), 3);
    // The booster events are raised by hand here, so no booster has to be collected in the scene.
    RandomBoost::OnTriggerBooster.Raise(RandomBoostType::BoosterCoins, 10);
    EXPECT_EQ(s.player->boosterPowerMultiplier(), 1) << "other kinds change nothing in the player";
    RandomBoost::OnTriggerBooster.Raise(RandomBoostType::BoosterPower, 2.9f);
    EXPECT_EQ(before->power(), 3) << "a shot in flight keeps its power";
    // One volley period: the 15 frames of the interval and the one in which the finger update
    // fires.
    s.Frames(16);
    ASSERT_EQ(s.pool->activeBullets.size(), 2u);
    // The factor loses its fraction before it is used: 3 × 2 = 6. Rounding 2.9 up to 3 would give
    // 9.
    EXPECT_EQ(s.pool->activeBullets[1]->power(), 6) << "2.9 counts as 2";
    RandomBoost::OnBoosterOver.Raise(RandomBoostType::BoosterPower);
    s.Frames(16);
    ASSERT_EQ(s.pool->activeBullets.size(), 3u);
    // The next shot is back at 3 as soon as the booster is reported over, so the factor is read at
    // the moment of firing.
    EXPECT_EQ(s.pool->activeBullets[2]->power(), 3);
}

// ------------------------------------------------------------ ships

TEST(PlayerShip, TheFirstFrameInstallsTheShipAndAnnouncesIt) {
    Ship* announced = nullptr;
    Subscription sub;
    // The scene's constructor runs the first frame itself, so a handler added after it would miss
    // the announcement; the callback adds it in time.
    PlayerScene s(1, {{BulletType::rocket, 0}}, [&] { sub = Player::OnNewShipSet.Add([&](Ship* s) { announced = s; }); });
    ASSERT_NE(s.player->currentShip.get(), nullptr);
    EXPECT_EQ(announced, s.player->currentShip.get());
    EXPECT_EQ(s.player->currentShip->gameObject()->parent(), s.player->gameObject());
    // The timer starts far above the shot intervals used here, so the first volley of a run does
    // not have to wait.
    EXPECT_EQ(s.player->shootTimerSeconds(), 1000);
}

// Covers both branches of ChangeShip: without a saved entry level, ship and event stay untouched,
// and with one the saved upgrades replace the current ones.
TEST(PlayerShip, ChangingToAShipLevelWithNoSavedEntryKeepsTheCurrentShip) {
    PlayerScene s;
    int changes = 0;
    Subscription sub = Player::OnChangingShip.Add([&] { ++changes; });
    Ship* before = s.player->currentShip.get();
    // Unlike the bare pointer, which is only compared as an address, this reference turns false
    // once the ship is destroyed, which is what the last check needs.
    Ref<Ship> beforeRef = before;
    auto* levels = UpgradesSaveFiles::instance();
    ASSERT_EQ(UpgradesShipSaveFile::instance()->shipDatas.size(), 1u) << "the first frame saved ship level 0";
    s.player->ChangeShip(1);
    EXPECT_EQ(levels->level_Upgrade_Ship, 0);
    EXPECT_EQ(s.player->currentShip.get(), before);
    EXPECT_EQ(changes, 0);
    // A level that has an entry is restored with its own upgrades.
    ShipData second;
    // The power level differs from the current one, so the check below can tell restored upgrades
    // from ones that were carried over.
    second._level_Upgrade_Ship = 1;
    second._level_Upgrade_Power = 4;
    UpgradesShipSaveFile::instance()->shipDatas.push_back(second);
    s.player->ChangeShip(1);
    EXPECT_EQ(levels->level_Upgrade_Ship, 1);
    EXPECT_EQ(levels->level_Upgrade_Power, 4);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(s.player->currentShip.get(), before);
    // The old ship is only looked for after another frame, which gives its destruction time to
    // take effect.
    s.Frame();
    EXPECT_FALSE(beforeRef) << "the old ship is destroyed";
}

// ------------------------------------------------------------ the game's own content

struct GameRun {
    // Declared before the session, so the folder outlives it and is still there for anything
    // written on the way out.
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    // The game as shipped, with the charged weapon owned before the first frame.
    explicit GameRun(bool ownChargedWeapon) {
        SessionConfig c;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        // The instance exists once the session is built, so ownership can be set before the first
        // frame reads it.
        UpgradesSaveFiles::instance()->unlock = ownChargedWeapon;
        DeviceSystem::Get().script = &script;
        session->Frame();
    }
    // Runs before the members are destroyed, so the device system never keeps a pointer to a
    // script that is gone.
    ~GameRun() { DeviceSystem::Get().script = nullptr; }
    Runtime& rt() { return session->runtime(); }
    // Looked up afresh on each call; the result is dereferenced at once, so a scene with a player
    // in it is required.
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    int next() { return static_cast<int>(rt().time.frameCount) + 1; }
};

TEST(PlayerContent, EveryFleetHasFiveShipsWithBarrelsLaunchPointsAndEveryWeaponKindAppears) {
    GameRun game(false);
    const GraphicThemeSO& theme = InGameResources::Instance()->theme();
    ASSERT_GE(theme.shipsPrefabs.size(), 3u);
    std::set<BulletType> kinds;
    for (std::size_t w = 0; w < theme.shipsPrefabs.size(); ++w) {
        const auto& fleet = theme.shipsPrefabs[w].shipsOfThisWorld;
        ASSERT_GE(fleet.size(), 5u) << "fleet " << w;
        // A new set for each fleet: a silhouette may come back in another fleet, but not twice in
        // the same one.
        std::set<std::string> sprites;
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            const Ship* ship = fleet[i].get();
            ASSERT_NE(ship, nullptr);
            const std::string where = ship->gameObject()->name;
            EXPECT_EQ(where, "Ship_W" + std::to_string(w + 1) + "_" + std::to_string(i));
            EXPECT_FALSE(ship->shipName.empty()) << where;
            // The second part of the insert result is false for a sprite that is already in the
            // set, which is how a duplicate shows.
            EXPECT_TRUE(sprites.insert(ship->spriteShip).second) << where << ": a silhouette of its own in the fleet";
            EXPECT_GE(ship->basicShotOrigins.size(), 1u) << where;
            EXPECT_LE(ship->basicShotOrigins.size(), 5u) << where;
            EXPECT_GE(ship->basicShotOrigins.size(), i == 0 ? 1u : 2u) << where << ": later ships have more barrels";
            ASSERT_FALSE(ship->chargedWeaponSettings.empty()) << where;
            // Only the first weapon setting of each ship is checked, and its kind is the one that
            // the launch points must agree with.
            const ShipChargedWeaponSettings& w0 = ship->chargedWeaponSettings[0];
            kinds.insert(w0.chargedWeaponBulletType);
            EXPECT_GT(w0.interval, 0) << where;
            EXPECT_GT(w0.power, 0) << where;
            EXPECT_GT(w0.unlock_Price, 0) << where;
            ASSERT_FALSE(ship->chargedWeaponOrigins.empty()) << where;
            for (const auto& point : ship->chargedWeaponOrigins) {
                ASSERT_TRUE(point) << where;
                EXPECT_EQ(point->bulletType, w0.chargedWeaponBulletType) << where << ": launch points fire the ship's weapon";
                EXPECT_GE(point->delay, 0) << where;
            }
            EXPECT_TRUE(ship->imageGauge) << where;
            EXPECT_TRUE(ship->ship_SpriteRend) << where;
        }
    }
    // Compares the whole set, so it fails when one of the four kinds is carried by no ship and
    // also when a ship brings a kind outside them, such as basic.
    EXPECT_EQ(kinds, (std::set<BulletType>{BulletType::rocket, BulletType::blackHole, BulletType::boomerang,
                                           BulletType::homing_missile}));
    // A launch point whose kind has no template in the theme would launch nothing, silently.
    for (BulletType k : kinds) EXPECT_NE(theme.GetWeapon(k), nullptr) << EnumName(k) << " has a template to launch";
    // Goes by the table's own entries and not by the kinds in use, so a template filed under the
    // wrong kind is found even if no ship fires it.
    for (const auto& [kind, weapon] : theme.weapons) {
        ASSERT_TRUE(weapon) << EnumName(kind);
        EXPECT_EQ(weapon->bulletType, kind) << "the theme's " << EnumName(kind) << " entry is a template of that kind";
    }
    for (const auto& [kind, enemy] : theme.enemies) {
        ASSERT_TRUE(enemy) << EnumName(kind);
        EXPECT_EQ(enemy->enemyType, kind) << "the theme's " << EnumName(kind) << " entry is a template of that kind";
    }
}

TEST(PlayerContent, HoldingChargesTheGaugeOnTheShipAndLiftingLaunchesTheRealRocket) {
    GameRun game(true);
    Player& p = game.player();
    ASSERT_TRUE(p.currentShip);
    EXPECT_EQ(p.currentShip->shipName, "Sparrow");
    EXPECT_GT(p.basicShotInterval, 0) << "the upgrades manager pushed the ship's values";
    game.rt().FindObjectOfType<PanelMenu>()->Play(); // the menu makes way for the field
    game.session->Frame();
    ASSERT_TRUE(LevelController::instance()->gameStarted);
    EXPECT_TRUE(p.isRocketUnlocked);
    SceneCamera* cam = SceneCamera::main();
    const Vec3 shipScreen = cam->WorldToScreenPoint(p.currentShip->gameObject()->position());
    // Hold beside the ship, on the field (the button strip is below world y −2).
    game.script.Press(game.next(), 0, {shipScreen.x, shipScreen.y + 60});
    // The interval comes from the loaded ship, so the hold adapts to the shipped data; the extra
    // frames cover the part of a frame that the cast drops.
    game.session->RunFrames(static_cast<int>(p.rocketInterval * 60) + 2);
    EXPECT_TRUE(p.isRocketReady());
    Image* gauge = p.currentShip->imageGauge.get();
    EXPECT_GT(gauge->fillAmount, 0.99f);
    // The gauge is an interface image, so its position is in screen pixels and is compared with
    // the ship's projected point, to within half a pixel.
    const Vec3 ring = gauge->gameObject()->position();
    EXPECT_NEAR(ring.x, shipScreen.x, 0.5f) << "the ring sits on the ship";
    EXPECT_NEAR(ring.y, shipScreen.y, 0.5f);
    EXPECT_TRUE(p.releaseUI->activeSelf()) << "the release prompt";
    EXPECT_GT(p.allBullets.size(), 10u) << "holding fired basic volleys";
    game.script.Lift(game.next(), 0);
    game.session->RunFrames(3); // a delay of 0 still waits a frame, twice
    EXPECT_EQ(p.chargedWeaponsFired, 1);
    // The image is checked as well as the player's counter, so a release that forgets to clear the
    // drawn ring fails here.
    EXPECT_EQ(gauge->fillAmount, 0);
    EXPECT_EQ(game.rt().FindObjectsOfType<Bullet_Rocket>().size(), 1u);
}

} // namespace
