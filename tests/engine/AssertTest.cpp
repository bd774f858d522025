// Broken promises are loud where we develop (builds without NDEBUG stop) and
// calm where players play (NDEBUG builds log once per site and carry on).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Assert.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// A component with a routine that can be started, for the rows that break a rule by starting one
// in the wrong place.
struct Idle : Behaviour<Idle> {
    Routine Wait() { co_await NextFrame{}; }
};

// Breaks a rule from a parent's OnDestroy, when its child is already dead but not yet freed.
struct Mourner : Behaviour<Mourner> {
    // Set by DestroyAndThen before the parent is destroyed; OnDestroy calls it with no check, and
    // an empty std::function would throw there.
    std::function<void(GameObject*)> onDestroy;
    GameObject* child = nullptr;
    void OnDestroy() override { onDestroy(child); }
};

// Destroy only requests the destruction, so Frame() is needed to carry it out and reach
// Mourner::OnDestroy. That hands the child to `then` while its pointer can still be read. All of
// this happens before the function returns, so `then` may capture the caller's locals by
// reference.
void DestroyAndThen(Runtime& rt, std::function<void(GameObject* deadChild)> then) {
    GameObject* parent = rt.CreateObject("parent");
    auto* m = parent->AddComponent<Mourner>();
    m->child = rt.CreateObject("doomed", parent);
    m->onDestroy = std::move(then);
    rt.Destroy(parent);
    rt.Frame();
}

// One row of the table that both build kinds walk. The release test looks for message as plain
// text, while EXPECT_DEATH reads it as a regular expression, so a new message has to mean the same
// in both readings.
struct Broken {
    const char* name;
    const char* message;  // what the stop or the log line says
    std::function<void(Runtime&)> breakIt;
};

// Built once and shared. A site logs a single time, so in a release build each row must reach a
// site that no earlier row has used, or its own capture stays empty.
const std::vector<Broken>& BrokenPromises() {
    static const std::vector<Broken> cases = {
        {"routine on an inactive object", "Coroutine couldn't be started because the game object 'sleeper' is inactive!",
         [](Runtime& rt) {
             GameObject* o = rt.CreateObject("sleeper");
             Idle* idle = o->AddComponent<Idle>();
             o->SetActive(false);
             EXPECT_FALSE(idle->StartCoroutine(idle->Wait()));
         }},
        {"routine for an owner that is gone", "A routine was started for an owner that is gone",
         [](Runtime& rt) {
             GameObject* o = rt.CreateObject("gone");
             Idle* idle = o->AddComponent<Idle>();
             Routine r = idle->Wait();
             // The handle and the routine are taken while the component still lives; after the
             // Frame() below, idle may no longer be used, and the handle names an owner that is
             // gone.
             Handle stale = idle->handle();
             rt.Destroy(o);
             rt.Frame();
             rt.routines().Start(std::move(r), stale);
         }},
        {"unknown clip", "No sound clip called no_such_clip",
         [](Runtime& rt) {
             rt.System<DeviceSystem>();
             auto* source = rt.CreateObject("speaker")->AddComponent<AudioSource>();
             source->clip = "no_such_clip";
             source->Play();
         }},
        {"component on a destroyed object", "A component was added to the destroyed object 'doomed'",
         [](Runtime& rt) { DestroyAndThen(rt, [](GameObject* dead) { dead->AddComponent<Idle>(); }); }},
        {"clone under a destroyed object", "'shot' was cloned under the destroyed object 'doomed'",
         [](Runtime& rt) {
             GameObject* tpl = rt.CreateTemplate("shot");
             // tpl is copied and rt is referenced; both outlive the callback, which runs inside
             // DestroyAndThen.
             DestroyAndThen(rt, [&rt, tpl](GameObject* dead) { rt.Instantiate(tpl, dead); });
         }},
        {"reparent under a destroyed object", "'orphan' was put under the destroyed object 'doomed'",
         [](Runtime& rt) {
             GameObject* orphan = rt.CreateObject("orphan");
             DestroyAndThen(rt, [orphan](GameObject* dead) { orphan->SetParent(dead); });
         }},
    };
    return cases;
}

#ifdef NDEBUG

// Collects log lines for as long as it lives. The sink holds this, so the destructor takes the
// sink away before lines is destroyed, and the object must stay where it was built.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetEnabled(true);
        Log::SetSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
};

TEST(Assert, ReleaseBuildsLogOncePerSiteWithFileAndLineAndCarryOn) {
    LogCapture log;
    int carriedOn = 0;
    for (int i = 0; i < 3; ++i) {
        // The condition fails for i = 0, 1 and 2, but a single line comes out, built from the
        // first pass: "broken 0". The counter below shows that execution goes on after each
        // failure.
        NF_ASSERT(i < 0, "broken " + std::to_string(i));
        ++carriedOn;
    }
    NF_ASSERT(true, "never said");
    EXPECT_EQ(carriedOn, 3);
    ASSERT_EQ(log.lines.size(), 1u) << "one line per site";
    EXPECT_NE(log.lines[0].find("broken 0 (i < 0 is false at "), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("AssertTest.cpp:"), std::string::npos) << log.lines[0];
}

TEST(Assert, EngineContractPointsLogAndKeepTheGameRunning) {
    for (const Broken& b : BrokenPromises()) {
        // A fresh capture for each row keeps an earlier row's line from satisfying a later one.
        // The runtime sits in an inner scope, so it has shut down before the lines are searched.
        LogCapture log;
        {
            Runtime rt;
            b.breakIt(rt);
            rt.Frame();  // still running
        }
        bool said = false;
        for (const std::string& l : log.lines) said |= l.find(b.message) != std::string::npos;
        EXPECT_TRUE(said) << b.name;
    }
}

#else

TEST(AssertDeathTest, StoppingBuildsAbortWithTheMessageFileAndLine) {
    // The pattern is a regular expression, so the parentheses and the plus of the condition are
    // escaped. The failing statement runs in a child process, which lets the test continue to the
    // next line.
    EXPECT_DEATH(NF_ASSERT(1 + 1 == 3, "sums"), "NF_ASSERT failed: sums \\(1 \\+ 1 == 3 is false at .*AssertTest.cpp:[0-9]+\\)");
    NF_ASSERT(1 + 1 == 2, "sums");  // a kept promise says nothing
}

TEST(AssertDeathTest, EngineContractPointsStop) {
    for (const Broken& b : BrokenPromises()) {
        // The runtime is built inside the statement, so it belongs to the child process that dies
        // and each row starts from a new one.
        EXPECT_DEATH(
            {
                Runtime rt;
                b.breakIt(rt);
            },
            b.message)
            << b.name;
    }
}

#endif

} // namespace
