// The real binary in a real window (under a virtual X server when there is no
// display): the frames a player sees, checked by their pixels.
#include <gtest/gtest.h>

#include "Screenshot.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TestSupport.h"
#include "game/data/SaveRecords.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/render/Png.h"

#include <fstream>

namespace {

using nf::test::Shot;

// Starts the game in a window and returns its screenshot; `stage` > 0 starts
// from that stage of world 1 (a progress file written beforehand).
Shot TakeShot(const std::string& args, int stage = 0) {
    nf::test::TempDir data;
    if (stage > 0) {
        nf::PlayerData progress;
        progress.currentWorld = 1;
        progress.currentStage = stage;
        auto bytes = nf::nrbf::Encode(progress);
        std::ofstream(data / "save_02.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string png = (data / "shot.png").string();
    std::string cmd = std::string("'") + NF_BINARY + "' --windowed --data-dir '" + data.path().string() + "' --screenshot '" +
                      png + "' " + args + " 2>&1";
    // A private X server: on a shared one another test's full-screen window
    // could cover ours, and covered pixels of a GL window read back undefined.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
        cmd = nf::test::OwnXServer() + cmd;
    } else {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            ADD_FAILURE() << "no display and no xvfb-run: install xvfb";
            return {};
        }
    }
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Shot s;
    std::string error;
    EXPECT_TRUE(nf::ReadPng(png, s.rgba, s.w, s.h, &error)) << error;
    return s;
}

TEST(WindowShot, TheMenuShowsTheBackgroundThePlayButtonAndItsLabel) {
    // Frame 200: the fade from black (2 s) has gone.
    Shot s = TakeShot("--frames 200");
    ASSERT_EQ(s.w, 540);
    ASSERT_EQ(s.h, 960);
    Shot::Px corner = s.at(4, 4);
    // The camera's background colour #0b1020.
    EXPECT_NEAR(corner.r, 0x0b, 14);
    EXPECT_NEAR(corner.g, 0x10, 14);
    EXPECT_NEAR(corner.b, 0x20, 14);
    // The Play button: green, around the lower middle of the field, with light letters.
    int green = s.Count(90, 520, 450, 690, [](Shot::Px p) { return p.g > p.r + 40 && p.g > p.b + 30; });
    EXPECT_GT(green, 20000) << "the green Play button";
    int letters = s.Count(90, 520, 450, 690, [](Shot::Px p) { return p.r > 140 && p.g > 140 && p.b > 140; });
    EXPECT_GT(letters, 1500) << "the label's pixels";
}

TEST(WindowShot, ARunShowsTheShipItsShotsAndEnemies) {
    // Stage 3 with the starting ship: the rows take long enough to shoot down that
    // they are on screen with their numbers.
    Shot s = TakeShot("--autoplay --seed 3 --frames 330", 3);
    ASSERT_EQ(s.w, 540);
    auto isShot = [](Shot::Px p) { return p.r > 230 && p.g > 200 && p.r - p.b >= 20; };
    // The ship near the bottom: a bright, blue-dominant silhouette.
    int ship = s.Count(0, 760, 540, 900, [](Shot::Px p) { return p.b > 150 && p.b > p.r + 40; });
    EXPECT_GT(ship, 300) << "the ship";
    int shots = s.Count(0, 100, 540, 760, isShot);
    EXPECT_GT(shots, 60) << "the shots";
    // Enemies: saturated colour in the upper field, apart from the shots' colour.
    int enemies = s.Count(0, 90, 540, 700, [&](Shot::Px p) {
        int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
        return hi > 120 && hi - lo > 60 && !isShot(p);
    });
    EXPECT_GT(enemies, 1500) << "the enemies";
    // Their numbers: light label pixels amid the enemies.
    int labels = s.Count(0, 90, 540, 700, [](Shot::Px p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    EXPECT_GT(labels, 100) << "the hit-point labels";
}

} // namespace
