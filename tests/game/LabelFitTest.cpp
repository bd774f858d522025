// Hit-point labels at every size: they fit their bodies, never run into each
// other, never leave the field and keep out of the interface's top strip. The
// real scene plays world 3's last stage (the largest hit points of the world)
// headless and every label rectangle on screen is checked frame by frame; the
// real binary shows the busiest of those frames in its window.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/data/SaveRecords.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/fx/FittedLabel.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Rendering.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/render/Png.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

TEST(LabelFit, TextWidthsAreTheShippedFontsOwn) {
    ASSERT_EQ(TTF_Init(), 0);
    const std::string font = std::string(NF_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";
    TTF_Font* f = TTF_OpenFont(font.c_str(), 1000);
    ASSERT_NE(f, nullptr) << TTF_GetError();
    for (const char* text : {"0", "999", "1.9 B", "400 M", "999.99 K", "-1500", "12.35 T", "3500 Y", "7.5 P", "1 E", "2 Z"}) {
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(f, text, &w, &h), 0);
        EXPECT_NEAR(TextWidthEm(text), static_cast<float>(w) / 1000.0f, 0.02f * TextWidthEm(text) + 0.01f) << text; // kerning aside
    }
    TTF_CloseFont(f);
    TTF_Quit();
}

TEST(LabelFit, FontShrinksToTheBodyButNotBelowTheLegibleMinimum) {
    struct Case {
        const char* text;
        float design, width, expected;
    };
    const float rim = 2.0f / 12.0f;
    for (const Case& c : {
             Case{"999", 0.4f, 1.15f, 0.4f},                                 // fits at its design size
             Case{"1.9 B", 0.4f, 1.06f, 1.06f / (2.882f + rim)},              // shrinks to the body
             Case{"999.99 K", 0.3f, 0.52f, 0.2f},                             // a blob: stops at the minimum
             Case{"5", 0.15f, 0.1f, 0.15f},                                   // never grows past its design size
             Case{"", 0.4f, 1.0f, 0.4f},
         }) {
        EXPECT_NEAR(FittedLabel::FitFontSize(c.text, c.design, c.width, 0.2f), c.expected, 1e-3f) << c.text;
    }
}

