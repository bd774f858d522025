#include "platform/render/Painter.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

constexpr Color kRed{1, 0, 0, 1};

TEST(Painter, ShapesLandWhereExpectedWithSoftEdges) {
    Canvas canvas(64, 64);
    Painter p(canvas);
    p.FillCircle({16, 16}, 10, Paint::Solid(kRed));
    // Inside: fully covered; outside: untouched; at the rim: partly covered.
    EXPECT_EQ(canvas.Pixel(16, 16), kRed);
    EXPECT_EQ(canvas.Pixel(16, 7), kRed);              // 8.5 px from the centre
    EXPECT_FLOAT_EQ(canvas.Pixel(16, 3).a, 0.0f);      // 12.5 px
    float rim = canvas.Pixel(25, 19).a;                // centre 10.1 px away: partly covered
    EXPECT_GT(rim, 0.2f);
    EXPECT_LT(rim, 0.8f);

    p.FillRoundedRect(34, 4, 26, 20, 8, Paint::Solid(Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(canvas.Pixel(47, 14).g, 1.0f);
    EXPECT_FLOAT_EQ(canvas.Pixel(34, 4).a, 0.0f);      // the corner is rounded off
    EXPECT_FLOAT_EQ(canvas.Pixel(47, 4).a, 1.0f);      // the straight top edge is not

    p.FillPolygon({{8, 40}, {30, 60}, {8, 60}}, Paint::Solid(Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(canvas.Pixel(10, 57).b, 1.0f);
    EXPECT_FLOAT_EQ(canvas.Pixel(26, 44).a, 0.0f);     // above the hypotenuse

    p.StrokeLine({40, 40}, {60, 40}, 4, Paint::Solid(Color::white()));
    EXPECT_FLOAT_EQ(canvas.Pixel(50, 40).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.Pixel(50, 44).a, 0.0f);

    p.StrokeCircle({48, 52}, 8, 2, Paint::Solid(Color::white()));
    EXPECT_FLOAT_EQ(canvas.Pixel(48, 52).a, 0.0f);     // a ring has a hole
    EXPECT_GT(canvas.Pixel(56, 52).a, 0.9f);
}

TEST(Painter, GradientsEraseAndShadingCompose) {
    Canvas canvas(32, 8);
    Painter p(canvas);
    p.FillRoundedRect(0, 0, 32, 8, 0, Paint::Linear({0, 0}, Color::black(), {32, 0}, Color::white()));
    EXPECT_LT(canvas.Pixel(0, 4).r, 0.05f);
    EXPECT_GT(canvas.Pixel(31, 4).r, 0.95f);
    EXPECT_NEAR(canvas.Pixel(16, 4).r, 0.5f, 0.05f);

    p.SetBlend(BlendMode::Erase);
    p.FillRoundedRect(0, 0, 8, 8, 0, Paint::Solid(Color::white()));
    EXPECT_FLOAT_EQ(canvas.Pixel(3, 3).a, 0.0f);

    // Inside only tints what is painted already; it adds no coverage.
    Canvas c2(16, 16);
    Painter q(c2);
    q.FillCircle({8, 8}, 4, Paint::Solid(Color::white()));
    q.SetBlend(BlendMode::Inside);
    q.FillRoundedRect(0, 0, 16, 16, 0, Paint::Solid(kRed));
    EXPECT_EQ(c2.Pixel(8, 8), kRed);
    EXPECT_FLOAT_EQ(c2.Pixel(1, 1).a, 0.0f);
}

TEST(Painter, RegionsAreClippedAndExportBleedsColourIntoTransparency) {
    Canvas canvas(20, 10);
    Painter right(canvas, {10, 0, 10, 10});
    right.FillCircle({0, 5}, 30, Paint::Solid(kRed)); // far larger than its region
    EXPECT_FLOAT_EQ(canvas.Pixel(9, 5).a, 0.0f);      // left of the region: untouched
    EXPECT_EQ(canvas.Pixel(10, 5), kRed);

    const PixelBytes rgba = canvas.ToRgba8();
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 20 + x) * 4]; };
    EXPECT_EQ(at(12, 5)[0], 255);
    EXPECT_EQ(at(12, 5)[3], 255);
    // The transparent neighbour takes the red so filtering shows no dark fringe.
    EXPECT_EQ(at(9, 5)[3], 0);
    EXPECT_EQ(at(9, 5)[0], 255);
    EXPECT_EQ(at(0, 5)[0], 0); // far away stays black
}

} // namespace
} // namespace nf
