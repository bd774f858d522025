// What a player sees of the hoppers, the path waves and the menu's decoration
// enemies: the real binary in a real window (under a private X server), its
// screenshot checked by pixels.
#include <gtest/gtest.h>

#include "Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/render/Png.h"

namespace {

namespace fs = std::filesystem;

using nf::test::Shot;

bool Near(Shot::Px p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Runs the game in a window on `assets` and returns its screenshot.
Shot TakeShot(const fs::path& assets, const std::string& args) {
    nf::test::TempDir data;
    const std::string png = (data / "shot.png").string();
    std::string cmd = std::string("'") + NF_BINARY + "' --windowed --data-dir '" + data.path().string() +
                      "' --screenshot '" + png + "' " + args + " 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    setenv("NUMBERFALL_ASSETS", assets.c_str(), 1);
    const int status = std::system(cmd.c_str());
    unsetenv("NUMBERFALL_ASSETS");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Shot s;
    std::string error;
    EXPECT_TRUE(nf::ReadPng(png, s.rgba, s.w, s.h, &error)) << error;
    return s;
}

nlohmann::json Read(const fs::path& f) {
    std::ifstream in(f);
    return nlohmann::json::parse(in);
}
void Write(const fs::path& f, const nlohmann::json& j) { std::ofstream(f) << j.dump(1); }

// The shipped content, with world 1 stage 1 opening on a hopper wave and the
// stage template listing a snake of path enemies.
struct LooksShot : ::testing::Test {
    nf::test::TempDir dir;
    fs::path assets;
    void SetUp() override {
        assets = dir / "assets";
        fs::copy(fs::path(NF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
        nlohmann::json world = Read(assets / "scene/20_world.json");
        for (auto& o : world["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "WorldBuilder")
                    c["worldContainers"][1]["worldStages"][1]["waveConfigs"] = nlohmann::json::parse(
                        R"([{"spawnerType": "Movstop_01", "timeBeforeNextWave": 1}, {"spawnerType": "Simp_01", "timeBeforeNextWave": 1},
                            {"spawnerType": "Boss", "timeBeforeNextWave": 0}])");
        Write(assets / "scene/20_world.json", world);
        nlohmann::json stage = Read(assets / "templates/world.json");
        for (auto& t : stage["templates"])
            if (t["name"] == "Stage") t["components"][0]["stageWavesInstantiated"] = {"@PathWave_Snake"};
        Write(assets / "templates/world.json", stage);
    }
};

TEST_F(LooksShot, HoppersAndASnakeOfPathEnemiesComeDownInTheirOwnColours) {
    // 10 s into the run without firing: hoppers hop down, the snake winds below them.
    Shot s = TakeShot(assets, "--play --frames 700");
    ASSERT_EQ(s.w, 540);
    ASSERT_EQ(s.h, 960);
    const int lime = s.Count(0, 60, 540, 880, [](Shot::Px p) { return Near(p, 0x7c, 0xb3, 0x42, 24); });
    const int emerald = s.Count(0, 60, 540, 880, [](Shot::Px p) { return Near(p, 0x00, 0xa8, 0x6b, 24); });
    EXPECT_GT(lime, 2000) << "hoppers in flight (#7cb342)";
    EXPECT_GT(emerald, 1500) << "path enemies on their snake (#00a86b)";
    // Their numbers: white text with the body's colour a few pixels either side of it.
    auto body = [&](int x, int y) {
        if (x < 0 || x >= s.w) return false;
        Shot::Px p = s.at(x, y);
        return Near(p, 0x7c, 0xb3, 0x42, 24) || Near(p, 0x00, 0xa8, 0x6b, 24);
    };
    int numbers = 0;
    for (int y = 60; y < 880; ++y)
        for (int x = 0; x < 540; ++x) {
            Shot::Px p = s.at(x, y);
            if (p.r > 235 && p.g > 235 && p.b > 235 && body(x - 12, y) && body(x + 12, y)) ++numbers;
        }
    EXPECT_GT(numbers, 25) << "white numbers on hopper and path bodies";
}

TEST_F(LooksShot, TheMenuHasDecorationEnemiesDrawnFaintlyBehindIt) {
    Shot s = TakeShot(assets, "--frames 240");
    ASSERT_EQ(s.w, 540);
    // The lane hopper's magenta, under the menu's dim layer, in the strip right of the stage card.
    const int magenta = s.Count(470, 240, 540, 440, [](Shot::Px p) { return p.r > 40 && p.b > 45 && p.g < 30 && p.r < 120; });
    EXPECT_GT(magenta, 400);
    // Faint: nothing of them is as bright as an enemy in play.
    const int bright = s.Count(470, 240, 540, 440, [](Shot::Px p) { return Near(p, 0xb0, 0x17, 0x9a, 30); });
    EXPECT_EQ(bright, 0);
}

} // namespace
