// Trigger contacts in a running scene.
#include <gtest/gtest.h>

#include "platform/engine/Physics2D.h"

using namespace nf;

namespace {

// Counts the contacts one object sees. The tag is copied before the other object is destroyed, so
// lastTag holds its own text afterwards.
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

// Reaches the runtime through the free function rt(), so a test must have its Runtime alive before
// calling this.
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
    // From y = -3 at one unit per frame, the bullet is at y = -1 after two frames, a distance of 1
    // against a radius sum of 0.6, so nothing has begun. Two frames later it has passed through
    // the enemy's centre.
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
    // a and b each lie inside the hole but 1 apart with a radius sum of 0.4, so they never touch
    // each other and what they count comes from the hole alone.
    Counter* a = Circle("a", "Enemy", {0.5f, 0, 0}, 0.2f)->AddComponent<Counter>();
    Counter* b = Circle("b", "Enemy", {-0.5f, 0, 0}, 0.2f)->AddComponent<Counter>();
    rt.Frame();
    EXPECT_EQ(a->enters + b->enters, 2);
    for (int pulse = 0; pulse < 3; ++pulse) {
        // Off and on happen with no frame in between, yet the old contact must be forgotten: 1
        // first contact plus 3 pulses gives 4 enters each.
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
    // The ground's top is at y = 0.5 and this circle reaches down to 0.4, so they overlap by 0.1.
    // The second circle is 2 away, clear of the first.
    Ref<GameObject> e1 = Circle("e1", "Enemy", {0, 0.6f, 0}, 0.2f);
    Ref<GameObject> e2 = Circle("e2", "Enemy", {2, 0.6f, 0}, 0.2f);
    rt.Frame();
    rt.Frame();
    // Both contacts are counted although the callback for one asks for its object's destruction
    // while contacts are still being reported.
    EXPECT_EQ(g->enters, 2);
    EXPECT_FALSE(e1);
    EXPECT_FALSE(e2);
    auto* box = ground->GetComponent<BoxCollider2D>();
    Bounds2D bb = box->bounds();
    EXPECT_NEAR(bb.min.x, -5, 1e-4);
    EXPECT_NEAR(bb.max.y, 0.5f, 1e-4);
    // x = 1 lies within -5 to 5 and is kept, while y = 3 is pulled down to the top edge at 0.5.
    Vec2 c = box->ClosestPoint({1, 3});
    EXPECT_NEAR(c.x, 1, 1e-4);
    EXPECT_NEAR(c.y, 0.5f, 1e-4);
    Circle("near", "Enemy", {0, 2, 0}, 0.3f);
    Circle("far", "Enemy", {4, 4, 0}, 0.3f);
    // No frame runs after the two circles are made, so the query has to see new colliders at once.
    // "near" is 0.5 away with radii adding up to 0.7; "far" and the ground are out of reach.
    auto hits = Physics2D::OverlapCircleAll({0, 2.5f}, 0.4f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject()->name, "near");
}

// Shots meet enemies; neither meets its own kind.
CollisionLayers ShotsAndEnemies() {
    CollisionLayers t;
    t.Add("Default");
    // The one pair that meets. Default is left without a partner, so the plain object below gets
    // no contact although it overlaps the rest.
    t.Meet(t.Add("Enemy"), t.Add("Shot"));
    return t;
}

// Returns the object so that calls can be chained. Circle has already added the collider by then,
// so the layer is set on an object that has one.
GameObject* OnLayer(GameObject* o, int layer) {
    o->layer = layer;
    return o;
}

TEST(PhysicsScene, CollidersMeetOnlyWhereTheirObjectsLayersMeet) {
    Runtime rt;
    PhysicsSystem::Get().SetLayers(ShotsAndEnemies());
    // Everything overlaps everything, at the origin.
    Counter* enemyA = OnLayer(Circle("enemyA", "Enemy", {0, 0, 0}, 0.5f), 1)->AddComponent<Counter>();
    Counter* enemyB = OnLayer(Circle("enemyB", "Enemy", {0.1f, 0, 0}, 0.5f), 1)->AddComponent<Counter>();
    Counter* shotA = OnLayer(Circle("shotA", "Bullet", {0, 0.1f, 0}, 0.1f), 2)->AddComponent<Counter>();
    Counter* shotB = OnLayer(Circle("shotB", "Bullet", {0, -0.1f, 0}, 0.1f), 2)->AddComponent<Counter>();
    Counter* plain = Circle("plain", "Untagged", {0, 0, 0}, 0.1f)->AddComponent<Counter>();
    rt.Frame();
    EXPECT_EQ(enemyA->enters, 2) << "both shots, not the other enemy";
    EXPECT_EQ(enemyB->enters, 2);
    EXPECT_EQ(shotA->enters, 2) << "both enemies, not the other shot";
    EXPECT_EQ(shotB->enters, 2);
    EXPECT_EQ(plain->enters, 0) << "Default meets nothing in this table";

    // An object moved to another layer keeps its collider; its contacts follow
    // the new layer at the next step.
    shotA->gameObject()->layer = 1;
    // shotA leaves both enemies, hence 2 exits, and meets shotB, hence 2 + 1 = 3 enters. Each
    // enemy loses one contact.
    rt.Frame();
    EXPECT_EQ(enemyA->exits, 1) << "the shot turned enemy no longer meets enemies";
    EXPECT_EQ(shotA->exits, 2);
    EXPECT_EQ(shotA->enters, 3) << "and now meets the other shot";
    EXPECT_EQ(shotB->enters, 3);

    // A new table reaches the colliders already in the world.
    PhysicsSystem::Get().SetLayers(CollisionLayers{});
    rt.Frame();
    // enemyA already had 2 enters and keeps its contact with shotB. The other enemy, shotA and
    // plain are new to it, which gives 2 + 3 = 5.
    EXPECT_EQ(plain->enters, 4) << "every layer meets every layer again";
    EXPECT_EQ(enemyA->enters, 5) << "the other enemy, the shot turned enemy and the plain one join the shot";
}

TEST(PhysicsScene, ASwitchedOffColliderAnswersFromItsShapeWhereItsObjectIsNow) {
    Runtime rt;
    GameObject* o = rt.CreateObject("box");
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {2, 1};
    rt.Frame();
    // Switched off before the move and the scaling, so an answer remembered from the last step
    // would be wrong.
    box->SetEnabled(false);
    o->SetPosition({3, 1, 0});
    o->SetLocalScale({2, 1, 1});
    // Taken before the queries and compared after them: asking a switched-off collider for its
    // bounds must not put it back into the world.
    const std::size_t colliders = PhysicsSystem::Get().world.ColliderCount();
    // Width 2 times scale 2 is 4, centred on x = 3, which gives 1 to 5. The height stays 1 around
    // y = 1, so the top is at 1.5.
    const Bounds2D b = box->bounds();
    EXPECT_NEAR(b.min.x, 1, 1e-5);
    EXPECT_NEAR(b.max.x, 5, 1e-5);
    EXPECT_NEAR(b.max.y, 1.5f, 1e-5);
    const Vec2 c = box->ClosestPoint({0, 1});
    EXPECT_NEAR(c.x, 1, 1e-5);
    EXPECT_NEAR(c.y, 1, 1e-5);
    EXPECT_EQ(PhysicsSystem::Get().world.ColliderCount(), colliders);
}

} // namespace
