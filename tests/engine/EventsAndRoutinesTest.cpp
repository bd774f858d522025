/*
 * Pins down the order and timing of events, routines, the object pool and random ranges. The event
 * and routine tests mostly append a short string per call and compare the whole list, so a
 * missing, extra or misplaced call shows up at once. Events are driven by Raise and held by
 * Subscription objects, while routines run up to their first wait inside StartCoroutine and then
 * move on with the runtime's frames of 1/60 s. RoutineTest shares one runtime, one log and one
 * Ticker, whose log pointer has to be set before a routine of it starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Pool.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Listeners are called in the order they were added: a, c, b. The variable b is declared before c
// because c's callback resets it, but its listener is added last, so it is still waiting its turn
// when it gets removed.
TEST(GameEvent, RaiseCallsInOrderAndTheListIsFixedWhenTheRaiseBegins) {
    Runtime rt; // the listeners are the runtime's
    GameEvent<int> ev;
    std::vector<std::string> calls;
    // Declared outside a's callback so that the listener added there stays subscribed after the
    // callback returns.
    Subscription late;
    Subscription a = ev.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // added during the raise: not called by it
        late = ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    Subscription b;
    Subscription c = ev.Add([&](int v) {
        calls.push_back("c" + std::to_string(v));
        b.Reset(); // removing another listener mid-raise is safe
    });
    b = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Raise(1);
    // b was removed during the raise but the list was fixed at its start
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "b1"}));
    calls.clear();
    // Without a, the second raise adds no further listener. It reaches c and then late, and c
    // resets b again, which by now holds nothing.
    a.Reset();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c2", "late2"}));
    GameEvent<> empty;
    empty.Raise(); // nothing to do, nothing breaks
}

TEST(GameEvent, ANestedRaiseSkipsAListenerRemovedBeforeItBegan) {
    // The outer raise calls a, which removes b and raises again: the inner raise
    // began after the removal and must not call b; the outer one, fixed earlier,
    // still does.
    Runtime rt;
    GameEvent<int> ev;
    std::vector<std::string> calls;
    Subscription b;
    Subscription a = ev.Add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // The depth check ends the recursion: the call with 0 raises 1, and the call with 1 raises
        // nothing.
        if (depth == 0) {
            b.Reset();
            ev.Raise(1);
        }
    });
    b = ev.Add([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    ev.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b0"}));
    EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST(GameEvent, ListenerOfADestroyedComponentIsSilent) {
    Runtime rt;
    // Static because a member function of a local struct can't use the test's automatic variables.
    static GameEvent<> ev;
    int heard = 0;
    struct L : Behaviour<L> {
        int* heard = nullptr;
        void OnEnable() override { Listen(ev, [this] { ++*heard; }); }
    };
    GameObject* o = rt.CreateObject("l");
    // The component is added while its object is inactive, so OnEnable, which subscribes, waits
    // for SetActive(true), when the heard pointer is already set.
    o->SetActive(false);
    o->AddComponent<L>()->heard = &heard;
    o->SetActive(true);
    ev.Raise();
    EXPECT_EQ(heard, 1);
    rt.Destroy(o);
    // Destruction is carried out at the end of the frame, so the frame must run before the second
    // raise can prove the listener gone.
    rt.Frame();
    ev.Raise();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

struct Ticker : Behaviour<Ticker> {
    std::vector<std::string>* log = nullptr;
    // It waits after the last tick too, so "done" comes n steps after the start: Count(0.1f, 2)
    // logs tick0 at 0 s, tick1 at about 0.1 s and done at about 0.2 s.
    Routine Count(float step, int n) {
        for (int i = 0; i < n; ++i) {
            log->push_back("tick" + std::to_string(i));
            co_await WaitForSeconds(step);
        }
        log->push_back("done");
    }
    Routine Outer() {
        log->push_back("outer-begin");
        // Awaiting the routine makes Count a child of Outer: its first tick is logged in the same
        // call, and "outer-end" has to wait for its "done".
        co_await Count(0.1f, 2);
        log->push_back("outer-end");
    }
};

struct RoutineTest : ::testing::Test {
    Runtime rt;
    std::vector<std::string> log;
    Ticker* t = nullptr;
    void SetUp() override {
        t = rt.CreateObject("t")->AddComponent<Ticker>();
        t->log = &log;
    }
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenWaitsGameTime) {
    t->StartCoroutine(t->Count(0.5f, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"tick0"}));
    // Half a second is 30 frames of 1/60 s, so after 29 the routine still waits and the next one
    // wakes it.
    rt.RunFrames(29);
    EXPECT_EQ(log.size(), 1u);
    rt.Frame();
    EXPECT_EQ(log.back(), "tick1");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesAndNestedRoutinesAreAwaited) {
    RoutineHandle h = t->StartCoroutine(t->Outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "tick0"}));
    rt.time.timeScale = 0;
    // 600 frames would be ten seconds of game time, far beyond the 0.1 s wait, yet at scale 0 none
    // of it counts.
    rt.RunFrames(600);
    EXPECT_EQ(log.size(), 2u) << "frozen";
    rt.time.timeScale = 1;
    // 20 frames are about 0.33 s, enough for both waits of 0.1 s and the end of Outer.
    rt.RunFrames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "tick0", "tick1", "done", "outer-end"}));
    EXPECT_FALSE(rt.routines().IsRunning(h));
}

TEST_F(RoutineTest, EndsWithItsOwnerAndNeverResumesAfter) {
    t->StartCoroutine(t->Count(0.1f, 100));
    // The count is read with no frame in between, so the routines must end inside SetActive
    // itself. Switching the object on again doesn't bring them back, hence the new StartCoroutine.
    t->gameObject()->SetActive(false);
    EXPECT_EQ(rt.routines().Count(), 0u) << "deactivation stops the routines";
    t->gameObject()->SetActive(true);
    t->StartCoroutine(t->Count(0.1f, 100));
    rt.RunFrames(10);
    std::size_t before = log.size();
    rt.Destroy(t->gameObject());
    // The routine had nearly ten seconds left, so 100 frames would have added many ticks had it
    // survived its owner.
    rt.RunFrames(100);
    EXPECT_EQ(log.size(), before);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, StoppingItselfFromInsideIsSafe) {
    struct Self : Behaviour<Self> {
        int steps = 0;
        Routine Run() {
            for (;;) {
                ++steps;
                // This stops the routine while its own body is still running, so its state must
                // last until the next co_await. Steps 1, 2 and 3 fall in StartCoroutine, the first
                // frame and the second; the other eight frames add none.
                if (steps == 3) gameObject()->SetActive(false);
                co_await NextFrame{};
            }
        }
    };
    Self* s = rt.CreateObject("s")->AddComponent<Self>();
    s->StartCoroutine(s->Run());
    rt.RunFrames(10);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineEndsTheChildrenItAwaitsAtOnce) {
    // Top awaits Middle awaits Leaf; a bystander only waits for Leaf's sibling by handle.
    struct Nest : Behaviour<Nest> {
        std::vector<std::string>* log = nullptr;
        Routine Leaf(std::string name) {
            for (;;) {
                log->push_back(name);
                co_await NextFrame{};
            }
        }
        Routine Middle() {
            // Leaf never returns, so "middle-end" or "top-end" in the log would mean that a parent
            // was resumed by mistake.
            co_await Leaf("leaf");
            log->push_back("middle-end");
        }
        Routine Top() {
            co_await Middle();
            log->push_back("top-end");
        }
        Routine Bystander(RoutineHandle other) {
            // Waiting by handle leaves the other routine independent, unlike the co_await on a
            // routine in Middle and Top.
            co_await WaitRoutine{other};
            log->push_back("bystander-end");
        }
    };
    Nest* n = rt.CreateObject("n")->AddComponent<Nest>();
    n->log = &log;
    RoutineHandle top = n->StartCoroutine(n->Top());
    RoutineHandle other = n->StartCoroutine(n->Leaf("other"));
    n->StartCoroutine(n->Bystander(other));
    // Top, Middle, Leaf, the second Leaf and Bystander. Awaited routines count as running ones of
    // their own.
    EXPECT_EQ(rt.routines().Count(), 5u);
    rt.Frame();
    // Drops what was logged before the stop, so the next comparison sees just what runs after it.
    log.clear();

    n->StopCoroutine(top);
    EXPECT_EQ(rt.routines().Count(), 2u) << "the awaited child and grandchild end in the same call";
    rt.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "other", "other"})) << "nothing of the stopped nest runs again";

    n->StopCoroutine(other);
    rt.Frame();
    EXPECT_EQ(log.back(), "bystander-end") << "a routine waited for by handle is not a child: its waiter wakes";
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST(ObjectPool, LastReturnedIsTakenFirstAndTheMaximumIsKept) {
    int created = 0, destroyed = 0;
    std::vector<int> taken;
    // The creator numbers the items 1, 2, 3, which makes each one recognisable when it comes back.
    ObjectPool<int> pool([&] { return ++created; }, [&](int v) { taken.push_back(v); }, nullptr,
                         [&](int) { ++destroyed; }, true, 4, 2);
    int a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(created, 3);
    pool.Release(a);
    pool.Release(b);
    pool.Release(c); // over the maximum of 2: destroyed
    EXPECT_EQ(destroyed, 1);
    // a and b were kept in that order, so b comes out first, and created stays at 3 because both
    // were reused.
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(created, 3);
    pool.Release(a);
    // b is still taken, so Clear finds a alone: one destroyed over the maximum plus one here makes
    // 2.
    pool.Clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(pool.CountInactive(), 0u);
}

TEST(RandomRanges, IntegersExcludeTheMaximumFloatsIncludeBoth) {
    Random r(7);
    bool sawMin = false;
    // Range(3, 6) can give 3, 4 or 5. The fixed seed makes the 2000 draws the same on each run, so
    // sawMin can't fail by chance.
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin |= v == 3;
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // With equal bounds there is no value below the maximum, and the answer is the minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32()) << "the same seed gives the same run";
}

} // namespace
