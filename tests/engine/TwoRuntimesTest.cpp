// Two runtimes in one process are two worlds: objects, handles, single
// instances, game events, the log, preferences and analytics of one are not
// seen by the other, and destroying one leaves the other working.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// A manager in the game's single-instance style, with a class event.
struct Keeper : Behaviour<Keeper> {
    static Keeper* instance() { return instance_.get(); }
    static inline GameEvent<int> OnPing;
    int id = 0;
    void Awake() override {
        if (!instance_) instance_ = this;
        else if (instance_.get() != this) rt().Destroy(this);
    }
    static inline SingleInstance<Keeper> instance_;
};

struct Ear : Behaviour<Ear> {
    std::vector<int> heard;
    void OnEnable() override { Listen(Keeper::OnPing, [this](int v) { heard.push_back(v); }); }
};

struct World {
    std::unique_ptr<Runtime> rt;
    Keeper* keeper = nullptr;
    Ear* ear = nullptr;
    Ref<GameObject> object;

    explicit World(int id) : rt(std::make_unique<Runtime>(id)) {
        keeper = rt->CreateObject("Keeper")->AddComponent<Keeper>();
        keeper->id = id;
        ear = rt->CreateObject("Ear")->AddComponent<Ear>();
        object = rt->CreateObject("Thing");
        rt->Frame();
    }
};

TEST(TwoRuntimes, NeitherSeesTheOthersObjectsInstancesOrEvents) {
    World a(1), b(2);
    // b was made last: it is current, and its keeper is the instance.
    EXPECT_TRUE(b.rt->isCurrent());
    EXPECT_EQ(Keeper::instance(), b.keeper);
    EXPECT_EQ(Keeper::OnPing.ListenerCount(), 1u);
    {
        Runtime::Scope in(*a.rt);
        EXPECT_EQ(Keeper::instance(), a.keeper) << "each runtime keeps its own single instance";
        // A second keeper in a is the copy that gives way; b's is untouched.
        Ref<Keeper> extra = a.rt->CreateObject("Keeper 2")->AddComponent<Keeper>();
        a.rt->Frame();
        EXPECT_EQ(Keeper::instance(), a.keeper);
        EXPECT_FALSE(extra);
        Keeper::OnPing.Raise(7);
        EXPECT_TRUE(a.object) << "a's handles resolve in a";
        EXPECT_FALSE(b.object) << "b's handle read in a is absent, not a stranger of a's";
        EXPECT_EQ(EntityTable::LiveCount(), 6u); // four objects, two components
    }
    EXPECT_TRUE(b.rt->isCurrent()) << "the scope puts the runtime before it back";
    EXPECT_EQ(a.ear->heard, (std::vector<int>{7}));
    EXPECT_TRUE(b.ear->heard.empty()) << "a raise in a reaches no listener of b";
    Keeper::OnPing.Raise(9);
    EXPECT_EQ(b.ear->heard, (std::vector<int>{9}));
    EXPECT_EQ(a.ear->heard, (std::vector<int>{7}));
    EXPECT_EQ(Keeper::instance(), b.keeper);
    EXPECT_EQ(EntityTable::LiveCount(), 5u);

    // Running a frame makes a runtime current.
    a.rt->Frame();
    EXPECT_EQ(Keeper::instance(), a.keeper);
}

TEST(TwoRuntimes, DestroyingOneLeavesTheOtherWorking) {
    World b(2);
    auto a = std::make_unique<World>(1);
    EXPECT_EQ(Keeper::instance(), a->keeper);
    Subscription held = Keeper::OnPing.Add([](int) {}); // a's, and outliving a
    a.reset();
    EXPECT_TRUE(b.rt->isCurrent()) << "the one left takes over";
    EXPECT_EQ(Keeper::instance(), b.keeper);
    EXPECT_FALSE(held.active());
    held.Reset(); // a gone: removes nothing, breaks nothing
    b.rt->RunFrames(3);
    Keeper::OnPing.Raise(3);
    EXPECT_EQ(b.ear->heard, (std::vector<int>{3}));
    EXPECT_TRUE(b.object);
    b.rt->Destroy(b.object.get());
    b.rt->Frame();
    EXPECT_FALSE(b.object);
}

TEST(TwoRuntimes, AnEntityDyingWhileTheOtherIsCurrentLeavesItsOwnTable) {
    Runtime a(1);
    auto loose = std::make_unique<Ear>(); // a's, outside any object
    const Handle h = loose->handle();
    Runtime b(2);
    const std::size_t inB = EntityTable::LiveCount();
    loose.reset();
    EXPECT_EQ(EntityTable::LiveCount(), inB) << "b's table is untouched";
    Runtime::Scope in(a);
    EXPECT_EQ(EntityTable::Lookup(h), nullptr);
    EXPECT_EQ(EntityTable::LiveCount(), 0u);
}

TEST(TwoRuntimes, ServicesAreEachRuntimesOwn) {
    Runtime a(1);
    std::vector<std::string> linesA;
    Log::SetSink([&](std::string_view l) { linesA.emplace_back(l); });
    Log::SetEnabled(false); // as the progress keeper does at start-up
    Prefs::Reset();
    Prefs::SetInt("tutoHoldToFire", 1);
    auto analyticsA = std::make_shared<MemoryAnalytics>();
    Analytics::SetBackend(analyticsA);

    Runtime b(2);
    std::vector<std::string> linesB;
    Log::SetSink([&](std::string_view l) { linesB.emplace_back(l); });
    EXPECT_TRUE(Log::enabled()) << "a's switch stays in a";
    Prefs::Reset();
    EXPECT_FALSE(Prefs::HasKey("tutoHoldToFire"));
    EXPECT_EQ(Analytics::backend(), nullptr);
    Log::Write("in b");
    Analytics::ProgressionEvent(ProgressionStatus::Start, "1.1"); // no backend in b: nothing

    {
        Runtime::Scope in(a);
        EXPECT_FALSE(Log::enabled());
        Log::Notice("in a");
        EXPECT_EQ(Prefs::GetInt("tutoHoldToFire"), 1);
        Analytics::ProgressionEvent(ProgressionStatus::Complete, "2.3");
    }
    EXPECT_EQ(linesA, (std::vector<std::string>{"in a"}));
    EXPECT_EQ(linesB, (std::vector<std::string>{"in b"}));
    ASSERT_EQ(analyticsA->events.size(), 1u);
    EXPECT_EQ(analyticsA->events[0].name, "2.3");
}

} // namespace
