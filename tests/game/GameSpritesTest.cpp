// The game's art in the engine's atlas: every sprite painted and packed,
// the same layout headless, outlines that hold every painted pixel.
#include "game/art/GameSprites.h"
#include "platform/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf {
namespace {

// Painted on the first call and shared by all the tests here, since painting is the slow part. It
// is handed out as const so that no test can change what another one sees.
const SpriteAtlas& Painted() {
    static SpriteAtlas atlas = [] {
        SpriteAtlas a;
        AddGameSprites(a);
        // A failed build is reported in whichever test happens to call this first.
        EXPECT_TRUE(a.Build(true));
        return a;
    }();
    return atlas;
}

// Counts pixels that are more than half opaque. Coordinates run from the sprite's own corner, not
// the atlas's, so a sprite of faint haze alone would count as empty.
int Coverage(const SpriteAtlas& a, SpriteId id) {
    const PixelRect& r = a.Info(id).rect;
    int n = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) n += a.SpritePixel(id, x, y).a > 0.5f;
    return n;
}

TEST(GameSprites, ArePackedWithoutOverlapAndEverySpriteIsPainted) {
    const SpriteAtlas& a = Painted();
    const std::vector<std::string> names = {
        "ship_0", "ship_1", "ship_2", "ship_3", "ship_4", "ship_5", "ship_0_b", "ship_5_b",
        "enemy_round", "enemy_square", "enemy_hex", "enemy_triangle", "enemy_diamond", "enemy_octagon",
        "enemy_blob", "enemy_bonus", "boss_0", "boss_1", "boss_2", "bullet", "rocket", "missile", "boomerang",
        "blackhole_closed", "blackhole_open", "coin", "shop", "icon_upgrade", "icon_lock", "icon_pause",
        "icon_sound", "icon_sound_off", "icon_coin", "icon_power", "gauge_ring", "white", "circle",
        "rounded_rect", "ring", "particle", "spark", "square_particle", "star_particle", "smoke", "finger"};
    for (const std::string& n : names) {
        SpriteId id = a.Find(n);
        // Stops the test here, because the lines below use the id to look up the sprite.
        ASSERT_TRUE(id.valid()) << n;
        EXPECT_EQ(a.Info(id).name, n);
        EXPECT_GT(Coverage(a, id), 0) << n << " is empty";
    }
    EXPECT_FALSE(a.Find("no_such_sprite").valid());
    // The drawn part of a round enemy hugs its body; the white square is drawn whole.
    const SpriteInfo& round = a.Info(a.Find("enemy_round"));
    // At least one empty column must remain on both sides of the body, while the lower limit on
    // the width makes sure that the trim does not cut into it.
    EXPECT_GE(round.trim.x, 1);
    EXPECT_LE(round.trim.x + round.trim.w, round.rect.w - 1);
    EXPECT_GE(round.trim.w, 92);
    const SpriteInfo& white = a.Info(a.Find("white"));
    EXPECT_EQ(white.trim.w, white.rect.w);
    EXPECT_EQ(white.trim.h, white.rect.h);
    EXPECT_LE(a.width(), 2048);

    for (std::size_t i = 0; i < a.Count(); ++i) {
        const PixelRect& r = a.Info(SpriteId{static_cast<int>(i)}).rect;
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.w, a.width());
        EXPECT_LE(r.y + r.h, a.height());
        for (std::size_t j = i + 1; j < a.Count(); ++j) {
            const PixelRect& q = a.Info(SpriteId{static_cast<int>(j)}).rect;
            // Two rectangles are apart if a gap of at least kPadding separates them on one axis;
            // the other axis may overlap. A sprite ending at x = 100 thus allows a right-hand
            // neighbour from 100 + kPadding on.
            bool apart = r.x + r.w + SpriteAtlas::kPadding <= q.x || q.x + q.w + SpriteAtlas::kPadding <= r.x ||
                         r.y + r.h + SpriteAtlas::kPadding <= q.y || q.y + q.h + SpriteAtlas::kPadding <= r.y;
            EXPECT_TRUE(apart) << a.Info(SpriteId{static_cast<int>(i)}).name << " overlaps " << a.Info(SpriteId{static_cast<int>(j)}).name;
        }
    }
}

TEST(GameSprites, ShipsAreDistinctSilhouettesAndSizesFollowPixelsPerUnit) {
    const SpriteAtlas& a = Painted();
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            SpriteId si = a.Find("ship_" + std::to_string(i)), sj = a.Find("ship_" + std::to_string(j));
            // Counts the pixels that one ship covers and the other does not. Just opacity is
            // compared, so repainting the same shape in other colours does not make a new ship.
            // The limit of 600 is under four percent of the 128 x 128 = 16384 pixels.
            int differ = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) differ += (a.SpritePixel(si, x, y).a > 0.5f) != (a.SpritePixel(sj, x, y).a > 0.5f);
            EXPECT_GT(differ, 600) << "ship_" << i << " looks like ship_" << j;
        }
    }
    const SpriteInfo& ship = a.Info(a.Find("ship_0"));
    // 128 pixels at 100 pixels per unit are 1.28 units.
    EXPECT_FLOAT_EQ(ship.WorldSize().x, 1.28f);
    EXPECT_EQ(ship.pivot, (Vec2{0.5f, 0.5f}));
    // The white square is opaque to its edges (for fades and interface panels).
    SpriteId white = a.Find("white");
    EXPECT_FLOAT_EQ(a.SpritePixel(white, 0, 0).a, 1.0f);
    EXPECT_FLOAT_EQ(a.SpritePixel(white, 7, 7).a, 1.0f);
}

