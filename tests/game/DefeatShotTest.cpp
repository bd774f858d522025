// The real binary in a window: a run left alone loses when the first enemy
// reaches the ground line, and the frame shows the defeat with its cause: the
// red "Try again" banner (nothing was earned, so no reward panel) with the
// line "An enemy reached the ground" under it, before the replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TestSupport.h"
#include "platform/render/Png.h"

namespace {

struct Px {
    int r, g, b;
};

TEST(DefeatShot, ALostRunShowsTryAgainAndItsCause) {
    nf::test::TempDir data;
    const std::string png = (data / "shot.png").string();
    // Play pressed and no finger down: nothing is fired, the first wave lands
    // between frames 620 and 640, and the banner stays two seconds.
    std::string cmd = std::string("'") + NF_BINARY + "' --windowed --play --frames 720 --data-dir '" +
                      data.path().string() + "' --screenshot '" + png + "' 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    else if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no xvfb-run";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(nf::ReadPng(png, rgba, w, h, &error)) << error;
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    // y from the top, in field pixels.
    auto count = [&](int y0, int y1, const std::function<bool(Px)>& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                n += test(Px{p[0], p[1], p[2]}) ? 1 : 0;
            }
        return n;
    };
    // "Try again" in red across the middle of the field (the banner's title at 566 from the bottom).
    const int red = count(350, 440, [](Px p) { return p.r > 200 && p.g < 140 && p.b < 140; });
    EXPECT_GT(red, 6000) << "the red Try again";
    // The cause line under it, pale blue-white letters (490 from the bottom).
    const int cause = count(450, 490, [](Px p) { return p.r > 170 && p.g > 170 && p.b > 200; });
    EXPECT_GT(cause, 1500) << "the line saying an enemy reached the ground";
    // No gold anywhere near: the gold is the victory's.
    const int gold = count(300, 560, [](Px p) { return p.r > 220 && p.g > 180 && p.b < 100; });
    EXPECT_LT(gold, 50) << "no gold glow";
}

} // namespace
