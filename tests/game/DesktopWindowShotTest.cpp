// The real binary in a real window under a private virtual X server, driven by
// real X input (the XTest extension, as a player's keyboard and mouse): the
// pause panel after Esc, the settings panel after a click on the menu's
// SETTINGS, and full screen without a window manager.
//
// The X input comes from this test binary itself, started a second time
// beside the game inside the same X server (the InjectXInput "test" below,
// which runs only when NF_X_INPUT is set). libX11 and libXtst are opened at
// run time, so the build needs no X headers.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/render/Png.h"

namespace {

// ---------------------------------------------------------------- the injector

// NF_X_INPUT: "window" (until the game's window is on the screen), "wait SECONDS",
// "key KEYSYM" and "click X Y" (screen pixels), separated by ';'. Waiting for the
// window first keeps the input in step with the game on a loaded machine, where
// start-up can take seconds.
TEST(InjectXInput, Run) {
    const char* script = std::getenv("NF_X_INPUT");
    if (!script) GTEST_SKIP() << "only inside a window test";
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_TRUE(x11 && xtst) << dlerror();
    using Display = void;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto keycode = reinterpret_cast<unsigned char (*)(Display*, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
    auto sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    auto fakeKey = reinterpret_cast<int (*)(Display*, unsigned, int, unsigned long)>(dlsym(xtst, "XTestFakeKeyEvent"));
    auto fakeMotion = reinterpret_cast<int (*)(Display*, int, int, int, unsigned long)>(dlsym(xtst, "XTestFakeMotionEvent"));
    auto fakeButton = reinterpret_cast<int (*)(Display*, unsigned, int, unsigned long)>(dlsym(xtst, "XTestFakeButtonEvent"));
    using Window = unsigned long;
    auto rootWindow = reinterpret_cast<Window (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
    auto queryTree = reinterpret_cast<int (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(
        dlsym(x11, "XQueryTree"));
    auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFree"));
    ASSERT_TRUE(openDisplay && keycode && sync && closeDisplay && fakeKey && fakeMotion && fakeButton && rootWindow &&
                queryTree && xfree);
    Display* d = openDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    std::stringstream steps(script);
    std::string step;
    while (std::getline(steps, step, ';')) {
        std::istringstream in(step);
        std::string what;
        in >> what;
        if (what == "window") {
            // No window manager: the game's window is a child of the root.
            for (int tries = 0; tries < 400; ++tries) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                queryTree(d, rootWindow(d), &root, &parent, &children, &count);
                if (children) xfree(children);
                if (count > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } else if (what == "wait") {
            double s = 0;
            in >> s;
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
        } else if (what == "key") {
            unsigned long sym = 0;
            in >> std::hex >> sym;
            const unsigned code = keycode(d, sym);
            fakeKey(d, code, 1, 0);
            fakeKey(d, code, 0, 30);
        } else if (what == "click") {
            int x = 0, y = 0;
            in >> x >> y;
            fakeMotion(d, 0, x, y, 0);
            fakeButton(d, 1, 1, 30);
            fakeButton(d, 1, 0, 60);
        }
        sync(d, 0);
    }
    closeDisplay(d);
}

// ---------------------------------------------------------------- the shots

struct DesktopShot {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // How many pixels of a field rectangle (reference pixels, y from the top) are close to a colour.
    int Near(int x0, int y0, int x1, int y1, int r, int g, int b) const {
        const float sx = static_cast<float>(w) / 540, sy = static_cast<float>(h) / 960;
        int n = 0;
        for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy); ++y)
            for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx); ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                n += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60;
            }
        return n;
    }
};

std::string SelfPath() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

// The game with `args` and the X input of `input` in one private X server of
// 1280 x 1024 with no window manager; its screenshot after `frames` frames.
DesktopShot RunGameWithXInput(const nf::test::TempDir& data, const std::string& args, int frames, const std::string& input) {
    DesktopShot shot;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        ADD_FAILURE() << "xvfb-run is needed";
        return shot;
    }
    const std::string png = (data / "shot.png").string();
    const std::string game = std::string("'") + NF_BINARY + "' --data-dir '" + data.path().string() + "' --frames " +
                             std::to_string(frames) + " --screenshot '" + png + "' " + args;
    const std::string injector = "NF_X_INPUT='" + input + "' '" + SelfPath() + "' --gtest_filter=InjectXInput.Run >/dev/null";
    // The game's exit status is the command's (the injector is waited for).
    const std::string cmd = nf::test::OwnXServer() + "sh -c \"" + injector + " & " + game +
                            " >/dev/null 2>&1; status=\\$?; wait; exit \\$status\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string error;
    EXPECT_TRUE(nf::ReadPng(png, shot.rgba, shot.w, shot.h, &error)) << error;
    return shot;
}

// The window sits centred in the X screen: a field point (y up) as an X screen point.
std::string At(int fieldX, int fieldY) {
    return std::to_string((1280 - 540) / 2 + fieldX) + " " + std::to_string((1024 - 960) / 2 + (960 - fieldY));
}

TEST(DesktopWindowShot, EscDuringARunShowsThePausedPanel) {
    nf::test::TempDir data;
    // The pointer rests over the window (keys go where it is without a window
    // manager), then Esc once the run has begun.
    DesktopShot s = RunGameWithXInput(data, "--windowed --play", 330, "window; wait 0.5; click " + At(20, 900) + "; wait 2.4; key ff1b");
    ASSERT_EQ(s.w, 540);
    EXPECT_GT(s.Near(150, 270, 390, 330, 0xff, 0xd2, 0x3f), 300) << "PAUSED in gold";
    EXPECT_GT(s.Near(120, 430, 420, 500, 0x2e, 0xcc, 0x71), 3000) << "the green CONTINUE";
    EXPECT_GT(s.Near(190, 740, 350, 780, 0x3a, 0x4f, 0x9a), 1000) << "the SETTINGS button below the card";
}

TEST(DesktopWindowShot, SettingsOnTheMenuOpensTheSettingsPanel) {
    nf::test::TempDir data;
    DesktopShot s = RunGameWithXInput(data, "--windowed", 240, "window; wait 1.5; click " + At(270, 42));
    ASSERT_EQ(s.w, 540);
    EXPECT_GT(s.Near(150, 180, 390, 240, 0xff, 0xd2, 0x3f), 300) << "SETTINGS in gold";
    EXPECT_GT(s.Near(90, 306, 450, 334, 0xff, 0xd2, 0x3f), 1000) << "the music slider's fill";
    EXPECT_GT(s.Near(100, 460, 440, 520, 0x3a, 0x4f, 0x9a), 3000) << "the sound button";
}

TEST(DesktopWindowShot, FullScreenWithoutAWindowManagerFillsTheScreenLetterboxed) {
    nf::test::TempDir data;
    std::ofstream(data / "prefs.json") << "{\"fullscreen\": 1}\n";
    DesktopShot s = RunGameWithXInput(data, "", 60, "wait 0");
    // The field is drawn at the screen's full height (1024 of 1024), not into a 960-pixel window.
    EXPECT_EQ(s.h, 1024);
    EXPECT_EQ(s.w, 576);
}

} // namespace