TEST(GameSprites, HeadlessBuildHasTheSameLayoutWithoutPixels) {
    SpriteAtlas headless;
    AddGameSprites(headless);
    ASSERT_TRUE(headless.Build(false));
    EXPECT_FALSE(headless.HasPixels());
    // Asserted before the loop, which uses the same index in both atlases. An index must mean the
    // same sprite in both, so the names are compared along with the positions.
    ASSERT_EQ(headless.Count(), Painted().Count());
    for (std::size_t i = 0; i < headless.Count(); ++i) {
        const SpriteInfo& h = headless.Info(SpriteId{static_cast<int>(i)});
        const SpriteInfo& p = Painted().Info(SpriteId{static_cast<int>(i)});
        EXPECT_EQ(h.name, p.name);
        EXPECT_EQ(h.rect.x, p.rect.x);
        EXPECT_EQ(h.rect.y, p.rect.y);
    }
}

// Sprites are drawn as a fan over their outline: no painted pixel may fall
// outside it, and painting on several threads gives the same pixels, painted
// boxes and outlines every build.
TEST(GameSprites, OutlinesHoldEveryPaintedPixelAndParallelPaintingIsRepeatable) {
    const SpriteAtlas& a = Painted();
    int spared = 0, total = 0;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        const SpriteId id{static_cast<std::int32_t>(i)};
        const SpriteInfo& info = a.Info(id);
        // A sprite with an empty painted box has nothing for an outline to hold.
        if (info.trim.w == 0) continue;
        // The loops below go over exactly eight corners, so another count has to stop the test
        // first.
        ASSERT_EQ(info.outlineCorners, 8) << info.name;
        // The sign of the cross product tells on which side of an edge the point lies. Accepting
        // all left or all right makes the test independent of the winding, and the small tolerance
        // keeps points on an edge inside. It holds for convex outlines.
        auto inside = [&](float fx, float fy) { // on the same side of every edge
            bool left = true, right = true;
            for (int k = 0; k < 8; ++k) {
                const Vec2 p = info.outline[k], q = info.outline[(k + 1) % 8];
                const float cross = (q.x - p.x) * (fy - p.y) - (q.y - p.y) * (fx - p.x);
                left = left && cross >= -1e-4f;
                right = right && cross <= 1e-4f;
            }
            return left || right;
        };
        for (int y = 0; y < info.rect.h; ++y)
            for (int x = 0; x < info.rect.w; ++x) {
                // The pixel's centre as a fraction of the sprite. Rows count down from the top
                // while outline coordinates count up, hence the flip: in a sprite 100 pixels high,
                // row 0 lies at 0.995.
                const float fx = (x + 0.5f) / info.rect.w, fy = 1.0f - (y + 0.5f) / info.rect.h;
                const bool in = inside(fx, fy);
                // Any opacity above zero counts here, unlike the half used elsewhere, because
                // cutting off the faint rim pixels would leave a jagged edge.
                if (a.SpritePixel(id, x, y).a > 0) {
                    ASSERT_TRUE(in) << info.name << " pixel " << x << "," << y;
                }
                const bool inTrim = x >= info.trim.x && x < info.trim.x + info.trim.w && y >= info.trim.y &&
                                    y < info.trim.y + info.trim.h;
                total += inTrim;
                // Pixels in the painted box but outside the outline are the ones the fan does not
                // have to draw. Summed over the whole atlas they must exceed a tenth of the boxes,
                // or the outlines save too little over plain rectangles.
                spared += inTrim && !in;
            }
    }
    EXPECT_GT(spared, total / 10) << "round shapes leave their box's corners out";

    SpriteAtlas again;
    AddGameSprites(again);
    ASSERT_TRUE(again.Build(true));
    // Compares the complete pixel buffers, so a result that depends on which thread finishes first
    // would show up.
    EXPECT_EQ(again.Pixels(), a.Pixels());
    for (std::size_t i = 0; i < a.Count(); ++i) {
        const SpriteInfo &x = a.Info(SpriteId{static_cast<std::int32_t>(i)}), &y = again.Info(SpriteId{static_cast<std::int32_t>(i)});
        EXPECT_TRUE(x.trim.x == y.trim.x && x.trim.y == y.trim.y && x.trim.w == y.trim.w && x.trim.h == y.trim.h) << x.name;
        // Corners are compared without a tolerance: the same input has to give exactly the same
        // numbers.
        for (int k = 0; k < 8; ++k) EXPECT_TRUE(x.outline[k] == y.outline[k]) << x.name;
    }
}

} // namespace
} // namespace nf
