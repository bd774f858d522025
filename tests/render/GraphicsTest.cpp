/*
 * Exercises the creation and drawing of a graphics object with and without a window. Both modes
 * share one configuration helper, and the tests switch SDL to its offscreen driver through the
 * environment just around creation. The results are checked through sprite ids, draw statistics, a
 * screenshot read back from disk and the error text.
 */
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace nf {
namespace {

GraphicsConfig Config(bool headless) {
    GraphicsConfig c;
    c.headless = headless;
    c.window.hidden = true;
    c.window.vsync = false;
    c.fontPath = std::string(NF_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";
    return c;
}

void AddMarker(SpriteAtlas& a) {
    a.Add("test_marker", 4, 4, [](Painter& p) { p.FillRoundedRect(0, 0, 4, 4, 0, Paint::Solid(Color::white())); });
}

TEST(Graphics, HeadlessNeedsNoDisplayAndKnowsTheSameSprites) {
    const char* display = std::getenv("DISPLAY");
    // The copy is taken before unsetenv, because the pointer from getenv may not stay valid once
    // the environment changes.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    std::string error;
    auto headless = Graphics::Create(Config(true), &error, AddMarker);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless());
    EXPECT_EQ(headless->window(), nullptr);
    EXPECT_EQ(headless->ScreenWidth(), 540);
    EXPECT_EQ(headless->ScreenHeight(), 960);
    SpriteId marker = headless->Sprite("test_marker");
    ASSERT_TRUE(marker.valid());

    SpriteDraw d;
    d.sprite = marker;
    headless->list().Add(d);
    // Without a window Draw returns false even though a path is given, yet the backend still
    // counts the queued sprite.
    EXPECT_FALSE(headless->Draw(Camera{}, "/tmp/nf_headless.png", &error));
    EXPECT_EQ(headless->backend().stats().sprites, 1);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto windowed = Graphics::Create(Config(false), &error, AddMarker);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(windowed) << error;
    // Equal ids let code that stored a sprite id behave the same in both modes.
    EXPECT_EQ(windowed->Sprite("test_marker"), marker);
}

TEST(Graphics, WindowedDrawWritesTheScreenshotOfTheFrameShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto g = Graphics::Create(Config(false), &error);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(g) << error;
    Camera cam;
    cam.backgroundColor = {0, 0.5f, 0, 1};
    const std::string path = (std::filesystem::temp_directory_path() / "nf_graphics_shot.png").string();
    ASSERT_TRUE(g->Draw(cam, path, &error)) << error;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(path, rgba, w, h, &error)) << error;
    EXPECT_EQ(w, 540);
    // Four bytes per pixel, plus 1 for green, at pixel (100, 100); 0.5 * 255 is about 128, and the
    // tolerance absorbs rounding.
    EXPECT_NEAR(rgba[(100 * 540 + 100) * 4 + 1], 128, 2);
    std::filesystem::remove(path);

    GraphicsConfig bad = Config(false);
    bad.fontPath = "/missing/font.ttf";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(Graphics::Create(bad, &error));
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(error.find("/missing/font.ttf"), std::string::npos);
}

} // namespace
} // namespace nf
