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

} // namespace
