#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <utility>

namespace nf {
namespace {

struct Ev {
    ContactPhase phase;
    std::uint64_t a, b;
    bool operator==(const Ev&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << (e.phase == ContactPhase::Begin ? "Begin(" : "End(") << e.a << "," << e.b << ")";
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;

    ColliderId Circle(std::uint64_t user, Vec2 at, float radius) {
        ColliderDesc d;
        d.shape = ColliderShape::Circle(radius);
        d.pose.position = at;
        d.userId = user;
        return world.Create(d);
    }
    ColliderId Box(std::uint64_t user, Vec2 at, Vec2 size, float angle = 0) {
        ColliderDesc d;
        d.shape = ColliderShape::Box(size);
        d.pose.position = at;
        d.pose.angle = angle;
        d.userId = user;
        return world.Create(d);
    }
    // The events of one step by user id.
    std::vector<Ev> Step() {
        std::vector<Ev> out;
        for (const ContactEvent& e : world.Step()) out.push_back({e.phase, e.userA, e.userB});
        return out;
    }
};

Ev Begin(std::uint64_t a, std::uint64_t b) { return {ContactPhase::Begin, a, b}; }
Ev End(std::uint64_t a, std::uint64_t b) { return {ContactPhase::End, a, b}; }
using Events = std::vector<Ev>;

TEST_F(PhysicsWorldTest, EachOverlappingPairBeginsOnceAndEndsOnSeparation) {
    ColliderId enemy = Circle(1, {0, 0}, 0.5f);
    ColliderId shot = Circle(2, {0, -2}, 0.05f);
    Circle(3, {5, 5}, 0.5f);  // far away, never touches

    EXPECT_EQ(Step(), Events{});
    world.SetPose(shot, {0, -0.5f}, 0);
    EXPECT_EQ(Step(), (Events{Begin(1, 2)}));
    EXPECT_TRUE(world.IsTouching(shot, enemy));
    world.SetPose(shot, {0, 0.3f}, 0);
    EXPECT_EQ(Step(), Events{});  // still inside: no second begin
    EXPECT_EQ(Step(), Events{});
    world.SetPose(shot, {0, 0.56f}, 0);
    EXPECT_EQ(Step(), (Events{End(1, 2)}));
    EXPECT_FALSE(world.IsTouching(shot, enemy));
    world.SetPose(shot, {0, 0.54f}, 0);
    EXPECT_EQ(Step(), (Events{Begin(1, 2)}));
    EXPECT_EQ(world.ContactCount(), 1u);
}

TEST_F(PhysicsWorldTest, EventCarriesHandlesUserIdsAndTriggerFlag) {
    ColliderId first = Circle(10, {0, 0}, 1);
    ColliderDesc d;
    d.shape = ColliderShape::Circle(1);
    d.userId = 20;
    d.trigger = false;
    ColliderId second = world.Create(d);

    const auto& events = world.Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, first);  // the older collider comes first
    EXPECT_EQ(events[0].b, second);
    EXPECT_EQ(events[0].userA, 10u);
    EXPECT_EQ(events[0].userB, 20u);
    EXPECT_TRUE(events[0].trigger);

