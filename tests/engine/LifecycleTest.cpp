// The lifecycle contract the game relies on, one promise per test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Where Probe writes, set for the length of one test. TearDown clears it before the fixture's
// runtime is destroyed, so calls made during that shutdown are dropped.
std::vector<std::string>* gLog = nullptr;

// Writes "id.Method" for each lifecycle call, so a test can compare the exact order across several
// objects. Clones copy the id and log under the same name as their template.
struct Probe : Behaviour<Probe> {
    std::string id;
    int field = 0;
    // Stays -1 until Start copies field into it, which shows whether a value set after cloning
    // arrived in time.
    int fieldAtStart = -1;
    explicit Probe(std::string i = "") : id(std::move(i)) {}
    void say(const char* what) {
        if (gLog) gLog->push_back(id + "." + what);
    }
    void Awake() override { say("Awake"); }
    void OnEnable() override { say("OnEnable"); }
    void Start() override {
        fieldAtStart = field;
        say("Start");
    }
    void Update() override { say("Update"); }
    void OnDisable() override { say("OnDisable"); }
    void OnDestroy() override { say("OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    // Declared before rt so that it is destroyed after it.
    std::vector<std::string> log;
    Runtime rt{42};
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // Returns the log and empties it, so each comparison covers just the calls since the previous
    // take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Strings = std::vector<std::string>;

TEST_F(LifecycleTest, CloneRunsCreationAndActivationInsideTheCallButStartOnlyBeforeTheFirstTick) {
    GameObject* tpl = rt.CreateTemplate("enemy");
    tpl->AddComponent<Probe>("e");
    EXPECT_TRUE(take().empty()) << "templates receive no lifecycle calls";

    // The log isn't emptied after this frame, so a Start or Update on the template would turn up
    // in the next comparison.
    rt.Frame();
    // Given a component, Instantiate clones its whole object and returns the matching component of
    // the clone.
    Probe* clone = rt.Instantiate(tpl->GetComponent<Probe>(), Vec3{1, 2, 0}, Quat::identity());
    EXPECT_EQ(take(), (Strings{"e.Awake", "e.OnEnable"}));
    clone->field = 7; // a spawner sets fields after cloning
    rt.Frame();
    EXPECT_EQ(take(), (Strings{"e.Start", "e.Update"}));
    EXPECT_EQ(clone->fieldAtStart, 7);
    EXPECT_EQ(clone->transform()->position(), (Vec3{1, 2, 0}));
}

TEST_F(LifecycleTest, SceneLoadCreatesEverythingBeforeAnyFirstFrame) {
    rt.RegisterScene(0, [](Runtime& r) {
        r.CreateObject("a")->AddComponent<Probe>("a");
        GameObject* b = r.CreateObject("b");
        b->AddComponent<Probe>("b");
        // c is a child of b, yet it is awakened in the order of creation like the others.
        r.CreateObject("c", b)->AddComponent<Probe>("c");
    });
    rt.LoadScene(0);
    EXPECT_EQ(take(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
    rt.Frame();
    // The Start calls of all three come before the first Update, so an Update can rely on what
    // another object's Start has set up.
    EXPECT_EQ(take(), (Strings{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update"}));
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrameAndRefsReadAbsentAfterwards) {
    GameObject* o = rt.CreateObject("x");
    Probe* p = o->AddComponent<Probe>("x");
    Ref<Probe> ref = p;
    Ref<GameObject> objRef = o;
    rt.Frame();
    // Throws away the Awake, OnEnable, Start and Update of the first frame.
    take();
    // This just marks the object: references still read it, and destroyPending() is true. The next
    // frame skips its Update, runs OnDisable and then OnDestroy, and from then on the references
    // read null.
    rt.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(o->destroyPending());
    rt.Frame();
    EXPECT_EQ(take(), (Strings{"x.OnDisable", "x.OnDestroy"})) << "no Update once destruction is requested";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    GameObject* o = rt.CreateObject("x");
    Ref<GameObject> ref = o;
    rt.Destroy(o, 0.5f);
    rt.RunFrames(29);
    EXPECT_TRUE(ref);
    rt.Frame();
    EXPECT_FALSE(ref) << "30 frames of 1/60 s make 0.5 s";
}

TEST_F(LifecycleTest, DeactivationRunsOnDisableChildrenFirstAndStartWaitsForActivation) {
    GameObject* parent = rt.CreateObject("p");
    parent->AddComponent<Probe>("p");
    GameObject* child = rt.CreateObject("c", parent);
    child->AddComponent<Probe>("c");
    rt.Frame();
    take();
    parent->SetActive(false);
    // SetActive makes these calls before it returns, with no frame needed. The child loses
    // activeInHierarchy through its parent but keeps its own activeSelf, so the two answers
    // differ.
    EXPECT_EQ(take(), (Strings{"c.OnDisable", "p.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    GameObject* late = rt.CreateObject("late");
    // Switched off before the component is added, so that even Awake is held back until the object
    // is activated.
    late->SetActive(false);
    late->AddComponent<Probe>("l");
    rt.Frame();
    EXPECT_EQ(take(), Strings{}) << "nothing runs on an inactive object";
    late->SetActive(true);
    EXPECT_EQ(take(), (Strings{"l.Awake", "l.OnEnable"}));
    rt.Frame();
    EXPECT_EQ(take(), (Strings{"l.Start", "l.Update"}));
}

// Holds the kinds of reference a clone has to sort out: an object, a list of objects, a component
// on another object, and an object outside the template.
struct Launcher : Behaviour<Launcher> {
    Ref<GameObject> muzzle;
    std::vector<Ref<GameObject>> points;
    Ref<Probe> probe;
    Ref<GameObject> outside;
};

TEST_F(LifecycleTest, ClonesRemapReferencesInsideTheTemplateAndKeepOutsideOnes) {
    GameObject* world = rt.CreateObject("world");
    GameObject* tpl = rt.CreateTemplate("ship");
    GameObject* muzzle = rt.CreateObject("muzzle", tpl);
    GameObject* p1 = rt.CreateObject("p1", tpl);
    GameObject* p2 = rt.CreateObject("p2", p1);
    auto* l = tpl->AddComponent<Launcher>();
    l->muzzle = muzzle;
    l->points = {p1, p2};
    // The probe sits two levels down, on p2 under p1, so the remap must reach nested children and
    // their components as well.
    l->probe = p2->AddComponent<Probe>("probe");
    l->outside = world;
    take();

    Launcher* c = rt.Instantiate(l, Vec3{}, Quat::identity());
    ASSERT_NE(c, nullptr);
    GameObject* root = c->gameObject();
    EXPECT_EQ(c->muzzle.get(), root->Find("muzzle"));
    ASSERT_EQ(c->points.size(), 2u);
    EXPECT_EQ(c->points[0].get(), root->Find("p1"));
    // Find takes a path from the root, so a grandchild is named through its parent.
    EXPECT_EQ(c->points[1].get(), root->Find("p1/p2"));
    EXPECT_EQ(c->probe.get(), root->Find("p1/p2")->GetComponent<Probe>());
    EXPECT_EQ(c->outside.get(), world) << "a reference outside the template stays as it was";
    EXPECT_EQ(l->muzzle.get(), muzzle) << "the template itself is untouched";
}

TEST_F(LifecycleTest, ReparentKeepsTheWorldPosition) {
    GameObject* a = rt.CreateObject("a");
    a->SetPosition({5, 0, 0});
    a->SetRotation(Quat::AngleAxisZ(90));
    GameObject* b = rt.CreateObject("b");
    b->SetPosition({1, 1, 0});
    // b lies at (-4, 1) from a, and a is turned by 90 degrees. To stay at (1, 1), b needs a new
    // local position with that turn undone; keeping the old local values would make it jump.
    b->SetParent(a);
    EXPECT_NEAR(b->position().x, 1, 1e-5);
    EXPECT_NEAR(b->position().y, 1, 1e-5);
    // World space matters here: a is turned, so the same step along its own axes would not raise b
    // from y = 1 to y = 2.
    a->Translate({0, 1, 0}, TransformSpace::World);
    EXPECT_NEAR(b->position().y, 2, 1e-5) << "children move with their parent";
}

TEST_F(LifecycleTest, SceneReloadKeepsOnlyObjectsKeptAliveAndRemovesListeners) {
    // Static so that the local struct can name it, and so that it outlives the scenes and still
    // answers after Shutdown.
    static GameEvent<> ping;
    struct Listener : Behaviour<Listener> {
        int heard = 0;
        void OnEnable() override { Listen(ping, [this] { ++heard; }); }
    };
    rt.RegisterScene(0, [](Runtime& r) {
        r.CreateObject("scene")->AddComponent<Listener>();
        // On the second load the kept object is found, so no second keeper is made; that is why a
        // single Probe is counted at the end.
        if (!r.FindObjectOfType<Probe>()) {
            GameObject* keep = r.CreateObject("keeper");
            keep->AddComponent<Probe>("k");
            r.DontDestroyOnLoad(keep);
        }
    });
    rt.LoadScene(0);
    Ref<Listener> first = rt.FindObjectOfType<Listener>();
    Ref<Probe> keeper = rt.FindObjectOfType<Probe>();
    EXPECT_EQ(ping.ListenerCount(), 1u);
    rt.LoadScene(0);
    // Both references were taken during the first load, so they tell that scene's objects from
    // those the reload made.
    EXPECT_FALSE(first);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(ping.ListenerCount(), 1u) << "the old scene's listener is gone, the new one is in";
    EXPECT_EQ(rt.FindObjectsOfType<Probe>().size(), 1u);
    rt.Shutdown();
    EXPECT_EQ(ping.ListenerCount(), 0u);
}

} // namespace
