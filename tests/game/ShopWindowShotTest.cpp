// The shop in the real window: the scripted player opens it from the menu and
// the screenshot shows what a player must see.
#include "ShopSupport.h"

#include <cstdlib>
#include <sys/wait.h>

#include "platform/render/Png.h"

using namespace nf;

namespace {

struct Px {
    int r, g, b;
};

struct Shot {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // x from the left, y from the top.
    Px at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    template <class Test> int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

bool Near(Px p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(ShopWindowShot, TheMenusShopShowsTheShipThePricesWhatIsAffordableAndWhatIsLocked) {
    // The starter with 39 coins: a fire-rate level (10) is affordable, the weapon (40) is not, and the
    // weapon's own rows are locked. The scripted player opens the shop once the menu has faded in (2 s)
    // and looks at it for a second before it closes it, saving for the weapon.
    test::TempDir data;
    PlayerData progress;
    progress.currentWorld = 1;
    progress.currentStage = 1;
    test::WriteRecord(data / "save_02.dat", progress);
    MoneyDataInFile money;
    money.moneyGeneral = 39;
    test::WriteRecord(data / "money_data.dat", money);
    const std::string png = (data / "shop.png").string();
    std::string cmd = std::string("'") + NF_BINARY + "' --windowed --autoplay --frames 170 --data-dir '" +
                      data.path().string() + "' --screenshot '" + png + "' 2>&1";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = nf::test::OwnXServer() + cmd;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Shot s;
    std::string error;
    ASSERT_TRUE(ReadPng(png, s.rgba, s.w, s.h, &error)) << error;
    ASSERT_EQ(s.w, 540);
    ASSERT_EQ(s.h, 960);

    // The title in gold across the top.
    EXPECT_GT(s.Count(100, 10, 440, 80, [](Px p) { return Near(p, 0xff, 0xd2, 0x3f, 40); }), 2000) << "UPGRADES";
    // The ship in its own colour (#5ec8ff) on the ship card.
    EXPECT_GT(s.Count(60, 140, 260, 290, [](Px p) { return Near(p, 0x5e, 0xc8, 0xff, 50); }), 1500) << "the ship";
    // The first row's buy button blinks green: the fire rate is affordable.
    EXPECT_GT(s.Count(340, 300, 505, 375, [](Px p) { return p.g > p.r + 60 && p.g > p.b + 20; }), 5000);
    // The weapon's button (second row) and the locked rows' buttons are the dead grey-blue, not green.
    for (int top : {405, 510, 615}) {
        EXPECT_EQ(s.Count(340, top, 505, top + 70, [](Px p) { return p.g > p.r + 60 && p.g > p.b + 20; }), 0) << top;
        EXPECT_GT(s.Count(340, top, 505, top + 70, [](Px p) { return Near(p, 0x3a, 0x44, 0x70, 12); }), 3000) << top;
    }
    // The locks: light grey pixels in the middle of the two locked buttons, none on the weapon's.
    auto lock = [](Px p) { return Near(p, 0xc9, 0xd2, 0xf0, 30); };
    EXPECT_GT(s.Count(400, 525, 445, 570, lock), 150) << "the damage row's lock";
    EXPECT_GT(s.Count(400, 630, 445, 675, lock), 150) << "the autofire row's lock";
    EXPECT_LT(s.Count(400, 420, 445, 465, lock), 40) << "the weapon has a price, not a lock";
}

} // namespace
