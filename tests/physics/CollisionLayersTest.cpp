// The layer table, and shape queries answered without a world.
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

TEST(CollisionLayers, WithoutNamesEveryLayerMeetsEveryLayer) {
    CollisionLayers open;
    EXPECT_TRUE(open.open());
    EXPECT_TRUE(open.Meets(0, 0));
    EXPECT_TRUE(open.Meets(3, 17));
    EXPECT_EQ(open.Bit(5), 1u << 5);
    EXPECT_EQ(open.Mask(5), ~0u);
}

TEST(CollisionLayers, PairsMeetBothWaysOnlyWhereTheTableSays) {
    CollisionLayers t;
    const int none = t.Add("Default"), enemy = t.Add("Enemy"), shot = t.Add("Shot");
    EXPECT_EQ(t.Add("Enemy"), -1) << "a name is given once";
    EXPECT_EQ(t.Add(""), -1);
    t.Meet(enemy, shot);
    EXPECT_TRUE(t.Meets(shot, enemy));
    EXPECT_TRUE(t.Meets(enemy, shot));
    EXPECT_FALSE(t.Meets(shot, shot));
    EXPECT_FALSE(t.Meets(enemy, enemy));
    EXPECT_FALSE(t.Meets(none, enemy));
    EXPECT_EQ(t.Find("Shot"), shot);
    EXPECT_EQ(t.Find("shot"), -1);
    // What a collider is given: its bit, and the bits of what it meets.
    EXPECT_EQ(t.Bit(shot), 1u << shot);
    EXPECT_EQ(t.Mask(shot), 1u << enemy);
    t.Meet(enemy, shot, false);
    EXPECT_EQ(t.Mask(shot), 0u);
    EXPECT_EQ(t.Mask(enemy), 0u);
    // A stray index is on the first layer rather than on an unnamed bit.
    t.Meet(none, none);
    EXPECT_EQ(t.Bit(9), 1u);
    EXPECT_EQ(t.Bit(-1), 1u);
    EXPECT_TRUE(t.Meets(9, none));
}

TEST(CollisionLayers, NoMoreThanThirtyTwoLayers) {
    CollisionLayers t;
    for (int i = 0; i < CollisionLayers::kMaxLayers; ++i) EXPECT_EQ(t.Add("L" + std::to_string(i)), i);
    EXPECT_EQ(t.Add("one too many"), -1);
    t.Meet(31, 31);
    EXPECT_EQ(t.Bit(31), 1u << 31);
    EXPECT_EQ(t.Mask(31), 1u << 31);
}

// A switched-off collider answers bounds and closest point from its shape
// alone; the answers must be the world's, to the bit, for every kind.
TEST(ShapeQueries, AShapeInNoWorldAnswersAsAColliderInTheWorld) {
    Pose2D turned;
    turned.position = {1.5f, -2.25f};
    turned.angle = 33;
    turned.scale = {2, 0.5f};
    const ColliderShape shapes[] = {
        ColliderShape::Circle(0.5f, {0.2f, 0.1f}),
        ColliderShape::Box({1, 2}, {0.3f, 0}, 15),
        ColliderShape::Polygon({{0, 0}, {1, 0}, {0.5f, 1.2f}}),
        ColliderShape::Capsule({-0.5f, 0}, {0.5f, 0}, 0.2f),
        ColliderShape::Box({0, 1}),  // no area: bounds at its centre
    };
    const Vec2 probes[] = {{0, 0}, {1.5f, -2.25f}, {4, 3}, {-3, -5}};
    PhysicsWorld world;
    for (const ColliderShape& shape : shapes) {
        ColliderDesc d;
        d.shape = shape;
        d.pose = turned;
        const ColliderId id = world.Create(d);
        const Bounds2D inWorld = world.GetBounds(id), loose = PhysicsWorld::BoundsOf(shape, turned);
        EXPECT_EQ(inWorld.min, loose.min) << static_cast<int>(shape.kind);
        EXPECT_EQ(inWorld.max, loose.max) << static_cast<int>(shape.kind);
        for (Vec2 p : probes)
            EXPECT_EQ(world.ClosestPoint(id, p), PhysicsWorld::ClosestPointOf(shape, turned, p))
                << static_cast<int>(shape.kind) << " at " << p.x << "," << p.y;
    }
    const Bounds2D circle = PhysicsWorld::BoundsOf(ColliderShape::Circle(1), Pose2D{{3, 4}, 0, {1, 1}});
    EXPECT_EQ(circle.min, (Vec2{2, 3}));
    EXPECT_EQ(circle.max, (Vec2{4, 5}));
    EXPECT_EQ(PhysicsWorld::ClosestPointOf(ColliderShape::Circle(1), Pose2D{{3, 4}, 0, {1, 1}}, {3, 0}), (Vec2{3, 3}));
}

} // namespace
} // namespace nf
