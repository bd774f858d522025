// The scripted player shops before its runs: through the menu's upgrades
// button, the buy buttons and the close button, by its stated policy, the same
// way for the same seed.
#include "ShopSupport.h"

#include "game/core/AutoPlayer.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"

using namespace nf;

namespace {

struct AutoShopTest : test::ShopScene {
    std::vector<UpgradeType> bought;
    Subscription watch;
    // Runs the scripted player until its first run has started; the frame it started on.
    int PlayUntilTheRunStarts(AutoPlayer& player, int maxFrames = 3000) {
        watch = UpgradesPanel::OnUpgradeTrigger.Add([this](UpgradeType t) { bought.push_back(t); });
        for (int f = 0; f < maxFrames; ++f) {
            player.BeforeFrame();
            session->Frame();
            if (LevelController::instance()->gameStarted) return f;
        }
        return -1;
    }
    void TearDown() override {
        watch.Reset();
        test::ShopScene::TearDown();
    }
};

TEST_F(AutoShopTest, ItSavesForAWeaponWithinReachThenBuysTheCheapestUntilNothingIsAffordable) {
    // 39 coins: the weapon (40) is almost affordable, and a fire-rate level (10) would push it away.
    Launch({1, 0, false, 39});
    {
        AutoPlayer player(*session, true, true);
        ASSERT_GE(PlayUntilTheRunStarts(player), 0);
        EXPECT_TRUE(bought.empty());
        EXPECT_EQ(player.purchasesPressed(), 0);
        EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 39u);
    }
    // 15 coins: the weapon is far out of reach (less than half its price), so nothing is saved for it.
    Launch({1, 0, false, 15});
    bought.clear();
    {
        AutoPlayer player(*session, true, true);
        ASSERT_GE(PlayUntilTheRunStarts(player), 0);
        EXPECT_EQ(bought, std::vector<UpgradeType>({UpgradeType::basicShotInterval}));
        EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 5u);
    }
    // 75 coins: the weapon (40), then the cheapest each time: fire rate 10 and 11, then 12 beats the charge
    // time's 15 and leaves 2, which buys nothing.
    Launch({1, 0, false, 75});
    bought.clear();
    AutoPlayer player(*session, true, true);
    ASSERT_GE(PlayUntilTheRunStarts(player), 0);
    const std::vector<UpgradeType> expected{UpgradeType::unlock, UpgradeType::basicShotInterval,
                                            UpgradeType::basicShotInterval, UpgradeType::basicShotInterval};
    EXPECT_EQ(bought, expected);
    EXPECT_EQ(player.purchasesPressed(), 4) << "every purchase through a buy button";
    EXPECT_TRUE(UpgradesSaveFiles::instance()->unlock);
    EXPECT_EQ(UpgradesSaveFiles::instance()->level_Upgrade_BasicShotInterval, 3);
    EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 2u);
    EXPECT_FALSE(overlay().IsOpen()) << "closed before Play";
}

TEST_F(AutoShopTest, InTheBuyShipModeANewShipComesFirstAndTheSameSeedShopsTheSameWay) {
    auto shopOnce = [&](std::uint64_t seed) {
        Launch({1, 0, false, 400 + 150}, seed);
        InGameSettings::Instance()->buyShipMode = true;
        PanelMenu* menu = rt().FindObjectOfType<PanelMenu>();
        menu->OnShipSetListener(); // the badge as the menu shows it in this mode
        bought.clear();
        AutoPlayer player(*session, true, true);
        const int started = PlayUntilTheRunStarts(player);
        struct Outcome {
            int started;
            std::vector<UpgradeType> bought;
            std::uint64_t bank;
            int ship, fireRate;
            bool operator==(const Outcome&) const = default;
        };
        return Outcome{started, bought, Money::instance()->HowMuchMoneyDoIHave(),
                       UpgradesSaveFiles::instance()->level_Upgrade_Ship,
                       UpgradesSaveFiles::instance()->level_Upgrade_BasicShotInterval};
    };
    auto first = shopOnce(11);
    ASSERT_FALSE(first.bought.empty());
    EXPECT_EQ(first.bought.front(), UpgradeType::evolveShip) << "400 coins for the next ship before anything else";
    EXPECT_EQ(first.ship, 1);
    EXPECT_LT(first.bank, 150u) << "the rest goes on the new ship's own ladder";
    EXPECT_GT(first.fireRate, 0);
    EXPECT_EQ(first, shopOnce(11));
}

TEST_F(AutoShopTest, AShopThatOpensDuringARunIsServedAndClosed) {
    Launch({1, 0, true, 0});
    AutoPlayer player(*session, true, true);
    ASSERT_GE(PlayUntilTheRunStarts(player), 0);
    Money::instance()->AddMoneyToGeneral(20);
    overlay().OpenShopDuringGame();
    ASSERT_EQ(rt().time.timeScale, 0);
    for (int f = 0; f < 400 && overlay().IsOpen(); ++f) {
        player.BeforeFrame();
        session->Frame();
    }
    EXPECT_FALSE(overlay().IsOpen());
    EXPECT_EQ(rt().time.timeScale, InGameSettings::Instance()->defaultTimeScale);
    EXPECT_EQ(bought, std::vector<UpgradeType>({UpgradeType::basicShotInterval})) << "10 of the 20 coins; 11 is too dear";
    EXPECT_TRUE(LevelController::instance()->gameStarted);
}

} // namespace