    world.SetTrigger(first, false);
    world.SetEnabled(first, false);
    world.SetEnabled(first, true);
    EXPECT_FALSE(world.Step().back().trigger);
}

// A pulsed zone: every enemy inside gets a fresh contact for each pulse, whether
// the zone is off for a whole step or switched off and on between two steps.
TEST_F(PhysicsWorldTest, SwitchingOffAndOnGivesEveryOverlapAFreshBegin) {
    ColliderId zone = Circle(1, {0, 0}, 1);
    Circle(2, {0.5f, 0}, 0.2f);
    Circle(3, {-0.5f, 0}, 0.2f);
    Circle(4, {3, 0}, 0.2f);
    EXPECT_EQ(Step(), (Events{Begin(1, 2), Begin(1, 3)}));

    world.SetEnabled(zone, false);
    EXPECT_EQ(Step(), (Events{End(1, 2), End(1, 3)}));
    EXPECT_EQ(Step(), Events{});
    world.SetEnabled(zone, true);
    // Re-enabled, the zone counts as the newest collider.
    EXPECT_EQ(Step(), (Events{Begin(2, 1), Begin(3, 1)}));

    world.SetEnabled(zone, false);
    world.SetEnabled(zone, true);
    EXPECT_EQ(Step(), (Events{End(2, 1), End(3, 1), Begin(2, 1), Begin(3, 1)}));
    EXPECT_EQ(Step(), Events{});

    // On and off again before any step: it never took part.
    world.SetEnabled(zone, false);
    EXPECT_EQ(Step(), (Events{End(2, 1), End(3, 1)}));
    world.SetEnabled(zone, true);
    world.SetEnabled(zone, false);
    EXPECT_EQ(Step(), Events{});
    EXPECT_FALSE(world.IsEnabled(zone));
}

TEST_F(PhysicsWorldTest, DestroyingWhileHandlingEventsIsSafe) {
    ColliderId zone = Circle(1, {0, 0}, 1);
    std::vector<ColliderId> shots;
    for (int i = 0; i < 4; ++i) shots.push_back(Circle(100 + i, {0.2f * i, 0}, 0.05f));
    Circle(200, {0.2f, 0.2f}, 0.05f);

    const auto& events = world.Step();
    ASSERT_EQ(events.size(), 5u);
    std::vector<Ev> handled;
    for (const ContactEvent& e : events) {
        // What an engine does on a hit: check both handles, destroy the shot,
        // spawn more (the slot array grows and reuses freed slots); the third
        // hit destroys the zone itself.
        if (!world.IsAlive(e.a) || !world.IsAlive(e.b)) continue;
        handled.push_back({e.phase, e.userA, e.userB});
        world.Destroy(e.b);
        for (int k = 0; k < 50; ++k) Circle(1000 + k, {20.0f + k, 20.0f + 2.0f * handled.size()}, 0.1f);
        if (handled.size() == 3) world.Destroy(zone);
    }
    EXPECT_EQ(handled, (Events{Begin(1, 100), Begin(1, 101), Begin(1, 102)}));
    EXPECT_FALSE(world.IsAlive(shots[0]));
    EXPECT_TRUE(world.IsAlive(shots[3]));

    // What was destroyed ends its contacts at the next step; the new colliders,
    // some in reused slots, start clean.
    EXPECT_EQ(Step(), (Events{End(1, 100), End(1, 101), End(1, 102), End(1, 103), End(1, 200)}));
    EXPECT_EQ(world.ContactCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 152u);
}

TEST_F(PhysicsWorldTest, ADestroyedCollidersSlotIsReusedOnlyAfterItsContactsEnded) {
    ColliderId enemy = Circle(1, {0, 0}, 0.5f);
    ColliderId shot = Circle(2, {0, 0}, 0.1f);
    EXPECT_EQ(Step(), (Events{Begin(1, 2)}));
    world.Destroy(shot);
    ColliderId other = Circle(3, {5, 0}, 0.1f);
    EXPECT_NE(other.index, shot.index);

    // The end names the destroyed collider by its own (now stale) handle and user id.
    const auto& events = world.Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::End);
    EXPECT_EQ(events[0].a, enemy);
    EXPECT_EQ(events[0].b, shot);
    EXPECT_EQ(events[0].userB, 2u);

