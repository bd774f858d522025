// The bonus enemy and falling coins in the real window: what a player sees.
// A headless run of the same seed finds the moment, the binary shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/economy/Coin.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "platform/engine/Rendering.h"
#include "platform/render/Png.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

struct Picture {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Pixels within `radius` of (x, y) (from the top left) that pass `test`.
    int Count(int x, int y, int radius, const std::function<bool(int, int, int)>& test) const {
        int n = 0;
        for (int j = std::max(0, y - radius); j < std::min(h, y + radius); ++j)
            for (int i = std::max(0, x - radius); i < std::min(w, x + radius); ++i) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(j) * w + i) * 4];
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
};

bool Gold(int r, int g, int b) { return r > 200 && g > 110 && g < 245 && b < 150 && r - b > 100; }

// A copy of the game's data with some settings switched, as a designer would.
fs::path PatchedAssets(const fs::path& into, const std::vector<std::pair<std::string, std::string>>& settings) {
    fs::copy(fs::path(NF_SOURCE_DIR) / "assets", into, fs::copy_options::recursive);
    fs::path core = into / "scene" / "10_core.json";
    std::ifstream in(core);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    for (auto& [from, to] : settings) {
        EXPECT_NE(text.find(from), std::string::npos) << from;
        text = std::regex_replace(text, std::regex(from), to);
    }
    std::ofstream(core) << text;
    return into;
}

// Plays `seed` headless with the scripted player until `wanted` finds what it
// looks for; returns the frame (0 if never) and the world point to look at.
int FindMoment(std::uint64_t seed, const fs::path& assets, const std::function<bool(Runtime&, Vec3&)>& wanted,
               Vec3& where, int maxFrames) {
    test::TempDir data;
    SessionConfig c;
    c.seed = seed;
    c.dataDir = data.path();
    c.assetsDir = assets;
    c.analytics = std::make_shared<MemoryAnalytics>();
    GameSession session(c);
    AutoPlayer finger(session, true, true);
    Runtime& rt = session.runtime();
    int frames = 0;
    while (frames < maxFrames) {
        finger.BeforeFrame();
        session.Frame();
        ++frames;
        if (wanted(rt, where)) return frames;
    }
    return 0;
}

Picture Screenshot(std::uint64_t seed, int frames, const fs::path& assets, const fs::path& keepAs) {
    test::TempDir data;
    std::string png = keepAs.empty() ? (data / "shot.png").string() : keepAs.string();
    std::string cmd = "env NUMBERFALL_ASSETS='" + assets.string() + "' '" + NF_BINARY + "' --windowed --autoplay --seed " +
                      std::to_string(seed) + " --frames " + std::to_string(frames) + " --data-dir '" +
                      data.path().string() + "' --screenshot '" + png + "' 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Picture p;
    std::string error;
    EXPECT_TRUE(ReadPng(png, p.rgba, p.w, p.h, &error)) << error;
    return p;
}

// Where a world point lands in the screenshot (from the top left).
std::pair<int, int> Pixel(Vec3 world, const Picture& p) {
    // The view: 9 units wide centred on x 0, y from -3 to 13 (the camera at y 5, size 8).
    const float x = (world.x + 4.5f) / 9.0f * static_cast<float>(p.w);
    const float y = (13.0f - world.y) / 16.0f * static_cast<float>(p.h);
    return {static_cast<int>(x), static_cast<int>(y)};
}

fs::path KeepFolder() {
    const char* keep = std::getenv("NF_KEEP_SHOTS");
    return keep && *keep ? fs::path(keep) : fs::path();
}

// The first of a few seeds whose play shows what `wanted` looks for within
// `maxFrames`; the binary then plays that seed to that frame in its window.
struct Moment {
    std::uint64_t seed = 0;
    int frame = 0;
    Vec3 where;
};
Moment Search(const fs::path& assets, int maxFrames, const std::function<bool(Runtime&, Vec3&)>& wanted) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Moment m;
        m.seed = seed;
        m.frame = FindMoment(seed, assets, wanted, m.where, maxFrames);
        if (m.frame > 0) return m;
    }
    return {};
}

TEST(BonusShot, AGoldBonusEnemyCrossesTheField) {
    // Play starts at the third wave, the first that may bring a bonus enemy.
    test::TempDir copy;
    const fs::path assets = PatchedAssets(copy / "assets", {{"\"cheatStartWave\": false", "\"cheatStartWave\": true"},
                                                           {"\"cheatStartWaveIndex\": 0", "\"cheatStartWaveIndex\": 2"}});
    // Inside the view, halo and all, and not yet shot down (the ship shoots it
    // down soon after it enters: it has few hit points).
    Moment m = Search(assets, 60 * 12, [](Runtime& rt, Vec3& where) {
        for (Enemy_MoneyBonus* b : rt.FindObjectsOfType<Enemy_MoneyBonus>()) {
            Vec3 p = b->gameObject()->position();
            if (std::abs(p.x) < 4.0f && p.y > 1 && p.y < 11) {
                where = p;
                return true;
            }
        }
        return false;
    });
    ASSERT_GT(m.frame, 0) << "no bonus enemy in view";
    const fs::path keep = KeepFolder();
    Picture shot = Screenshot(m.seed, m.frame, assets, keep.empty() ? fs::path() : keep / "bonus.png");
    ASSERT_EQ(shot.w, 540);
    auto [x, y] = Pixel(m.where, shot);
    EXPECT_GT(shot.Count(x, y, 35, Gold), 600) << "the gold star at " << x << ", " << y << " (seed " << m.seed
                                                << ", frame " << m.frame << ")";
}

TEST(BonusShot, CoinsFallWhenTheShipCollectsThem) {
    test::TempDir copy;
    const fs::path assets = PatchedAssets(copy / "assets", {{"\"coinsAreCollected\": false", "\"coinsAreCollected\": true"}});
    // Several coins on their way down.
    Moment m = Search(assets, 60 * 12, [](Runtime& rt, Vec3& where) {
        int falling = 0;
        where.y = 100;
        for (Coin* c : rt.FindObjectsOfType<Coin>()) {
            Vec3 p = c->gameObject()->position();
            if (std::abs(p.x) < 4 && p.y > 1 && p.y < 11) {
                ++falling;
                if (p.y < where.y) where = p; // the lowest, clear of the counters at the top
            }
        }
        return falling >= 3;
    });
    ASSERT_GT(m.frame, 0) << "no coins falling";
    const fs::path keep = KeepFolder();
    Picture shot = Screenshot(m.seed, m.frame, assets, keep.empty() ? fs::path() : keep / "coins.png");
    ASSERT_EQ(shot.w, 540);
    auto [x, y] = Pixel(m.where, shot);
    EXPECT_GT(shot.Count(x, y, 16, Gold), 60) << "a coin at " << x << ", " << y << " (seed " << m.seed << ", frame "
                                               << m.frame << ")";
}

} // namespace
