// Draws real frames in a real SDL window and checks pixels read back from it.
// Always with SDL's offscreen video driver (the default renderer there: ours,
// on the CPU); also on X11 when a display is there (run under xvfb-run), with
// the default renderer and with SDL's OpenGL renderer.
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace nf {
namespace {

const std::string kFont = std::string(NF_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";

// One setting the window tests run under: video goes into SDL_VIDEODRIVER before the window opens,
// renderer into the window's configuration.
struct Driver {
    const char* video;
    const char* renderer; // empty: SDL's choice
};

// GoogleTest finds this function by the argument's namespace and names the parameter with it in
// its output; without it, it would print the struct's raw bytes.
void PrintTo(const Driver& d, std::ostream* os) { *os << d.video << "/" << (*d.renderer ? d.renderer : "default"); }

// Built once and shared by the tests. Open hands this same atlas to the backend, which is why an
// id found here can be put into a render list.
const SpriteAtlas& Sprites() {
    static SpriteAtlas atlas = [] {
        // A white square that fills its cell, and a round cursor picture.
        SpriteAtlas a;
        // The rectangle overshoots the 8 x 8 cell on every side, so any soft edge falls outside
        // and the cell is solid white up to its border. Samples taken close to a sprite's edge
        // rely on that.
        a.Add("white", 8, 8, [](Painter& p) { p.FillRoundedRect(-2, -2, 12, 12, 0, Paint::Solid(Color::white())); });
        a.Add("finger", 64, 64, [](Painter& p) { p.FillCircle({32, 32}, 26, Paint::Solid(Color::white())); });
        EXPECT_TRUE(a.Build(true));
        return a;
    }();
    return atlas;
}

// The font is rendered once for the whole run, at the first call. The test with changing labels
// relies on no glyph being rendered after that.
const GlyphAtlas& Glyphs() {
    static GlyphAtlas atlas = [] {
        GlyphAtlas a;
        std::string error;
        EXPECT_TRUE(a.Build(kFont, GlyphAtlas::DefaultSizes(), &error)) << error;
        return a;
    }();
    return atlas;
}

struct Rgb {
    int r, g, b;
};

// Runs each test once per driver. SetUp selects the video driver, Open makes the window and its
// backend, the test renders a list, and Read copies the field into pixels, where At looks up
// colours. Open has to come before any use of backend, and At needs a picture in pixels, w and h.
class WindowRender : public ::testing::TestWithParam<Driver> {
protected:
    // A skip in SetUp also keeps the test's body from running, so without a display the x11 cases
    // count as skipped, not failed. The variable has to be set before Open, because SDL reads it
    // when its video starts.
    void SetUp() override {
        if (std::string(GetParam().video) == "x11" && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        setenv("SDL_VIDEODRIVER", GetParam().video, 1);
    }
    // The environment belongs to the whole process, so the driver is cleared before the next test.
    // This runs after a skip too, where there is nothing to unset, and unsetenv accepts that.
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    void Open(int width = 540, int height = 960) {
        WindowConfig config;
        config.width = width;
        config.height = height;
        config.hidden = true;
        config.vsync = false;
        config.rendererDriver = GetParam().renderer;
        WindowOpenResult opened = Window::Open(config);
        ASSERT_TRUE(opened.window) << opened.error;
        window = std::move(opened.window);
        std::string error;
        backend = CreateWindowBackend(*window, Sprites(), Glyphs(), &error);
        ASSERT_TRUE(backend) << error;
    }

    void Read() {
        std::string error;
        ASSERT_TRUE(backend->ReadField(pixels, w, h, &error)) << error;
    }
    // Pixel of the field at a screen point (origin bottom-left), in field pixels.
    Rgb At(float sx, float sy) const {
        // The reference field is 960 high, so this factor turns screen units into field pixels.
        // Rows are stored from the top, hence the flip: with h at 960, the point (390, 660) is
        // column 390 of row 299. The point has to lie inside the field.
        float scale = static_cast<float>(h) / 960.0f;
        int x = static_cast<int>(sx * scale), y = h - 1 - static_cast<int>(sy * scale);
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    // Declared before backend and so destroyed after it, since members go in reverse order: the
    // backend was created on this window.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> backend;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

// Background, a red sprite at a world place, and a yellow label in the interface.
void FillScene(RenderList& list, Camera& cam) {
    // Half the height of the view in world units: 16 units over 960 pixels make 60 a unit. The
    // sprite at (2, 3) therefore lands at 270 + 2 * 60 = 390 and 480 + 3 * 60 = 660.
    cam.orthographicSize = 8;
    cam.backgroundColor = {0.1f, 0.2f, 0.6f, 1};
    SpriteDraw sq;
    sq.sprite = Sprites().Find("white");
    sq.position = {2, 3};            // 60 px per unit: screen (390, 660)
    sq.size = {1, 1};                // 60 x 60 px
    sq.color = {1, 0, 0, 1};
    list.Add(sq);
    TextDraw label;
    label.space = Space::Interface;
    label.position = {100, 100};
    label.size = 48;
    label.color = {1, 1, 0, 1};
    label.align = HAlign::Left;
    list.Add(label, "888");
}

TEST_P(WindowRender, BackgroundSpriteAndTextPixelsAreWhereExpected) {
    Open();
    ASSERT_EQ(w, 0); // not read yet
    RenderList list;
    Camera cam;
    FillScene(list, cam);
    backend->Render(list, cam);
    Read();
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    // The background's 0.1, 0.2 and 0.6 times 255: 25.5, 51 and 153.
    EXPECT_TRUE(Near(At(20, 900), {26, 51, 153})) << At(20, 900).r;
    EXPECT_TRUE(Near(At(390, 660), {255, 0, 0}));
    // The square covers x 360 to 420 and y 630 to 690, so the samples are its centre, a point 5
    // pixels inside its lower left corner and one 5 pixels past its right edge.
    EXPECT_TRUE(Near(At(365, 635), {255, 0, 0}));  // inside near the corner
    EXPECT_TRUE(Near(At(425, 660), {26, 51, 153})); // just right of it
    // Yellow text pixels in the label's box, none elsewhere.
    int yellow = 0;
    // The wider tolerance also counts edge pixels that are slightly blended with the background.
    for (int y = 100; y < 150; ++y)
        for (int x = 100; x < 200; ++x) yellow += Near(At(x, y), {255, 255, 0}, 40);
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(backend->stats().drawCalls, 1); // sprites and glyphs share one texture
    backend->Present();
}

TEST_P(WindowRender, ChangingLabelsEveryFrameRendersAndUploadsNothing) {
    Open();
    // Taken after Open, so the uploads made while the backend was created are left out and any
    // growth comes from the frames below.
    const RenderStats before = backend->stats();
    RenderList list;
    Camera cam;
    for (int frame = 0; frame < 30; ++frame) {
        list.Clear();
        for (int i = 0; i < 20; ++i) {
            TextDraw t;
            // Five columns and four rows; i / 5 is an integer division that gives the row. The
            // outer columns are anchored at x -3 and 3, a little outside the field, yet all 20
            // labels are expected to be drawn because their text reaches in.
            t.position = {-3.0f + (i % 5) * 1.5f, -4.0f + (i / 5) * 2.0f};
            t.size = 0.3f + 0.05f * i; // spans several faces
            t.outline = i % 2 == 0;
            t.shadow = i % 3 == 0;
            // No text comes back in a later frame, so a layout kept from an earlier one cannot
            // serve again.
            list.Add(t, std::to_string(frame * 1000 + i) + " K");
        }
        backend->Render(list, cam);
        backend->Present();
    }
    EXPECT_EQ(backend->stats().textureUploads, before.textureUploads);
    EXPECT_EQ(backend->stats().glyphRenders, before.glyphRenders);
    EXPECT_EQ(Glyphs().glyphRenders(), before.glyphRenders);
    // These counts are for the last frame alone, not for all 30. Its labels run from "29000 K" to
    // "29019 K", six visible glyphs each, which is well over four.
    EXPECT_EQ(backend->stats().texts, 20);
    EXPECT_GT(backend->stats().glyphs, 20 * 4);
}

TEST_P(WindowRender, FieldIsLetterboxedAndWindowPointsMapToScreenPoints) {
    Open(960, 960); // wider than the field: bars left and right
    FieldRect f = window->Field();
    int ow = 0, oh = 0;
    // The expected values are worked out from the size the window reports, not from the 960 asked
    // for.
    window->OutputSize(ow, oh);
    EXPECT_EQ(f.h, oh);
    // Adding 480, half the divisor, rounds to the nearest pixel. For an output 960 high this gives
    // 540, and the left bar below is then (960 - 540) / 2 = 210 wide.
    EXPECT_EQ(f.w, (oh * 540 + 480) / 960);
    EXPECT_EQ(f.x, (ow - f.w) / 2);

    RenderList list;
    Camera cam;
    cam.backgroundColor = {0, 1, 0, 1};
    SpriteDraw corner; // interface space: bottom-left origin in reference pixels
    corner.sprite = Sprites().Find("white");
    corner.space = Space::Interface;
    corner.position = {20, 20};
    corner.size = {40, 40};
    corner.color = {1, 0, 1, 1};
    list.Add(corner);
    backend->Render(list, cam);

    std::vector<std::uint8_t> all; // the whole window, bars included
    int aw = 0, ah = 0;
    std::string error;
    ASSERT_TRUE(backend->ReadOutput(all, aw, ah, &error)) << error;
    ASSERT_EQ(aw, ow);
    ASSERT_EQ(ah, oh);
    // Unlike At, this takes pixels of the whole window, counted from its top left corner.
    auto px = [&](int x, int y) { const std::uint8_t* p = &all[(static_cast<std::size_t>(y) * ow + x) * 4]; return Rgb{p[0], p[1], p[2]}; };
    EXPECT_TRUE(Near(px(5, oh / 2), {0, 0, 0}));           // bar
    EXPECT_TRUE(Near(px(ow - 5, oh / 2), {0, 0, 0}));      // bar
    EXPECT_TRUE(Near(px(ow / 2, oh / 2), {0, 255, 0}));    // field
    const float s = f.scale;
    // The centre of the corner square, screen point (20, 20): x is moved right by the bar, and y
    // is flipped because rows count from the top.
    EXPECT_TRUE(Near(px(f.x + static_cast<int>(20 * s), oh - 1 - static_cast<int>(20 * s)), {255, 0, 255}));

    int ww = 0, wh = 0;
    // SDL's window size can differ from the output size in pixels on dense displays, and
    // WindowToScreen takes window coordinates, so the centre comes from here and not from ow and
    // oh.
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    Vec2 centre = window->WindowToScreen(ww * 0.5f, wh * 0.5f);
    EXPECT_NEAR(centre.x, 270.0f, 1.0f);
    EXPECT_NEAR(centre.y, 480.0f, 1.0f);
    // Normalised positions run from 0 to 1 over the whole window, bars included, so the field's
    // left edge is at f.x / ow, which is 210 / 960 for a 960 pixel output. The top, 0, becomes
    // screen height 960.
    Vec2 topLeftOfField = window->NormalizedToScreen(static_cast<float>(f.x) / ow, 0.0f);
    EXPECT_NEAR(topLeftOfField.x, 0.0f, 1.0f);
    EXPECT_NEAR(topLeftOfField.y, 960.0f, 1.0f);
    // Points outside the field are not clamped to its edge: they keep a coordinate that tells they
    // are outside.
    EXPECT_LT(window->WindowToScreen(1, 1).x, 0.0f);       // in the left bar
}

TEST_P(WindowRender, FadeOverlayCoversEverythingAndScreenshotIsAPng) {
    Open();
    RenderList list;
    Camera cam;
    FillScene(list, cam);
    list.AddOverlay({0, 0, 0, 0.5f});
    backend->Render(list, cam);
    const std::string path = (std::filesystem::temp_directory_path() / "nf_render_shot.png").string();
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, &error)) << error;
    // Read into the fixture's own members, so that At works on the screenshot as it does on a
    // field read back.
    ASSERT_TRUE(ReadPng(path, pixels, w, h, &error)) << error;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Black at half alpha halves each channel: 255 becomes 128, and the background's 26, 51 and
    // 153 become 13, 26 and 77.
    EXPECT_TRUE(Near(At(390, 660), {128, 0, 0}, 8));    // red at half strength
    EXPECT_TRUE(Near(At(20, 900), {13, 26, 77}, 8));
    std::filesystem::remove(path);

    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent-dir/x.png", &error));
    // The error has to name the path that could not be written.
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_P(WindowRender, RotationAndFillAmountsShapeSprites) {
    Open();
    RenderList list;
    Camera cam;
    cam.backgroundColor = Color::black();
    const SpriteId white = Sprites().Find("white");
    // A 200 x 40 bar turned a quarter turn stands upright.
    SpriteDraw bar;
    bar.sprite = white;
    bar.space = Space::Interface;
    bar.position = {120, 300};
    bar.size = {200, 40};
    bar.rotation = 90;
    bar.color = {0, 1, 0, 1};
    list.Add(bar);
    // Half a horizontal fill: the left half only.
    SpriteDraw h = bar;
    // Until the end of this test h is a sprite and hides the fixture's height, which Read and At
    // go on using.
    h.position = {400, 800};
    h.size = {100, 100};
    // Copied from the bar, so its quarter turn has to be undone.
    h.rotation = 0;
    h.color = {1, 0, 0, 1};
    h.fill = FillMethod::Horizontal;
    h.fillAmount = 0.5f;
    list.Add(h);
    // A quarter radial fill from the top, clockwise: the top-right quadrant.
    SpriteDraw rad = h;
    rad.position = {400, 400};
    rad.fill = FillMethod::Radial360;
    rad.fillAmount = 0.25f;
    list.Add(rad);
    backend->Render(list, cam);
    Read();
    const Rgb green{0, 255, 0}, red{255, 0, 0}, black{0, 0, 0};
    // Upright, the bar covers x 100 to 140 and y 200 to 400, so both ends are green. The point
    // (160, 300) would be green only if the bar still lay flat, over x 20 to 220.
    EXPECT_TRUE(Near(At(120, 390), green));
    EXPECT_TRUE(Near(At(120, 210), green));
    EXPECT_TRUE(Near(At(160, 300), black));
    // The square covers x 350 to 450 and half of it is filled, up to 400: 370 is inside and 430 is
    // not.
    EXPECT_TRUE(Near(At(370, 800), red));
    EXPECT_TRUE(Near(At(430, 800), black));
    // The samples lie 30 pixels from the centre (400, 400) in both directions, one in each of
    // three quadrants, clear of the edges between them.
    EXPECT_TRUE(Near(At(430, 430), red));   // top right
    EXPECT_TRUE(Near(At(370, 430), black)); // top left
    EXPECT_TRUE(Near(At(430, 370), black)); // bottom right
}

TEST_P(WindowRender, FullscreenTogglesAndTheCursorTakesASprite) {
    Open();
    std::string error;
    if (std::string(GetParam().video) == "x11") {
        EXPECT_TRUE(window->SetCursor(Sprites(), Sprites().Find("finger"), {32, 32}, &error)) << error;
        window->ResetCursor();
    }
    // kNoSprite names no picture to make a cursor from, so this has to be refused under every
    // driver.
    EXPECT_FALSE(window->SetCursor(Sprites(), kNoSprite, {0, 0}, &error));
    EXPECT_FALSE(window->IsFullscreen());
    window->ToggleFullscreen();
    EXPECT_TRUE(window->IsFullscreen());
    window->ToggleFullscreen();
    EXPECT_FALSE(window->IsFullscreen());
}

TEST_P(WindowRender, LabelsOffTheFieldAreSkippedAndUnchangedLabelsKeepTheirLayout) {
    Open();
    RenderList list;
    Camera cam; // 10 units tall: the field spans y -5 to 5, x -2.8 to 2.8
    // Rebuilds the whole list for one frame. Only the moving label's position depends on the
    // frame; the texts stay the same, which is what lets their layouts be kept.
    auto submit = [&](int frame) {
        list.Clear();
        SpriteDraw body;
        body.sprite = Sprites().Find("white");
        body.size = {0.5f, 0.5f};
        for (float y : {0.0f, 12.0f, -30.0f}) { // on the field, above it, far below
            body.position = {0, y};
            list.Add(body);
            TextDraw t;
            t.position = {0, y};
            t.outline = true;
            list.Add(t, "12.5 K");
        }
        TextDraw edge; // anchored off the left edge, but its text reaches in
        edge.position = {-2.9f, 2};
        edge.align = HAlign::Left;
        list.Add(edge, "RIGHT INTO THE FIELD");
        TextDraw moving; // the same text at another place every frame
        moving.position = {-1.0f + 0.01f * frame, -2};
        list.Add(moving, "99");
    };
    submit(0);
    backend->Render(list, cam);
    // Of the five labels, those at y 12 and -30 are skipped. The one at the origin, the edge label
    // and the moving one remain.
    EXPECT_EQ(backend->stats().texts, 3);
    EXPECT_EQ(backend->stats().culledTexts, 2);
    EXPECT_EQ(backend->stats().sprites, 1);
    EXPECT_EQ(backend->stats().culled, 2);
    EXPECT_EQ(backend->stats().drawCalls, 1) << "sprites and labels in one call";
    // A running total, unlike the counts for each frame in stats, so later frames can be compared
    // with it.
    const std::int64_t laidOut = backend->textLayouts();
    EXPECT_EQ(laidOut, 3);
    for (int frame = 1; frame < 20; ++frame) {
        submit(frame);
        backend->Render(list, cam);
        backend->Present();
    }
    EXPECT_EQ(backend->textLayouts(), laidOut) << "moving a label lays nothing out again";
    Read();
    // The edge label's letters are drawn where they reach into the field.
    int lit = 0;
    // With 10 units over 960 pixels a unit is 96 pixels, so the edge label sits at screen height
    // 480 + 2 * 96 = 672 and its anchor lies about 8 pixels left of the field.
    for (int y = 600; y < 700; ++y)
        for (int x = 0; x < 100; ++x) lit += Near(At(x, y), {255, 255, 255}, 60);
    EXPECT_GT(lit, 30);
    list.Clear();
    TextDraw changed;
    // One digit away from "12.5 K": a layout kept for that text must not be used for this one.
    list.Add(changed, "12.6 K");
    backend->Render(list, cam);
    EXPECT_EQ(backend->textLayouts(), laidOut + 1) << "a new text is laid out";
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowRender,
                         ::testing::Values(Driver{"offscreen", ""}, Driver{"x11", ""}, Driver{"x11", "opengl"}),
                         [](const ::testing::TestParamInfo<Driver>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants each to be different. The three become
                             // offscreen_default, x11_default and x11_opengl.
                             return std::string(i.param.video) + "_" + (*i.param.renderer ? i.param.renderer : "default");
                         });

TEST(WindowOpen, NoDisplayIsAClearErrorNotACrash) {
    const char* display = std::getenv("DISPLAY");
    // Copied before the variable is unset, because the pointer from getenv may not outlast a
    // change to the environment.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowOpenResult r = Window::Open(WindowConfig{});
    unsetenv("SDL_VIDEODRIVER");
    // Window tests look at DISPLAY to decide whether their x11 cases run, so it has to come back.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_FALSE(r.window);
    EXPECT_NE(r.error.find("no display was found"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("--headless"), std::string::npos) << r.error;
}

TEST(WindowOpen, UnknownRendererNamesTheOnesAvailable) {
    // Offscreen video needs no display, so opening gets as far as the renderer and fails on its
    // name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig config;
    config.hidden = true;
    config.rendererDriver = "no-such-renderer";
    WindowOpenResult r = Window::Open(config);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(r.window);
    EXPECT_NE(r.error.find("no-such-renderer"), std::string::npos);
    EXPECT_NE(r.error.find("software"), std::string::npos) << r.error;
}

// SDL's message-bus library forks to run dbus-launch when no bus is named:
// the window names the bus as disabled only where that cannot find one.
TEST(WindowOpen, TheBusIsDisabledOnlyWhereNoneCanBeFound) {
    namespace fs = std::filesystem;
    // A variable that was unset is kept apart from one set to an empty text, so that each can be
    // put back as it was.
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"PATH", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("nf-bus-test-" + std::to_string(getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "runtime");
    // Sets up one case, tries to open a window and returns what DBUS_SESSION_BUS_ADDRESS holds
    // afterwards, or "(none)" if it is unset. The arguments say whether a dbus-launch is on the
    // path, whether the runtime folder has an entry named bus, and which address is set
    // beforehand.
    auto busAfterOpen = [&](bool launcher, bool runtimeBus, const char* named) {
        // What the case before left behind goes first; removing a file that is not there is no
        // error.
        fs::remove(root / "bin" / "dbus-launch");
        fs::remove(root / "runtime" / "bus");
        if (launcher) {
            // The unnamed stream is closed at the end of this statement, so the script is complete
            // before it is made executable. If it is run, it fails and starts no bus.
            std::ofstream(root / "bin" / "dbus-launch") << "#!/bin/sh\nexit 1\n";
            fs::permissions(root / "bin" / "dbus-launch", fs::perms::owner_all);
        }
        if (runtimeBus) std::ofstream(root / "runtime" / "bus") << "";
        // The path holds this one folder and nothing else, so a dbus-launch installed on the
        // machine cannot change the outcome.
        setenv("PATH", (root / "bin").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        if (named) setenv("DBUS_SESSION_BUS_ADDRESS", named, 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowConfig config;
        config.hidden = true;
        config.rendererDriver = "no-such-renderer"; // stops right after the video starts
        // The result is dropped: the open is meant to fail, and only its effect on the environment
        // counts.
        Window::Open(config);
        unsetenv("SDL_VIDEODRIVER");
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return std::string(bus ? bus : "(none)");
    };
    EXPECT_EQ(busAfterOpen(false, false, nullptr), "disabled:");
    EXPECT_EQ(busAfterOpen(true, false, nullptr), "(none)") << "dbus-launch may find a bus";
    EXPECT_EQ(busAfterOpen(false, true, nullptr), "(none)") << "the session's bus in the runtime folder";
    // An address that is already set has to come through unchanged.
    EXPECT_EQ(busAfterOpen(false, false, "unix:path=/run/user/1/bus"), "unix:path=/run/user/1/bus");
    for (const Saved& s : saved) {
        if (s.value) setenv(s.name.c_str(), s.value->c_str(), 1);
        else unsetenv(s.name.c_str());
    }
    fs::remove_all(root);
}

} // namespace
} // namespace nf