    ColliderId again = Circle(4, {0, 0}, 0.1f);
    EXPECT_EQ(again.index, shot.index);
    EXPECT_NE(again, shot);
    EXPECT_FALSE(world.IsAlive(shot));
    world.SetPose(shot, {9, 9}, 0);  // stale handle: ignored
    EXPECT_EQ(world.GetPose(again).position, Vec2(0, 0));
    EXPECT_EQ(Step(), (Events{Begin(1, 4)}));
    EXPECT_TRUE(world.IsTouching(enemy, again));
    EXPECT_FALSE(world.IsTouching(enemy, shot));
}

TEST_F(PhysicsWorldTest, LayerMaskAndBodyFilterPairs) {
    auto make = [&](std::uint64_t user, std::uint32_t layer, std::uint32_t mask, std::uint64_t body) {
        ColliderDesc d;
        d.shape = ColliderShape::Circle(1);
        d.userId = user;
        d.layer = layer;
        d.mask = mask;
        d.body = body;
        return world.Create(d);
    };
    make(1, 0b01, 0b10, 0);   // enemy: meets shots only
    make(2, 0b10, 0b01, 0);   // shot
    make(3, 0b10, 0b01, 0);   // shot: not with the other shot
    make(4, 0b01, ~0u, 7);    // two colliders of one body ...
    make(5, 0b01, ~0u, 7);    // ... never meet each other
    EXPECT_EQ(Step(), (Events{Begin(1, 2), Begin(1, 3), Begin(2, 4), Begin(2, 5), Begin(3, 4), Begin(3, 5)}));
}

TEST_F(PhysicsWorldTest, RotatedBoxesMeetOnlyWhatTheyCover) {
    // A long thin bar turned 45 degrees: its AABB covers (1.5, -1.5), the bar does not.
    Box(1, {0, 0}, {6, 0.2f}, 45);
    ColliderId corner = Circle(2, {1.5f, -1.5f}, 0.1f);
    ColliderId onBar = Circle(3, {1.5f, 1.5f}, 0.1f);
    EXPECT_EQ(Step(), (Events{Begin(1, 3)}));

    // The box's own angle adds to the pose angle: 30 + 15 = 45 again.
    ColliderDesc d;
    d.shape = ColliderShape::Box({6, 0.2f}, {0, 0}, 30);
    d.pose.angle = 15;
    d.userId = 4;
    d.pose.position = {10, 0};
    world.Create(d);
    world.SetPose(corner, {11.5f, -1.5f}, 0);
    world.SetPose(onBar, {11.5f, 1.5f}, 0);
    EXPECT_EQ(Step(), (Events{End(1, 3), Begin(3, 4)}));

    // Two boxes crossing as an X touch; side by side at 45 degrees they do not,
    // though their AABBs overlap.
    Box(5, {0, 10}, {2, 0.2f}, 45);
    Box(6, {0, 10}, {2, 0.2f}, -45);
    Box(7, {0.5f, 9.5f}, {2, 0.2f}, 45);
    EXPECT_EQ(Step(), (Events{Begin(5, 6), Begin(6, 7)}));
}

TEST_F(PhysicsWorldTest, ScaleResizesShapesAndZeroScaleTakesNoPart) {
    ColliderId hole = Circle(1, {0, 0}, 0.5f);
    Circle(2, {1.2f, 0}, 0.1f);
    ColliderId bar = Box(3, {0, 3}, {1, 1});
    Circle(4, {1.1f, 3}, 0.1f);
    EXPECT_EQ(Step(), Events{});
    world.SetScale(hole, {1, 2.5f});  // a circle takes the larger axis
    world.SetScale(bar, {2.1f, 1});
    EXPECT_EQ(Step(), (Events{Begin(1, 2), Begin(3, 4)}));
    EXPECT_NEAR(world.GetBounds(bar).max.x, 1.05f, 1e-5f);
    world.SetScale(bar, {0, 1});
    EXPECT_EQ(Step(), (Events{End(3, 4)}));
    EXPECT_EQ(world.OverlapCircle({0, 3}, 0.5f), std::vector<ColliderId>{});
}

TEST_F(PhysicsWorldTest, ClosestPointOnCircleBoxAndCapsule) {
    ColliderId circle = Circle(1, {2, 1}, 0.5f);
    ColliderId box = Box(2, {0, 0}, {2, 1});
    ColliderId turned = Box(3, {10, 0}, {2, 2}, 45);
    ColliderDesc d;
    d.shape = ColliderShape::Capsule({-1, 0}, {1, 0}, 0.5f);
    d.pose.position = {0, 10};
    ColliderId capsule = world.Create(d);
    d.shape = ColliderShape::Circle(0.5f, {1, 0});  // offset turns with the body
    d.pose = {{5, 5}, 90, {1, 1}};
    ColliderId offsetCircle = world.Create(d);

    struct Case { ColliderId id; Vec2 point, expected; };
    const float h = std::sqrt(2.0f);
    const Case cases[] = {
        {circle, {5, 1}, {2.5f, 1}},          // outside: on the rim towards the point
        {circle, {2.1f, 1.2f}, {2.1f, 1.2f}}, // inside: the point itself
        {box, {3, 0.2f}, {1, 0.2f}},          // beside a face
        {box, {-4, -4}, {-1, -0.5f}},         // past a corner
        {box, {0.5f, 0.1f}, {0.5f, 0.1f}},    // inside
        {turned, {13, 0}, {10 + h, 0}},       // a diamond's right corner
        {turned, {12, 2}, {10 + h / 2, h / 2}},
        {capsule, {0.3f, 12}, {0.3f, 10.5f}},
        {capsule, {3, 10}, {1.5f, 10}},
        {capsule, {0.2f, 10.1f}, {0.2f, 10.1f}},
        {offsetCircle, {5, 8}, {5, 6.5f}},
    };
    for (const Case& c : cases) {
        Vec2 got = world.ClosestPoint(c.id, c.point);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << "point " << c.point.x << "," << c.point.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << "point " << c.point.x << "," << c.point.y;
    }
}

TEST_F(PhysicsWorldTest, BoundsFollowShapeOffsetRotationAndPose) {
    ColliderDesc d;
    d.shape = ColliderShape::Circle(0.5f, {1, 0});
    d.pose = {{2, 3}, 0, {2, 2}};
    ColliderId circle = world.Create(d);
    ColliderId diamond = Box(2, {-1, 0}, {2, 2}, 45);

    Bounds2D b = world.GetBounds(circle);
    EXPECT_NEAR(b.min.x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.min.y, 2.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 4.0f, 1e-5f);
    EXPECT_NEAR(b.Center().x, 4.0f, 1e-5f);

    b = world.GetBounds(diamond);
    EXPECT_NEAR(b.min.x, -1 - std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y, std::sqrt(2.0f), 1e-5f);

    // Queries see a pose at once, without waiting for a step; so does a
    // disabled collider.
    world.SetPose(diamond, {5, 5}, 0);
    world.SetEnabled(diamond, false);
    b = world.GetBounds(diamond);
    EXPECT_NEAR(b.min.x, 4.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 6.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, OverlapCircleReturnsEnabledMatchesOldestFirst) {
    ColliderId c = Box(3, {1.2f, 0}, {1, 1});     // edge at x = 0.7
    ColliderId a = Circle(1, {0, 0.5f}, 0.1f);
    ColliderId turned = Box(4, {0, -1.6f}, {1, 1}, 45);  // corner reaches y = -0.89
    ColliderId off = Circle(5, {0, 0}, 0.1f);
    ColliderDesc d;
    d.shape = ColliderShape::Circle(0.1f);
    d.layer = 0b100;
    ColliderId otherLayer = world.Create(d);
    Circle(6, {0, 1.15f}, 0.1f);  // just out of reach
    world.SetEnabled(off, false);

    EXPECT_EQ(world.OverlapCircle({0, 0}, 1), (std::vector<ColliderId>{c, a, turned, otherLayer}));
    EXPECT_EQ(world.OverlapCircle({0, 0}, 1, 0b011), (std::vector<ColliderId>{c, a, turned}));
    EXPECT_EQ(world.OverlapCircle({0, 0}, 0.6f, 0b011), (std::vector<ColliderId>{a}));
    world.SetEnabled(off, true);  // back on: now the newest
    EXPECT_EQ(world.OverlapCircle({0, 0}, 0.2f), (std::vector<ColliderId>{otherLayer, off}));
}

// The grid must find exactly the pairs an all-pairs test finds, whatever the
// sizes (shots, enemies, bars across many cells, far-off colliders that
// stretch a grid past its cell limit) and filters (classes that meet only
// others, classes that meet themselves too).
TEST(PhysicsWorldGrid, FindsExactlyTheOverlapsOfAnAllPairsTest) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> ux(-3, 3), uy(-5, 5), size(0.05f, 0.6f), angle(0, 360), pick(0, 1);
    PhysicsWorld world({0.4f});
    struct Body { ColliderId id; ColliderDesc desc; };
    std::vector<Body> bodies;
    for (int i = 0; i < 600; ++i) {
        ColliderDesc d;
        const float p = pick(rng);
        if (p < 0.5f) d.shape = ColliderShape::Circle(size(rng) * 0.5f, {size(rng) * 0.2f, 0});
        else if (p < 0.9f) d.shape = ColliderShape::Box({size(rng), size(rng)}, {0, size(rng) * 0.2f}, angle(rng));
        else if (p < 0.95f) d.shape = ColliderShape::Box({40, 0.3f}, {}, angle(rng));  // big
        else d.shape = ColliderShape::Polygon({{0, 0}, {0.4f, 0}, {0.1f, 0.3f}});
        d.pose.position = {ux(rng), uy(rng)};
        if (i % 97 == 0) d.pose.position.y += 400.0f;  // stretches the grid
        d.pose.angle = angle(rng);
        d.userId = static_cast<std::uint64_t>(i);
        static constexpr std::uint32_t kFilters[4][2] = {{1, 2}, {2, 1}, {4, ~0u}, {1, ~0u}};
        d.layer = kFilters[i % 4][0];
        d.mask = kFilters[i % 4][1];
        bodies.push_back({world.Create(d), d});
    }

    auto shapeOf = [](const ColliderDesc& d, b2PolygonShape& poly, b2CircleShape& circle) -> const b2Shape* {
        if (d.shape.kind == ShapeKind::Circle) {
            circle.m_p.Set(d.shape.offset.x, d.shape.offset.y);
            circle.m_radius = d.shape.radius;
            return &circle;
        }
        if (d.shape.kind == ShapeKind::Box) {
            poly.SetAsBox(d.shape.size.x / 2, d.shape.size.y / 2, {d.shape.offset.x, d.shape.offset.y},
                          d.shape.angle * kDeg2Rad);
        } else {
            b2Vec2 v[8];
            for (int k = 0; k < d.shape.pointCount; ++k) v[k].Set(d.shape.points[k].x, d.shape.points[k].y);
            poly.Set(v, d.shape.pointCount);
        }
        poly.m_radius = 0;
        return &poly;
    };

    for (int step = 0; step < 3; ++step) {
        world.Step();
        std::set<std::pair<std::uint64_t, std::uint64_t>> expected, got;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (std::size_t j = i + 1; j < bodies.size(); ++j) {
                b2PolygonShape pa, pb;
                b2CircleShape ca, cb;
                const ColliderDesc& da = bodies[i].desc;
                const ColliderDesc& db = bodies[j].desc;
                b2Transform xa, xb;
                xa.Set({da.pose.position.x, da.pose.position.y}, da.pose.angle * kDeg2Rad);
                xb.Set({db.pose.position.x, db.pose.position.y}, db.pose.angle * kDeg2Rad);
                const bool meet = (da.layer & db.mask) && (db.layer & da.mask);
                if (meet && b2TestOverlap(shapeOf(da, pa, ca), 0, shapeOf(db, pb, cb), 0, xa, xb)) expected.insert({i, j});
                if (world.IsTouching(bodies[i].id, bodies[j].id)) got.insert({i, j});
            }
        }
        EXPECT_GT(expected.size(), 150u);
        EXPECT_EQ(got, expected) << "step " << step;
        EXPECT_EQ(world.ContactCount(), expected.size());
        for (Body& b : bodies) {
            b.desc.pose.position.y -= 0.15f;
            world.SetPose(b.id, b.desc.pose.position, b.desc.pose.angle);
        }
    }
}

