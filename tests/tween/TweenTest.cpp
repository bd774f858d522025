/*
 * Checks easing curves, single tweens, sequences and path tweens by driving a manager by hand and
 * comparing the animated variables with values worked out on paper. No real clock is involved:
 * time moves only when a test calls Update, whose first argument is scaled game time and whose
 * second is unscaled time. A tween writes straight into a local variable or through a setter
 * lambda, and the address passed as its target is also the key for asking about it or killing it.
 * Completion is compared exactly, while values midway get a small tolerance. Those tests that
 * drive tweens build their own manager, so no tween carries over from one test to the next.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace nf;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Advances both clocks together in whole frames. The frame count is rounded because seconds / dt
// can land just under an integer, and truncating would then lose a frame: 0.25 s at 1/60 must give
// 15 updates, not 14.
void Play(TweenManager& m, float seconds, float dt = kFrame) {
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) m.Update(dt, dt);
}

} // namespace

// The midpoints follow from the curve formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75. OutBounce
// first touches the end at t = 1/2.75, long before the motion is over, and InBack dips below zero
// before it moves forward.
TEST(Ease, KnownValuesAndEnds) {
    struct Case { Ease ease; float t; float expected; };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;

    // Walks the enum by number, so it relies on the values running from 0 without gaps and on
    // InOutBounce being the last. The comparisons are exact because a finished tween must land on
    // its target, and t outside 0..1 must clamp rather than extrapolate.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), -3.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 7.0f), 1.0f) << e;
    }
}

// Clamping applies to the input t, not to the result, so these two curves may exceed 1 on the way.
// Only interior points are sampled, since both ends are fixed at 0 and 1.
TEST(Ease, BackAndElasticOvershootTheEnd) {
    float backPeak = 0, elasticPeak = 0;
    for (int i = 1; i < 100; ++i) {
        backPeak = std::max(backPeak, EaseValue(Ease::OutBack, i / 100.0f));
        elasticPeak = std::max(elasticPeak, EaseValue(Ease::OutElastic, i / 100.0f));
    }
    EXPECT_GT(backPeak, 1.05f);
    EXPECT_LT(backPeak, 1.15f);
    EXPECT_GT(elasticPeak, 1.1f);
}

// Sixty float additions of 1/60 need not sum to exactly 1, yet the tween has to finish on the 60th
// frame, neither one early nor one late. The update callback also runs on the completing frame,
// which gives 60 calls.
TEST(Tween, MovesOverItsDurationAndCompletesOnTheLastFrame) {
    TweenManager m;
    float v = 0;
    int completed = 0, updates = 0;
    Tween t = m.To(&v, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
    EXPECT_TRUE(m.IsTweening(&v));
    Play(m, 0.25f);
    EXPECT_NEAR(v, 2.5f, 1e-4f);
    // Play already ran frames 1 to 15, so this stops one frame short of the end.
    for (int frame = 16; frame <= 59; ++frame) m.Update(kFrame, kFrame);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(v, 10.0f);
    m.Update(kFrame, kFrame);  // the 60th frame of 1/60 s
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(m.IsTweening(&v));
    // More time after completion must not fire the callback again.
    Play(m, 1.0f);
    EXPECT_EQ(completed, 1);
}

// One half-second step puts both at t = 0.5: OutQuad gives 0.75 and InCubic gives 0.5 cubed,
// 0.125.
TEST(Tween, DefaultEaseIsOutQuadAndEasesShapeTheMotion) {
    TweenManager m;
    float a = 0, b = 0;
    m.To(&a, 1.0f, 1.0f);
    m.To(&b, 1.0f, 1.0f).SetEase(Ease::InCubic);
    m.Update(0.5f, 0.5f);
    EXPECT_NEAR(a, 0.75f, 1e-5f);
    EXPECT_NEAR(b, 0.125f, 1e-5f);
}

TEST(Tween, DelayWaitsAndTheStartValueIsReadWhenItStarts) {
    TweenManager m;
    float v = 0;
    m.To(&v, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    m.Update(0.25f, 0.25f);
    EXPECT_EQ(v, 0.0f);
    v = 6.0f;  // moved by someone else during the delay
    // The first 0.25 s uses up the rest of the delay and the remainder goes into the motion in the
    // same update. From the start value 6, a quarter of the way to 10 is 7; a start value read at
    // creation would have given 2.5.
    m.Update(0.5f, 0.5f);  // 0.25 s into the tween
    EXPECT_NEAR(v, 7.0f, 1e-5f);
    EXPECT_TRUE(m.IsTweening(&v));
}

// Models a paused game: scaled time is 0 while unscaled time runs for 30 frames. A delayed call
// follows scaled time like an ordinary tween, so its 0.1 s passes only once Play moves both
// clocks.
TEST(Tween, TimeScaleZeroFreezesAllButUnscaledTweens) {
    TweenManager m;
    float game = 0, ui = 0, call = 0;
    m.To(&game, 1.0f, 1.0f).SetEase(Ease::Linear);
    m.To(&ui, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    m.DelayedCall(0.1f, [&] { call = 1; });
    for (int i = 0; i < 30; ++i) m.Update(0.0f, kFrame);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(call, 0.0f);
    EXPECT_NEAR(ui, 0.5f, 1e-4f);
    Play(m, 0.5f);
    EXPECT_NEAR(game, 0.5f, 1e-4f);
    EXPECT_EQ(call, 1.0f);
}

TEST(Tween, LoopsRestartYoyoAndEndless) {
    TweenManager m;
    float restart = 0, yoyo = 0, endless = 0;
    int restartDone = 0, yoyoDone = 0, endlessDone = 0;
    m.To(&restart, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++restartDone; });
    m.To(&yoyo, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });
    Tween forever = m.To(&endless, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++endlessDone;
    });
    // A single update may cross a loop boundary, and the time left over carries into the next
    // loop: 1.5 s is one full play plus half of the second.
    m.Update(1.5f, 1.5f);
    EXPECT_NEAR(restart, 5.0f, 1e-4f);  // second play, from the start again
    EXPECT_NEAR(yoyo, 5.0f, 1e-4f);     // on its way back
    EXPECT_EQ(forever.CompletedLoops(), 1);
    // At 2.0 s the second yoyo loop ends, so that tween completes on its start value, 0, not on
    // its target.
    m.Update(0.5f, 0.5f);
    EXPECT_EQ(yoyo, 0.0f);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(restartDone, 0);
    m.Update(1.0f, 1.0f);
    EXPECT_EQ(restart, 10.0f);
    EXPECT_EQ(restartDone, 1);
    // The total is now 103.25 s. That is 103 finished loops and a quarter of an odd one, which
    // runs backward: 10 * (1 - 0.25) = 7.5. The looser tolerance allows for rounding at this
    // larger time.
    m.Update(100.25f, 100.25f);
    EXPECT_EQ(endlessDone, 0);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_NEAR(endless, 7.5f, 1e-3f);  // loop 103 (from 0) goes back down
    forever.Complete();                 // ends where the playing loop ends
    EXPECT_EQ(endless, 0.0f);
    // Time alone does not complete an endless tween, but an explicit Complete still fires its
    // callback.
    EXPECT_EQ(endlessDone, 1);
}

// A relative end value is an offset from the start, 3 + 2 = 5. With SetSpeedBased the third
// argument of To is units per second, so 10 units at 5 per second take 2 s.
TEST(Tween, RelativeFromAndSpeedBased) {
    TweenManager m;
    float rel = 3, from = 9, speed = 0;
    m.To(&rel, 2.0f, 1.0f).SetRelative();
    m.To(&from, 1.0f, 1.0f).SetEase(Ease::Linear).From(0.0f);
    EXPECT_EQ(from, 0.0f);  // written at once, before the first update
    Tween bySpeed = m.To(&speed, 10.0f, 5.0f).SetEase(Ease::Linear).SetSpeedBased();
    m.Update(1.0f, 1.0f);
    EXPECT_EQ(rel, 5.0f);
    EXPECT_EQ(from, 1.0f);
    EXPECT_NEAR(speed, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(bySpeed.Duration(), 2.0f);
}

// The first argument only identifies the tween here; reading and writing go through the lambdas.
// The colour tween lasts 0.5 s, so after 0.25 s it is half done while the scale is a quarter done.
// Channels whose start and end are equal must stay exact.
TEST(Tween, Vec3AndColorTweensThroughGetterAndSetter) {
    TweenManager m;
    struct Obj { Vec3 scale{0, 0, 0}; Color color{1, 1, 1, 1}; } obj;
    m.To<Vec3>(&obj, [&] { return obj.scale; }, [&](const Vec3& s) { obj.scale = s; }, Vec3{1, 2, 3}, 1.0f)
        .SetEase(Ease::Linear);
    m.To<Color>(&obj.color, [&] { return obj.color; }, [&](const Color& c) { obj.color = c; }, Color{1, 1, 1, 0}, 0.5f)
        .SetEase(Ease::Linear);
    m.Update(0.25f, 0.25f);
    EXPECT_NEAR(obj.scale.y, 0.5f, 1e-5f);
    EXPECT_NEAR(obj.scale.z, 0.75f, 1e-5f);
    EXPECT_NEAR(obj.color.a, 0.5f, 1e-5f);
    EXPECT_EQ(obj.color.r, 1.0f);
    m.Update(1.0f, 1.0f);
    EXPECT_EQ(obj.scale, (Vec3{1, 2, 3}));
    EXPECT_EQ(obj.color.a, 0.0f);
}

// Even a zero-length tween needs an update with time in it: a paused update of 0 s leaves the
// value alone, and the next real frame sets the end and completes.
TEST(Tween, ZeroDurationSetsTheEndOnTheFirstUpdate) {
    TweenManager m;
    float v = 0;
    int done = 0;
    m.To(&v, 4.0f, 0.0f).OnComplete([&] { ++done; });
    m.Update(0.0f, 0.0f);
    EXPECT_EQ(v, 0.0f);
    m.Update(kFrame, kFrame);
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(done, 1);
}

TEST(TweenKill, KillsByTargetWithOrWithoutCompleting) {
    TweenManager m;
    float a = 0, b = 0, other = 0;
    int aDone = 0, bDone = 0;
    Tween ta = m.To(&a, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    m.To(&b, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(5.0f).OnComplete([&] { ++bDone; });
    m.To(&b, 20.0f, 1.0f).SetDelay(9.0f);
    m.To(&other, 10.0f, 1.0f).SetEase(Ease::Linear);
    m.Update(0.5f, 0.5f);
    EXPECT_TRUE(m.IsTweening(&b));  // still in its delay
    // Kill returns how many tweens it stopped. Without the second argument it neither moves the
    // value nor reports completion.
    EXPECT_EQ(m.Kill(&a), 1);
    EXPECT_NEAR(a, 5.0f, 1e-4f);  // stays where it was
    EXPECT_EQ(aDone, 0);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(m.IsTweening(&a));
    ta.SetEase(Ease::OutBack).OnComplete([&] { aDone = 100; }).Kill(true);  // a dead handle does nothing
    EXPECT_EQ(aDone, 0);

    // Both tweens on b are still in their delays, and completing skips those too. The order
    // decides the result: b goes to 10 and then to 20.
    EXPECT_EQ(m.Kill(&b, true), 2);  // completing jumps to the end, in creation order
    EXPECT_EQ(b, 20.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_FALSE(m.IsTweening(&b));
    EXPECT_TRUE(m.IsTweening(&other));
    // A null target matches nothing, so it cannot serve as a way to kill everything.
    EXPECT_EQ(m.Kill(nullptr), 0);
    m.Update(0.5f, 0.5f);
    EXPECT_EQ(other, 10.0f);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
}

// A handle must identify the tween it was made for, not just its slot; otherwise the second
// old.Kill() would stop an unrelated tween. A default-constructed handle refers to nothing.
TEST(TweenKill, HandlesStayDeadWhenTheirSlotIsReused) {
    TweenManager m;
    float a = 0, b = 0;
    Tween old = m.To(&a, 1.0f, 1.0f);
    old.Kill();
    Tween fresh = m.To(&b, 1.0f, 1.0f);  // takes the freed slot
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(Tween{}.IsActive());
}

// Guards the update loop against callbacks that change the tween list while it is being walked. A
// killed tween must not run later in the same pass, and one created in a callback must not consume
// time from that pass.
TEST(TweenKill, CallbacksMayKillAndCreateTweensDuringAnUpdate) {
    TweenManager m;
    float a = 0, b = 0, c = 0, chained = 0;
    std::vector<std::string> log;
    Tween tb;
    // a kills itself from its own update callback, then kills b (later in the list).
    Tween ta;
    // The handle is declared before this assignment so that the lambda can capture it by reference
    // and see the finished handle when it runs.
    ta = m.To(&a, 1.0f, 1.0f).OnUpdate([&] {
        log.push_back("a");
        ta.Kill();
        m.Kill(&b);
    });
    tb = m.To(&b, 1.0f, 1.0f).OnUpdate([&] { log.push_back("b"); });
    // c's completion starts a new tween on the same target, which waits for the next update.
    m.To(&c, 1.0f, 0.1f).OnComplete([&] {
        log.push_back("c done");
        // The finished tween is already gone when its completion callback runs, which lets the
        // callback start a new one on the same target and find only that one.
        EXPECT_FALSE(m.IsTweening(&c));
        m.To(&c, 0.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("c back");
            m.KillAll();
            m.To(&chained, 1.0f, 0.0f);
        });
        EXPECT_TRUE(m.IsTweening(&c));
    });
    m.Update(0.2f, 0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c done"}));
    EXPECT_FALSE(tb.IsActive());
    // Still 1, because the tween back to 0 did not get any of the 0.2 s step. The next two steps
    // of 0.05 s each cover half of its 0.1 s.
    EXPECT_EQ(c, 1.0f);
    m.Update(0.05f, 0.05f);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    m.Update(0.05f, 0.05f);
    EXPECT_EQ(log.back(), "c back");
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(m.ActiveCount(), 1);  // the one made after KillAll
    m.Update(kFrame, kFrame);
    EXPECT_EQ(chained, 1.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
}

// The tween counts as ended before its callback runs, so the inner Kill finds nothing and returns
// 0. Were it still listed, completing it there would call the callback again without end.
TEST(TweenKill, CompletingFromACompletionCallbackDoesNotRecurse) {
    TweenManager m;
    float v = 0;
    int done = 0;
    m.To(&v, 1.0f, 1.0f).OnComplete([&] {
        ++done;
        EXPECT_EQ(m.Kill(&v, true), 0);
    });
    EXPECT_EQ(m.Kill(&v, true), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(v, 1.0f);
}

TEST(Sequence, IntervalsCallbacksAndCompletionInTimelineOrder) {
    // Boss intro banner: alpha to 1 in 0.5 s, hold 3 s, alpha to 0 in 0.5 s.
    TweenManager m;
    float alpha = 0;
    std::vector<std::string> log;
    Sequence s = m.CreateSequence();
    s.Append(m.To(&alpha, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("shown"); })
        .AppendInterval(3.0f)
        .Append(m.To(&alpha, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("faded"); }))
        .OnComplete([&] { log.push_back("done"); });
    // Callbacks take no time: 0.5 + 3 + 0.5 = 4.
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    EXPECT_TRUE(m.IsTweening(&alpha));  // the sequence takes its first tween's target
    Play(m, 0.25f);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    Play(m, 1.75f);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"shown"}));
    // This reaches 3.75 s, halfway through the fade that began at 3.5 s. The fade reads its start
    // value when its turn comes, so it begins at 1 although alpha was 0 when it was built.
    Play(m, 1.75f);
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    Play(m, 0.25f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "faded", "done"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(m.IsTweening(&alpha));
}

// Before the prepend, a runs 0 to 1, b joins it at 0 and runs to 2, and c runs 0.5 to 1. Append
// places `late` after the longest item, at 2, where its delay holds it until 2.5 and it ends at
// 3.5. PrependInterval then shifts all of this by 1 s, callback included: 1.25 becomes 2.25.
TEST(Sequence, JoinInsertAndPrependPlaceTweensOnTheTimeline) {
    TweenManager m;
    float a = 0, b = 0, c = 0, late = 0;
    float calledAt = -1, clock = 0;
    Sequence s = m.CreateSequence();
    s.Append(m.To(&a, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Join(m.To(&b, 2.0f, 2.0f).SetEase(Ease::Linear))
        .Insert(0.5f, m.To(&c, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(m.To(&late, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f))
        .InsertCallback(1.25f, [&] { calledAt = clock; })
        .PrependInterval(1.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f + 2.0f + 0.5f + 1.0f);
    // The clock moves before the update so that a callback running inside it records the time
    // being reached.
    auto step = [&](float dt) { clock += dt; m.Update(dt, dt); };
    step(0.5f);
    EXPECT_EQ(a, 0.0f);
    step(1.0f);  // 0.5 s into the timeline after the prepended second
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(c, 0.0f);
    step(0.75f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(c, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(calledAt, 2.25f);
    step(1.25f);  // 3.5: `late` is still in its own delay
    EXPECT_EQ(late, 0.0f);
    EXPECT_EQ(b, 2.0f);
    step(0.5f);
    EXPECT_NEAR(late, 0.5f, 1e-5f);
    step(0.5f);
    EXPECT_EQ(late, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// One loop lasts 0.7 + 0.5 + 1 = 2.2 s. The start position read in the first loop has to be kept
// for later ones: reading it again would give 4, and the hand would never move after the first
// loop.
TEST(Sequence, EndlessRestartLoopPlaysFromTheStartPositionEachTime) {
    // The tutorial hand: show, move in 0.7 s, wait 0.5 s, hide, wait 1 s, again.
    TweenManager m;
    Vec3 hand{0, 0, 0};
    bool visible = false;
    int shows = 0, hides = 0;
    Sequence s = m.CreateSequence();
    s.AppendCallback([&] { visible = true; ++shows; })
        .Append(m.To<Vec3>(&hand, [&] { return hand; }, [&](const Vec3& p) { hand = p; }, Vec3{4, 0, 0}, 0.7f)
                    .SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { visible = false; ++hides; })
        .AppendInterval(1.0f)
        .SetLoops(-1);
    m.Update(kFrame, kFrame);
    EXPECT_TRUE(visible);
    Play(m, 1.3f);
    EXPECT_FALSE(visible);
    EXPECT_EQ(hand.x, 4.0f);
    // The time is now about 2.32 s, or 0.12 s into the second loop, so x is near 4 * 0.12 / 0.7 =
    // 0.67.
    Play(m, 1.0f);  // into the second loop
    EXPECT_TRUE(visible);
    EXPECT_LT(hand.x, 1.0f);
    EXPECT_EQ(shows, 2);
    // Three whole loops later the position within the loop is the same, now in the fifth: five
    // shows, but only four hides.
    Play(m, 2.2f * 3);
    EXPECT_EQ(shows, 5);
    EXPECT_EQ(hides, 4);

    float where = hand.x;
    s.Kill();  // where it is
    EXPECT_FALSE(s.IsActive());
    Play(m, 1.0f);
    EXPECT_EQ(hand.x, where);
    EXPECT_EQ(m.ActiveCount(), 0);
}

// Once appended, a tween is driven by its sequence and no longer answers to its own target or its
// own Kill. Its handle stays active until the sequence ends, and killing the sequence counts as
// one.
TEST(Sequence, KillByTargetAndNestedTweensBelongToTheSequence) {
    TweenManager m;
    float alpha = 0;
    int owner = 0;
    Tween nested = m.To(&alpha, 1.0f, 1.0f);
    Sequence s = m.CreateSequence().SetTarget(&owner);
    s.Append(nested).AppendInterval(1.0f);
    m.Update(0.1f, 0.1f);
    EXPECT_FALSE(m.IsTweening(&alpha));
    EXPECT_EQ(m.Kill(&alpha), 0);
    nested.Kill();  // nested: only the sequence can be killed
    EXPECT_TRUE(nested.IsActive());
    EXPECT_TRUE(m.IsTweening(&owner));
    EXPECT_EQ(m.Kill(&owner), 1);
    EXPECT_FALSE(nested.IsActive());
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, CompleteRunsTheRestOfTheTimeline) {
    TweenManager m;
    float a = 0, b = 0;
    int calls = 0, done = 0;
    Sequence s = m.CreateSequence();
    s.Append(m.To(&a, 1.0f, 1.0f))
        .AppendCallback([&] { ++calls; })
        .Append(m.To(&b, 2.0f, 1.0f))
        .OnComplete([&] { ++done; });
    m.Update(0.5f, 0.5f);
    // Completing plays out what remains instead of just stopping: the half-done tween, the
    // callback and the tween that has not started yet all reach their end before the sequence
    // reports completion.
    s.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(done, 1);
}

// The three loops run forward, back and forward. The callback sits at the end of the timeline,
// where the turn happens, and must fire once at 1 s and once at 3 s, with no extra call for the
// backward pass.
TEST(Sequence, YoyoLoopPlaysBackward) {
    TweenManager m;
    float v = 0;
    int calls = 0;
    Sequence s = m.CreateSequence();
    s.Append(m.To(&v, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3, LoopType::Yoyo);
    m.Update(1.5f, 1.5f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    m.Update(1.0f, 1.0f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    m.Update(0.5f, 0.5f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(calls, 2);  // forward halves only
    EXPECT_FALSE(s.IsActive());
}

TEST(PathTween, StraightSegmentsAtConstantSpeedEndingOnTheLastPoint) {
    TweenManager m;
    Vec3 pos{0, 0, 0};
    int done = 0;
    // 3 + 4 + 5 = 12 units from the start position, in 6 s.
    const std::vector<Vec3> points{{3, 0, 0}, {3, 4, 0}, {6, 8, 0}};
    // The point list leaves out the start, which comes from the getter. Speed is 12 / 6 = 2 units
    // per second over the whole path, so legs of different length take different times.
    Tween t = m.Path(&pos, [&] { return pos; }, [&](const Vec3& p) { pos = p; }, points, 6.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++done; });
    m.Update(1.5f, 1.5f);  // 3 units
    EXPECT_NEAR(pos.x, 3.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 0.0f, 1e-4f);
    m.Update(1.0f, 1.0f);  // 5 units: 2 up the second leg
    EXPECT_NEAR(pos.x, 3.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 2.0f, 1e-4f);
    // Past the corner at 7 units: 0.5 units along the last leg (3, 4) / 5.
    m.Update(1.25f, 1.25f);
    EXPECT_NEAR(pos.x, 3.3f, 1e-4f);
    EXPECT_NEAR(pos.y, 4.4f, 1e-4f);
    // The total is 5.99 s here, just short of the end; the next 0.02 s passes it and must stop
    // exactly on the last point.
    m.Update(2.24f, 2.24f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_LT(pos.y, 8.0f);
    m.Update(0.02f, 0.02f);
    EXPECT_EQ(pos, (Vec3{6, 8, 0}));
    EXPECT_EQ(done, 1);
}

TEST(PathTween, CatmullRomPassesThroughItsPointsAtConstantSpeed) {
    const std::vector<Vec3> points{{0, 0, 0}, {2, 3, 0}, {-1, 6, 0}, {3, 9, 0}, {0, 12, 0}};
    SampledPath path(points, PathType::CatmullRom);
    // Each of the 4 segments gives 10 samples, plus the final point: 41 in all. Point i is
    // therefore sample i * 10, which the next loop indexes, so a wrong size has to end the test
    // here.
    ASSERT_EQ(path.Samples().size(), (points.size() - 1) * 10 + 1);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(path.Samples()[i * 10], points[i]);
    // A curve, so longer than the straight legs through the same points.
    float straight = SampledPath(points, PathType::Linear).Length();
    EXPECT_GT(path.Length(), straight * 1.01f);

    TweenManager m;
    // Starting on points[0] and passing the rest makes the tween build the same curve as `path`,
    // which is then used as the reference.
    Vec3 pos = points[0];
    const float speed = 4.0f;
    Tween t = m.Path(&pos, [&] { return pos; }, [&](const Vec3& p) { pos = p; },
                     std::vector<Vec3>(points.begin() + 1, points.end()), speed, PathType::CatmullRom)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear);
    m.Update(kFrame, kFrame);
    EXPECT_NEAR(t.Duration(), path.Length() / speed, 1e-3f);
    // Constant speed measured along the sampled path: the distance travelled
    // each frame, summed over the samples crossed, stays speed x frame.
    float travelled = speed * kFrame;
    std::vector<float> nearest(points.size(), 1e9f);
    while (t.IsActive()) {
        m.Update(kFrame, kFrame);
        travelled += speed * kFrame;
        // The last frame can carry the sum past the end of the path, so the distance is capped at
        // its length.
        Vec3 expected = path.PointAtDistance(std::min(travelled, path.Length()));
        ASSERT_LT(Vec3::Distance(pos, expected), 1e-3f) << travelled;
        for (std::size_t i = 0; i < points.size(); ++i)
            nearest[i] = std::min(nearest[i], Vec3::Distance(pos, points[i]));
    }
    EXPECT_EQ(pos, points.back());
    // Positions are seen only once a frame, so a point counts as passed when some frame came
    // within one step of it, about 0.067 units. Point 0 is left out because measuring began after
    // the second update, already about two steps away.
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(nearest[i], speed * kFrame) << i;
}

// Progress after 10 s is 10 / FLT_MAX, practically zero. The position must stay finite and next to
// the start, and the tween must not count as finished.
TEST(PathTween, ZeroSpeedMeansAnEndlessCrawlNotACrash) {
    // An enemy given speed 0 gets the largest float as its duration.
    TweenManager m;
    Vec3 pos{0, 0, 0};
    Tween t = m.Path(&pos, [&] { return pos; }, [&](const Vec3& p) { pos = p; }, {{0, -10, 0}}, FLT_MAX)
                  .SetEase(Ease::Linear);
    Play(m, 10.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_GT(pos.y, -1e-6f);
    EXPECT_TRUE(std::isfinite(pos.y));
}

// Each point is an offset from the start position, not from the point before it: (1, 1) + (2, 2) =
// (3, 3). The two legs are 2 units each, so half of the way back is the corner at (3, 1).
TEST(PathTween, RelativePathAndYoyoReturnToTheStart) {
    TweenManager m;
    Vec3 pos{1, 1, 0};
    m.Path(&pos, [&] { return pos; }, [&](const Vec3& p) { pos = p; }, {{2, 0, 0}, {2, 2, 0}}, 1.0f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    m.Update(1.0f, 1.0f);
    EXPECT_EQ(pos, (Vec3{3, 3, 0}));
    m.Update(0.5f, 0.5f);
    EXPECT_NEAR(pos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(pos.y, 1.0f, 1e-5f);
    m.Update(0.5f, 0.5f);
    EXPECT_EQ(pos, (Vec3{1, 1, 0}));
}
