// The CPU rasteriser on a small fixture texture: blending, filtering, the
// texel-for-pixel path, clipping across band edges and the same picture
// whatever the thread count. Then the real window: under Xvfb (no GPU) the
// default renderer is ours, and what it shows is the field.
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"
#include "platform/render/SoftRaster.h"
#include "platform/render/SoftRasterRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace nf {
namespace {

// An 8 x 8 texture: a red and green checkerboard in columns 0 to 3, a black
// column 4 beside a white column 5, and a half-transparent red column 7.
constexpr int kTex = 8;
std::vector<std::uint8_t> FixtureTexels() {
    std::vector<std::uint8_t> t(kTex * kTex * 4, 0);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* p = &t[(y * kTex + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    for (int y = 0; y < kTex; ++y) {
        for (int x = 0; x < 4; ++x) {
            if ((x + y) % 2) set(x, y, 255, 0, 0, 255);
            else set(x, y, 0, 255, 0, 255);
        }
        set(4, y, 0, 0, 0, 255);
        set(5, y, 255, 255, 255, 255);
        set(7, y, 255, 0, 0, 128);
    }
    return t;
}

void Load(SoftRaster& r) {
    const std::vector<std::uint8_t> t = FixtureTexels();
    r.SetTextureSize(kTex, kTex);
    r.UpdateTexture(0, 0, kTex, kTex, t.data(), kTex * 4);
}

// Normalised texture coordinate of a texel edge.
float T(float texels) { return texels / kTex; }

struct Verts {
    std::vector<SDL_Vertex> v;
    std::vector<int> i;
    // Upright box x0..x1, y0..y1 (pixels) over texels u0..u1, v0..v1.
    void Box(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             SDL_Color c = {255, 255, 255, 255}) {
        const int b = static_cast<int>(v.size());
        v.push_back({{x0, y0}, c, {T(u0), T(v0)}});
        v.push_back({{x1, y0}, c, {T(u1), T(v0)}});
        v.push_back({{x0, y1}, c, {T(u0), T(v1)}});
        v.push_back({{x1, y1}, c, {T(u1), T(v1)}});
        i.insert(i.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    // The same box turned by `deg` about its centre (two triangles).
    void Turned(float cx, float cy, float half, float deg, float u0, float v0, float u1, float v1, SDL_Color c) {
        const float a = deg * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
        const int b = static_cast<int>(v.size());
        const float lx[4] = {-half, half, -half, half}, ly[4] = {-half, -half, half, half};
        const float tu[4] = {u0, u1, u0, u1}, tv[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k)
            v.push_back({{cx + lx[k] * cs - ly[k] * sn, cy + lx[k] * sn + ly[k] * cs}, c, {T(tu[k]), T(tv[k])}});
        i.insert(i.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    void Draw(SoftRaster& r, SoftRaster::Rect clip) const {
        r.Geometry(clip, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
    }
};

struct Px {
    int r, g, b;
};
Px At(const SoftRaster& r, int x, int y) {
    const std::uint32_t p = r.pixels()[y * r.width() + x];
    return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
}
bool Near(Px a, Px b, int tol = 1) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

constexpr SoftRaster::Rect kAll{0, 0, 100, 100};

TEST(SoftRaster, ClearsFillsAndBlendsWithStraightAlpha) {
    SoftRaster r(1);
    Load(r);
    r.Begin(100, 100);
    r.Clear({0, 0, 255, 255});
    r.FillRect({10, 10, 20, 20}, {0, 255, 0, 255}, false);
    r.FillRect({0, 0, 100, 100}, {0, 0, 0, 64}, true); // a fade over everything
    Verts q;
    q.Box(50, 50, 60, 60, 7.5f, 2.5f, 7.5f, 2.5f);                     // the half-transparent red texel
    q.Box(70, 50, 80, 60, 5.5f, 0.5f, 5.5f, 0.5f, {255, 255, 0, 128}); // white tinted yellow at half alpha
    q.Draw(r, kAll);
    r.Start();
    r.Wait();
    EXPECT_TRUE(Near(At(r, 5, 5), {0, 0, 191}));             // blue under a quarter of black
    EXPECT_TRUE(Near(At(r, 15, 15), {0, 191, 0}));
    EXPECT_TRUE(Near(At(r, 55, 55), {128, 0, 95}, 2));       // red at 128 over the faded blue
    EXPECT_TRUE(Near(At(r, 75, 55), {128, 128, 95}, 2));
}

TEST(SoftRaster, ScaledQuadsFilterBilinearlyAndExactOnesCopyTexels) {
    SoftRaster r(1);
    Load(r);
    r.Begin(100, 100);
    r.Clear({0, 0, 0, 255});
    Verts q;
    // Texel for pixel on whole pixels: the checkerboard comes back sharp.
    q.Box(10, 10, 14, 18, 0, 0, 4, 8);
    // Black to white centres stretched over 40 pixels: a smooth ramp.
    q.Box(20, 10, 60, 12, 4.5f, 0.5f, 5.5f, 1.5f);
    // The checkerboard at twice its size, half a pixel off the grid: mixed colours.
    q.Box(10.5f, 40.5f, 18.5f, 56.5f, 0, 0, 4, 8);
    q.Draw(r, kAll);
    r.Start();
    r.Wait();
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 14; ++x) {
            const Px want = (x - 10 + y - 10) % 2 ? Px{255, 0, 0} : Px{0, 255, 0};
            ASSERT_TRUE(Near(At(r, x, y), want, 0)) << x << "," << y;
        }
    EXPECT_TRUE(Near(At(r, 14, 10), {0, 0, 0}, 0)) << "nothing past the box";
    int last = -1;
    for (int x = 20; x < 60; ++x) {
        const int v = At(r, x, 10).r;
        EXPECT_GE(v, last) << x;
        last = v;
    }
    EXPECT_LE(At(r, 20, 10).r, 8);
    EXPECT_GE(At(r, 59, 10).r, 247);
    EXPECT_NEAR(At(r, 40, 10).r, 128, 8);
    // Between the checker's texels both colours show.
    const Px mid = At(r, 12, 44);
    EXPECT_GT(mid.r, 40);
    EXPECT_GT(mid.g, 40);
}

TEST(SoftRaster, ClipsToItsRectangleAndTurnedQuadsDrawEachPixelOnce) {
    SoftRaster r(3);
    Load(r);
    r.Begin(100, 100);
    r.Clear({0, 0, 0, 255});
    Verts q;
    // White at half alpha turned 30 degrees over a band edge (row 32): a
    // pixel drawn by both triangles would come out brighter.
    q.Turned(40, 32, 20, 30, 5.5f, 0.5f, 5.5f, 0.5f, {255, 255, 255, 128});
    // Clipped to x 70..90, y 20..40: positions are relative to the clip.
    Verts clipped;
    clipped.Box(-10, -10, 30, 30, 5.5f, 0.5f, 5.5f, 0.5f);
    q.Draw(r, kAll);
    clipped.Draw(r, {70, 20, 20, 20});
    r.Start();
    r.Wait();
    int lit = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) {
            const int v = At(r, x, y).r;
            ASSERT_TRUE(v == 0 || std::abs(v - 128) <= 1) << x << "," << y << ": " << v;
            lit += v > 0;
        }
    EXPECT_NEAR(lit, 40 * 40, 40 * 4); // the square's area, edges give or take
    EXPECT_TRUE(Near(At(r, 70, 20), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(r, 89, 39), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(r, 69, 25), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(r, 75, 40), {0, 0, 0}, 0));
}

TEST(SoftRaster, TheSamePictureWithOneThreadOrThreeAndWithOrWithoutVectors) {
    auto draw = [](int threads) {
        SoftRaster r(threads);
        EXPECT_EQ(r.threads(), threads);
        Load(r);
        r.Begin(90, 130); // rows over four bands, the last one short
        r.Clear({10, 20, 30, 255});
        Verts q;
        for (int k = 0; k < 12; ++k) {
            q.Box(3.3f + k * 7, 2.0f + k * 9.7f, 20.1f + k * 7, 30.0f + k * 9.7f, 0, 0, 4, 8, {255, 200, 100, 220});
            q.Turned(45, 10 + k * 10, 8, 11.0f * k, 4, 0, 8, 8, {200, 255, 255, 160});
            // Shrunk to between one and two texels a pixel, then to more.
            q.Box(1.0f + k * 6, 88.0f + k * 2.5f, 6.3f + k * 6, 94.0f + k * 2.5f, 0, 0, 8, 8, {255, 255, 255, 230});
            q.Box(2.0f + k * 7, 108.0f, 4.7f + k * 7, 111.0f, 0, 0, 8, 8);
        }
        // Stretched past the texture's edges (clamped there) along a whole row.
        q.Box(0, 119, 90, 126, -3, 5, 11, 9, {255, 255, 255, 200});
        // A radial fan of a gauge.
        const int c = static_cast<int>(q.v.size());
        q.v.push_back({{60, 100}, {255, 255, 255, 255}, {T(5.5f), T(0.5f)}});
        for (int k = 0; k <= 6; ++k) {
            const float a = k * 0.8f;
            q.v.push_back({{60 + 25 * std::sin(a), 100 - 25 * std::cos(a)}, {255, 255, 255, 255}, {T(5.5f), T(0.5f)}});
            if (k > 0) q.i.insert(q.i.end(), {c, c + k, c + k + 1});
        }
        q.Draw(r, {5, 5, 80, 120});
        r.FillRect({0, 0, 90, 130}, {255, 0, 0, 40}, true);
        r.Start();
        r.Wait();
        return std::vector<std::uint32_t>(r.pixels(), r.pixels() + 90 * 130);
    };
    const std::vector<std::uint32_t> one = draw(1), three = draw(3);
    EXPECT_TRUE(one == three);
    if (!softraster::VectorUnitAvailable()) return;
    softraster::UseVectorUnit(false);
    const std::vector<std::uint32_t> plain = draw(3);
    softraster::UseVectorUnit(true);
    int differ = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differ += plain[i] != one[i];
    EXPECT_EQ(differ, 0) << "eight pixels at a time must paint what one at a time paints";
}

// The runs alone on a wide texture of varied texels: at every scale, from
// stretched to shrunk past two texels a pixel, and past the edges, eight
// pixels at a time paint what one at a time paints.
TEST(SoftRaster, RunsPaintTheSameWithOrWithoutVectorsAtEveryScale) {
    if (!softraster::VectorUnitAvailable()) GTEST_SKIP() << "no vector unit";
    constexpr int w = 64, h = 4, stride = w + 1;
    std::vector<std::uint32_t> texels(stride * (h + 1) + 16, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t k = static_cast<std::uint32_t>(x * 37 + y * 101);
            texels[y * stride + x] = ((k * 53) % 256) << 24 | ((k * 7) % 256) << 16 | ((k * 13) % 256) << 8 | (k % 256);
        }
    const softraster::Texture t{texels.data(), stride, std::int64_t(w - 1) << 16, std::int64_t(h - 1) << 16};
    const softraster::Tint tint = softraster::Tint::Of(0xE0FFC080u);
    const double scales[] = {0.3, 0.5, 1.0, 1.3, 1.75, 1.99, 2.0, 2.6};
    const double starts[] = {-2.7, 0.0, 5.4, 40.1, 60.5};
    for (double du : scales)
        for (double u0 : starts)
            for (double v : {-1.0, 0.4, 2.6}) {
                const int n = 37;
                const auto fx = [](double x) { return static_cast<std::int64_t>(std::llround(x * 65536)); };
                auto paint = [&](bool vectors) {
                    std::vector<std::uint32_t> dst(n);
                    for (int i = 0; i < n; ++i) dst[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x030507);
                    softraster::UseVectorUnit(vectors);
                    softraster::SampleOver(dst.data(), n, fx(u0), fx(du), fx(v), 0, t, tint);
                    softraster::UseVectorUnit(true);
                    return dst;
                };
                EXPECT_EQ(paint(true), paint(false)) << "scale " << du << " from " << u0 << " on row " << v;
            }
}

TEST(SoftRaster, ThreadCountComesFromTheEnvironment) {
    setenv("NF_RENDER_THREADS", "3", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    EXPECT_EQ(SoftRaster::DefaultThreads(), 3);
    unsetenv("NF_RENDER_THREADS");
    EXPECT_EQ(SoftRaster::DefaultThreads(), 2) << "capped like the software GL driver";
    setenv("LP_NUM_THREADS", "0", 1);
    EXPECT_EQ(SoftRaster::DefaultThreads(), 1);
    unsetenv("LP_NUM_THREADS");
    EXPECT_GE(SoftRaster::DefaultThreads(), 1);
    EXPECT_LE(SoftRaster::DefaultThreads(), 4);
}

// Under Xvfb there is no GPU: the default window is drawn by our renderer,
// without OpenGL, and its screenshot shows the field with a smooth circle.
TEST(SoftRasterWindow, DefaultRendererUnderXvfbIsOursAndShowsTheField) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (Window::GpuAvailable(nullptr)) GTEST_SKIP() << "this machine has a GPU";
    GraphicsConfig c;
    c.window.hidden = true;
    c.window.vsync = false;
    c.fontPath = std::string(NF_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";
    std::string error;
    auto g = Graphics::Create(c, &error, [](SpriteAtlas& a) {
        a.Add("disc", 64, 64, [](Painter& p) { p.FillCircle({32, 32}, 30, Paint::Solid(Color::white())); });
    });
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->window()->RendererName(), "software");
    EXPECT_TRUE(g->window()->usesCpuRenderer());
    EXPECT_EQ(g->window()->sdlRenderer(), nullptr);

    Camera cam;
    cam.backgroundColor = {0, 0, 0.5f, 1};
    SpriteDraw disc;
    disc.sprite = g->Sprite("disc");
    disc.space = Space::Interface;
    disc.position = {270, 480};
    disc.size = {300, 300}; // scaled up: its rim is filtered
    disc.color = {1, 1, 0, 1};
    g->list().Add(disc);
    const std::string path = (std::filesystem::temp_directory_path() / "nf_soft_window_shot.png").string();
    ASSERT_TRUE(g->Draw(cam, path, &error)) << error;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(path, rgba, w, h, &error)) << error;
    std::filesystem::remove(path);
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    auto px = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return Px{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Near(px(20, 20), {0, 0, 128}));
    EXPECT_TRUE(Near(px(270, 480), {255, 255, 0}));
    // Along the row through the centre, the rim blends over a few pixels:
    // colours between the background and the disc, as filtering gives.
    int between = 0;
    for (int x = 100; x < 140; ++x) {
        const Px p = px(x, 480);
        between += p.r > 20 && p.r < 235;
    }
    EXPECT_GE(between, 2);
    EXPECT_LE(between, 12);
}

} // namespace
} // namespace nf
