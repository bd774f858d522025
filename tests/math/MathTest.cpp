/*
 * Checks rotations, colour gradients and hex colours against values worked out by hand, with small
 * tolerances where floats are rounded.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

using namespace nf;

TEST(Quat, LookRotationWithUpAlongDirectionTurnsAboutZ) {
    // Looking along +z with the up axis along a direction is a pure z rotation.
    struct Case { Vec3 dir; float degrees; };
    // Angles run anticlockwise from +y and stay positive: left is 90, and right is 270 rather than
    // -90.
    for (Case c : {Case{{0, 1, 0}, 0.f}, Case{{-1, 0, 0}, 90.f}, Case{{0, -1, 0}, 180.f}, Case{{1, 0, 0}, 270.f}}) {
        Quat q = Quat::LookRotation(Vec3::forward(), c.dir);
        EXPECT_NEAR(q.EulerZ(), c.degrees, 1e-3f) << c.dir.x << "," << c.dir.y;
        Vec3 up = q * Vec3::up();
        EXPECT_NEAR(up.x, c.dir.x, 1e-5f);
        EXPECT_NEAR(up.y, c.dir.y, 1e-5f);
    }
}

TEST(Quat, LerpIsNormalisedAndTakesTheShortArc) {
    // 10 and 350 degrees are 20 apart across zero, so halfway is 0; the long way round would give
    // 180.
    Quat a = Quat::AngleAxisZ(10), b = Quat::AngleAxisZ(350);
    Quat half = Quat::Lerp(a, b, 0.5f);
    EXPECT_NEAR(half.EulerZ(), 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Dot(half, half), 1.0f, 1e-6f);
    // A factor of 2 is clamped to 1.
    EXPECT_EQ(Quat::Lerp(a, b, 2.0f).EulerZ(), Quat::Lerp(a, b, 1.0f).EulerZ());
}

TEST(Gradient, BlendsBetweenKeysAndClamps) {
    Gradient g;
    g.Add(0, Color{0, 0, 0, 1});
    g.Add(1, Color{1, 0.5f, 0, 1});
    EXPECT_EQ(g.Evaluate(-1), (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(2).g, 0.5f);
}

TEST(ColorHex, ParsesAndRejects) {
    Color c;
    EXPECT_TRUE(Color::FromHex("#ff800040", c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6f);
    // The leading # is required, and z is no hex digit.
    EXPECT_FALSE(Color::FromHex("ff8000", c));
    EXPECT_FALSE(Color::FromHex("#ff80zz", c));
}
