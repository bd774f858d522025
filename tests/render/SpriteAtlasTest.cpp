/*
 * Checks that adding a sprite under a name already taken replaces the first one, and that too wide
 * a picture fails the build.
 */
#include "platform/render/SpriteAtlas.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

TEST(SpriteAtlas, AddingANameAgainReplacesItAndTooLargeFails) {
    SpriteAtlas a;
    a.Add("thing", 10, 10, nullptr);
    a.Add("thing", 20, 30, nullptr, {0.5f, 0.0f}, 50);
    ASSERT_TRUE(a.Build(true));
    ASSERT_EQ(a.Count(), 1u);
    const SpriteInfo& info = a.Info(a.Find("thing"));
    EXPECT_EQ(info.rect.w, 20);
    // 30 pixels at 50 a unit: 30 / 50 = 0.6.
    EXPECT_FLOAT_EQ(info.WorldSize().y, 0.6f);
    EXPECT_EQ(info.pivot.y, 0.0f);

    SpriteAtlas big;
    big.Add("huge", 5000, 10, nullptr);
    EXPECT_FALSE(big.Build(false));
}

} // namespace
} // namespace nf
