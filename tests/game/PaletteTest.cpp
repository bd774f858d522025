// What hurts never shares a hue with the player's ship: every colour of every
// enemy template, every boss tint and every ship of every fleet, read from the
// shipped data files; and the stage-5 boss over its stage's ship in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sys/wait.h>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/data/SaveRecords.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/player/Player.h"
#include "platform/engine/Analytics.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/render/Png.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Hue {
    std::string where, hex;
    float degrees = 0;
};

// Hue in degrees, or a negative number for greys and whites (no hue to share).
float HueOf(const std::string& hex) {
    auto byte = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
    const float r = byte(0), g = byte(1), b = byte(2);
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    const float l = (hi + lo) / 2;
    const float s = d == 0 ? 0 : d / (1 - std::fabs(2 * l - 1));
    if (s < 0.25f || d < 0.08f) return -1;
    float h = hi == r ? std::fmod((g - b) / d, 6.0f) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

float Apart(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

void Collect(const json& o, const std::string& where, std::vector<Hue>& out) {
    for (const json& c : o.value("components", json::array()))
        if (c.value("type", "") == "SpriteRenderer" && c.contains("color")) {
            const std::string hex = c["color"];
            if (float h = HueOf(hex); h >= 0) out.push_back({where + "/" + o.value("name", ""), hex, h});
        }
    for (const json& child : o.value("children", json::array())) Collect(child, where + "/" + o.value("name", ""), out);
}

TEST(Palette, NoEnemyNorBossComesNearTheHueOfAnyShip) {
    std::vector<Hue> hurting, ships;
    for (const auto& entry : fs::directory_iterator(fs::path(NF_SOURCE_DIR) / "assets/templates")) {
        std::ifstream in(entry.path());
        const json doc = json::parse(in);
        for (const json& t : doc.value("templates", json::array())) {
            const std::string name = entry.path().filename().string() + ":" + t.value("name", "");
            if (t.value("tag", "") == "Enemy") Collect(t, name, hurting);
            for (const json& c : t.value("components", json::array())) {
                if (c.value("type", "") == "EnemyBossChooser") {
                    const auto& tints = c["colorBoss"];
                    for (std::size_t i = 1; i < tints.size(); ++i) // entry 0 is never played
                        if (float h = HueOf(tints[i]); h >= 0)
                            hurting.push_back({name + " stage " + std::to_string(i), tints[i], h});
                }
                if (c.value("type", "") == "Ship")
                    if (float h = HueOf(c["colorShipSprite"]); h >= 0) ships.push_back({name, c["colorShipSprite"], h});
            }
        }
    }
    ASSERT_EQ(ships.size(), 15u) << "three fleets of five";
    ASSERT_GE(hurting.size(), 15u);
    // 25 degrees: the step between the game's neighbouring named hues (sky and
    // azure, orange and amber), what the eye still tells apart at a glance.
    for (const Hue& s : ships)
        for (const Hue& e : hurting)
            EXPECT_GE(Apart(s.degrees, e.degrees), 25.0f) << e.where << " " << e.hex << " against the ship " << s.where << " "
                                                          << s.hex;
}

template <class Record> void Save(const fs::path& file, const Record& r) {
    auto bytes = nf::nrbf::Encode(r);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// World 1's last stage with its own ship (the fleet's fifth) and a well-upgraded
// gun, so the scripted player lives to see the boss come down.
void WriteStageFive(const fs::path& data) {
    nf::PlayerData progress;
    progress.currentWorld = 1;
    progress.currentStage = 5;
    Save(data / "save_02.dat", progress);
    nf::UpgradesDataInFile levels;
    levels._level_Upgrade_Ship = 4;
    levels._level_Upgrade_BasicShotInterval = 12;
    Save(data / "upgrades_data.dat", levels);
}

TEST(Palette, TheStageFiveBossOverItsShipInTheWindow) {
    // Headless first, to find a frame with the boss on screen above the living ship.
    nf::test::TempDir data;
    WriteStageFive(data.path());
    nf::SessionConfig c;
    c.seed = 3;
    c.dataDir = data.path();
    c.analytics = std::make_shared<nf::MemoryAnalytics>();
    int frame = 0;
    nf::Vec3 boss, ship;
    {
        nf::GameSession session(c);
        nf::AutoPlayer finger(session, true, true);
        nf::Runtime& rt = session.runtime();
        for (int f = 1; f <= 60 * 200 && !frame; ++f) {
            finger.BeforeFrame();
            session.Frame();
            auto bosses = rt.FindObjectsOfType<nf::Enemy_Boss_Behavior>();
            nf::Player* player = rt.FindObjectOfType<nf::Player>();
            if (bosses.empty() || !player || !nf::LevelController::instance() || !nf::LevelController::instance()->gameStarted) continue;
            boss = bosses.front()->gameObject()->position();
            ship = player->gameObject()->position();
            if (boss.y < 11 && std::fabs(boss.x - ship.x) < 1.5f) frame = f;
        }
    }
    ASSERT_GT(frame, 0) << "the boss never came over the ship";

    nf::test::TempDir shotData;
    WriteStageFive(shotData.path());
    const char* keep = std::getenv("NF_KEEP_SHOTS");
    const std::string png = keep && *keep ? (fs::path(keep) / "boss-stage5.png").string() : (shotData / "boss.png").string();
    std::string cmd = std::string("'") + NF_BINARY + "' --windowed --autoplay --seed 3 --frames " + std::to_string(frame) +
                      " --data-dir '" + shotData.path().string() + "' --screenshot '" + png + "' 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(nf::ReadPng(png, rgba, w, h, &error)) << error;
    // Pixels near a world point whose hue is within 15 degrees of `hue` (bright, saturated ones only).
    auto count = [&](nf::Vec3 at, float radius, float hue) {
        const int cx = static_cast<int>((at.x + 4.5f) * 60), cy = static_cast<int>((13 - at.y) * 60), r = static_cast<int>(radius * 60);
        int n = 0;
        for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                char hex[8];
                std::snprintf(hex, sizeof hex, "#%02x%02x%02x", p[0], p[1], p[2]);
                const float hh = HueOf(hex);
                n += hh >= 0 && std::max({p[0], p[1], p[2]}) > 150 && Apart(hh, hue) < 15;
            }
        return n;
    };
    const float pink = HueOf("#ec407a"), fleet = HueOf("#3fd8ff");
    EXPECT_GT(count(boss, 1.2f, pink), 800) << "the pink boss";
    EXPECT_GT(count(ship, 0.5f, fleet), 150) << "the ship in its sky blue";
    EXPECT_LT(count(ship, 0.5f, pink), 20) << "nothing of the boss's pink on the ship";
}

} // namespace