// Same calls, same events in the same order: ends, then begins, each sorted by
// the pair's creation order.
TEST(PhysicsWorldOrder, EventsAreDeterministicAndSorted) {
    auto run = [](std::vector<std::tuple<int, ContactPhase, std::uint64_t, std::uint64_t>>& log) {
        PhysicsWorld world;
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> ux(-2.8f, 2.8f), uy(-5, 5);
        std::vector<ColliderId> ids;
        for (int i = 0; i < 300; ++i) {
            ColliderDesc d;
            d.shape = i < 100 ? ColliderShape::Box({0.5f, 0.5f}) : ColliderShape::Circle(0.05f);
            d.pose.position = {ux(rng), uy(rng)};
            d.userId = static_cast<std::uint64_t>(i);
            ids.push_back(world.Create(d));
        }
        for (int step = 0; step < 30; ++step) {
            for (std::size_t i = 100; i < ids.size(); ++i) {
                Vec2 p = world.GetPose(ids[i]).position;
                world.SetPose(ids[i], {p.x, p.y > 5 ? -5 : p.y + 0.2f}, 0);
            }
            if (step % 7 == 3) world.SetEnabled(ids[step], false);
            if (step % 7 == 5) world.SetEnabled(ids[step - 2], true);
            for (const ContactEvent& e : world.Step()) log.emplace_back(step, e.phase, e.userA, e.userB);
        }
    };
    std::vector<std::tuple<int, ContactPhase, std::uint64_t, std::uint64_t>> first, second;
    run(first);
    run(second);
    EXPECT_GT(first.size(), 500u);
    EXPECT_EQ(first, second);

    // Within a step no begin precedes an end. Colliders here keep creation order
    // except the re-enabled ones, so check the order on steps without toggles.
    for (std::size_t i = 1; i < first.size(); ++i) {
        const auto& [s0, ph0, a0, b0] = first[i - 1];
        const auto& [s1, ph1, a1, b1] = first[i];
        if (s0 != s1) continue;
        EXPECT_FALSE(ph0 == ContactPhase::Begin && ph1 == ContactPhase::End);
        if (ph0 == ph1 && s1 < 3) {
            EXPECT_LT(std::pair(a0, b0), std::pair(a1, b1));
        }
    }
}

} // namespace
} // namespace nf