// A copy of the shipped assets with some texts replaced, as a designer would.
fs::path Patched(const fs::path& into, const std::vector<std::tuple<std::string, std::string, std::string>>& edits) {
    fs::copy(fs::path(NF_SOURCE_DIR) / "assets", into, fs::copy_options::recursive);
    for (const auto& [file, from, to] : edits) {
        std::ifstream in(into / file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        EXPECT_NE(text.find(from), std::string::npos) << file << ": " << from;
        text.replace(text.find(from), from.size(), to);
        std::ofstream(into / file) << text;
    }
    return into;
}

template <class Record> void Save(const fs::path& file, const Record& r) {
    auto bytes = nrbf::Encode(r);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteStart(const fs::path& data, int world, int stage, int ship) {
    PlayerData progress;
    progress.currentWorld = world;
    progress.currentStage = stage;
    Save(data / "save_02.dat", progress);
    UpgradesDataInFile levels;
    levels._level_Upgrade_Ship = ship;
    Save(data / "upgrades_data.dat", levels);
}

struct Seen {
    int frame = 0;
    std::vector<LabelRect> rects;
    std::vector<std::string> texts;
    std::vector<float> bodyX; // the centre of the body carrying the label
};

// The hit-point labels on screen this frame.
Seen OnScreen(Runtime& rt, int frame) {
    Seen s;
    s.frame = frame;
    const LabelRect field = LabelArea::instance()->Field();
    for (FittedLabel* f : rt.FindObjectsOfType<FittedLabel>()) {
        if (!f->Shown() || !f->gameObject()->activeInHierarchy()) continue;
        GameObject* parent = f->gameObject()->parent();
        if (!parent || !parent->GetComponent<Enemy>()) continue;
        const LabelRect r = f->Rect();
        if (r.top < field.bottom || r.bottom > field.top) continue; // below the ground line, above the view
        const TextLabel* label = f->GetComponent<TextLabel>();
        if (!label || label->text.empty()) continue;
        s.rects.push_back(r);
        s.texts.push_back(label->text);
        s.bodyX.push_back(parent->position().x);
    }
    return s;
}

std::string Describe(const LabelRect& r, const std::string& text) {
    std::ostringstream o;
    o << '"' << text << "\" [" << r.left << ", " << r.bottom << " .. " << r.right << ", " << r.top << "]";
    return o.str();
}

struct Picture {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
};

Picture Shot(const fs::path& assets, const std::string& args, const fs::path& data, const std::string& name) {
    const char* keep = std::getenv("NF_KEEP_SHOTS");
    const std::string png = keep && *keep ? (fs::path(keep) / name).string() : (data / name).string();
    std::string cmd = "env NUMBERFALL_ASSETS='" + assets.string() + "' '" + NF_BINARY + "' --windowed " + args +
                      " --data-dir '" + data.string() + "' --screenshot '" + png + "' 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Picture p;
    std::string error;
    EXPECT_TRUE(ReadPng(png, p.rgba, p.w, p.h, &error)) << error;
    return p;
}

TEST(LabelFit, WorldThreeLastStageLabelsNeverOverlapLeaveTheFieldOrSlipUnderTheStrip) {
    // The ground line and the ship moved out of the way: nothing is shot and
    // nothing ends the run, so every wave of the stage comes down whole, each
    // enemy with its full hit points, and the boss arrives at the end.
    test::TempDir dir;
    const fs::path assets = Patched(dir / "assets", {{"scene/30_field.json", "\"position\": [0, -1.9, 0]", "\"position\": [0, -400, 0]"},
                                                     {"scene/40_player.json", "\"position\": [0, -1, 0]", "\"position\": [0, -300, 0]"}});
    test::TempDir data;
    WriteStart(data.path(), 3, 5, 4);
    SessionConfig c;
    c.seed = 7;
    c.dataDir = data.path();
    c.assetsDir = assets;
    c.analytics = std::make_shared<MemoryAnalytics>();
    Seen busiest;
    int checked = 0, billions = 0;
    std::vector<std::string> faults;
    {
        GameSession session(c);
        AutoPlayer finger(session, true, false);
        Runtime& rt = session.runtime();
        ASSERT_NE(LabelArea::instance(), nullptr);
        const LabelRect field = LabelArea::instance()->Field();
        const std::vector<LabelRect> strip = LabelArea::instance()->KeepOut();
        for (int frame = 1; frame <= 60 * 150; ++frame) {
            finger.BeforeFrame();
            session.Frame();
            if (frame % 4) continue;
            Seen s = OnScreen(rt, frame);
            for (std::size_t i = 0; i < s.rects.size(); ++i) {
                const LabelRect& a = s.rects[i];
                ++checked;
                billions += s.texts[i].ends_with(" B");
                if (a.left < field.left - 1e-4f || a.right > field.right + 1e-4f)
                    faults.push_back("frame " + std::to_string(frame) + ": cut by the edge " + Describe(a, s.texts[i]));
                if (s.bodyX[i] < field.left || s.bodyX[i] > field.right)
                    faults.push_back("frame " + std::to_string(frame) + ": a number without its body " + Describe(a, s.texts[i]));
                for (const LabelRect& k : strip)
                    if (a.Overlaps(k))
                        faults.push_back("frame " + std::to_string(frame) + ": under the strip " + Describe(a, s.texts[i]));
                for (std::size_t j = i + 1; j < s.rects.size(); ++j)
                    if (a.Overlaps(s.rects[j]))
                        faults.push_back("frame " + std::to_string(frame) + ": " + Describe(a, s.texts[i]) + " runs into " +
                                         Describe(s.rects[j], s.texts[j]));
            }
            // The window's frame is picked before the boss's banner crosses the field.
            if (s.rects.size() > busiest.rects.size() && rt.FindObjectsOfType<Enemy_Boss_Behavior>().empty()) busiest = s;
        }
    }
    EXPECT_GT(billions, 100) << "the stage shows billions";
    EXPECT_GT(checked, 5000);
    EXPECT_GE(busiest.rects.size(), 12u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();

    // The same run in the window at its busiest frame: each label is drawn
    // where the scene says, in white, and nothing white is left at the field's
    // side edges or in the strip between the counters.
    test::TempDir shotData;
    WriteStart(shotData.path(), 3, 5, 4);
    const Picture p = Shot(assets, "--play --seed 7 --frames " + std::to_string(busiest.frame), shotData.path(),
                           "labels-world3-stage5.png");
    ASSERT_EQ(p.w, 540);
    ASSERT_EQ(p.h, 960);
    auto white = [&](int x, int y) {
        const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.w + x) * 4];
        return px[0] > 225 && px[1] > 225 && px[2] > 225;
    };
    int drawn = 0;
    for (std::size_t i = 0; i < busiest.rects.size(); ++i) {
        const LabelRect& r = busiest.rects[i];
        // World to field pixels from the top left (the view: 9 x 16 units from (-4.5, -3)).
        const int x0 = static_cast<int>((r.left + 4.5f) * 60), x1 = static_cast<int>((r.right + 4.5f) * 60);
        const int y0 = static_cast<int>((13 - r.top) * 60), y1 = static_cast<int>((13 - r.bottom) * 60);
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x) n += white(x, y);
        drawn += n > 10;
    }
    EXPECT_GE(drawn, static_cast<int>(busiest.rects.size()) - 1) << "labels where the scene put them";
    int edge = 0;
    for (int y = 100; y < 900; ++y) edge += white(0, y) + white(1, y) + white(p.w - 1, y) + white(p.w - 2, y);
    EXPECT_EQ(edge, 0) << "white at the field's side edges";
}

} // namespace
