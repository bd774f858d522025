// Trigger contacts in a running scene.
#include <gtest/gtest.h>

#include "platform/engine/Physics2D.h"

using namespace nf;

namespace {

struct Counter : Behaviour<Counter> {
    int enters = 0, exits = 0;
    std::string lastTag;
    bool destroyOtherOnHit = false;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++enters;
        lastTag = other.gameObject()->tag;
        if (destroyOtherOnHit) rt().Destroy(other.gameObject());
    }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

GameObject* Circle(const char* name, const char* tag, Vec3 at, float r) {
    GameObject* o = rt().CreateObject(name);
    o->tag = tag;
    o->SetPosition(at);
    o->AddComponent<CircleCollider2D>()->radius = r;
    return o;
}

TEST(PhysicsScene, ContactsBeginOnceReachBothSidesAndEndOnSeparation) {
    Runtime rt;
    GameObject* enemy = Circle("enemy", "Enemy", {0, 0, 0}, 0.5f);
    Counter* ce = enemy->AddComponent<Counter>();
    GameObject* bullet = Circle("bullet", "Bullet", {0, -3, 0}, 0.1f);
    Counter* cb = bullet->AddComponent<Counter>();
    bullet->AddComponent<Rigidbody2D>()->velocity = {0, 60}; // one unit per frame
    rt.RunFrames(2);
    EXPECT_EQ(ce->enters, 0);
    rt.RunFrames(2);
    EXPECT_EQ(ce->enters, 1);
    EXPECT_EQ(cb->enters, 1);
    EXPECT_EQ(ce->lastTag, "Bullet");
    EXPECT_EQ(cb->lastTag, "Enemy");
    rt.RunFrames(3);
    EXPECT_EQ(ce->enters, 1) << "one begin per pair";
    EXPECT_EQ(ce->exits, 1);
}

TEST(PhysicsScene, SwitchingAColliderOffAndOnGivesAFreshContact) {
    Runtime rt;
    GameObject* hole = Circle("hole", "Bullet", {0, 0, 0}, 1.0f);
    auto* col = hole->GetComponent<CircleCollider2D>();
    Counter* a = Circle("a", "Enemy", {0.5f, 0, 0}, 0.2f)->AddComponent<Counter>();
    Counter* b = Circle("b", "Enemy", {-0.5f, 0, 0}, 0.2f)->AddComponent<Counter>();
    rt.Frame();
    EXPECT_EQ(a->enters + b->enters, 2);
    for (int pulse = 0; pulse < 3; ++pulse) {
        col->SetEnabled(false);
        col->SetEnabled(true);
        rt.Frame();
    }
    EXPECT_EQ(a->enters, 4);
    EXPECT_EQ(b->enters, 4);
}

TEST(PhysicsScene, ACallbackDestroyingTheOtherSideIsSafeAndQueriesWork) {
    Runtime rt;
    GameObject* ground = rt.CreateObject("ground");
    ground->tag = "Ground";
    ground->AddComponent<BoxCollider2D>()->size = {10, 1};
    Counter* g = ground->AddComponent<Counter>();
    g->destroyOtherOnHit = true;
    Ref<GameObject> e1 = Circle("e1", "Enemy", {0, 0.6f, 0}, 0.2f);
    Ref<GameObject> e2 = Circle("e2", "Enemy", {2, 0.6f, 0}, 0.2f);
    rt.Frame();
    rt.Frame();
    EXPECT_EQ(g->enters, 2);
    EXPECT_FALSE(e1);
    EXPECT_FALSE(e2);
    auto* box = ground->GetComponent<BoxCollider2D>();
    Bounds2D bb = box->bounds();
    EXPECT_NEAR(bb.min.x, -5, 1e-4);
    EXPECT_NEAR(bb.max.y, 0.5f, 1e-4);
    Vec2 c = box->ClosestPoint({1, 3});
    EXPECT_NEAR(c.x, 1, 1e-4);
    EXPECT_NEAR(c.y, 0.5f, 1e-4);
    Circle("near", "Enemy", {0, 2, 0}, 0.3f);
    Circle("far", "Enemy", {4, 4, 0}, 0.3f);
    auto hits = Physics2D::OverlapCircleAll({0, 2.5f}, 0.4f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject()->name, "near");
}

} // namespace
