// Upgrade values, prices and purchases on a small scene built in code: the
// settings, the catalogue with one fleet of three ships, the money, both
// upgrade save files, the player and the upgrades manager.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/Files.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Gives every weapon type the same simple numbers, so different results in the tests come from the
// type's own rules and not from its settings. A rocket and a boomerang both start from power 10,
// for example.
ShipChargedWeaponSettings Weapon(BulletType type) {
    ShipChargedWeaponSettings w;
    w.chargedWeaponBulletType = type;
    w.interval = 2;
    w.max_Level_Interval = 5;
    w.power = 10;
    w.max_Level_Power = 5;
    w.duration = 2;
    w.max_Level_Duration = 5;
    w.distance = 5;
    w.max_Level_Distance = 5;
    w.unlock_Price = 100;
    w.interval_Price = 20;
    w.power_Price = 50;
    w.autofire_Price = 200;
    w.duration_Price = 40;
    w.distance_Price = 30;
    return w;
}

struct UpgradesTest : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Runtime> rt;
    InGameSettings* settings = nullptr;
    Player* player = nullptr;
    UpgradesManager* manager = nullptr;
    UpgradesPanel* panel = nullptr;
    // Counts the ship announcements. The first frame accounts for one, so a single evolution
    // brings the count to two.
    int shipSets = 0;
    Subscription shipSetWatch;

    void SetUp() override {
        // Set before the keepers are created, so that their save files land in this test's own
        // temporary folder.
        DataFolder::Use(dir.path());
        rt = std::make_unique<Runtime>(1);
        rt->CreateObject("Loading")->AddComponent<Loading>();
        settings = rt->CreateObject("Settings")->AddComponent<InGameSettings>();

        // One fleet: a rocket ship, a boomerang ship, a black-hole ship.
        ShipFleet fleet;
        // The array index is the ship level: 0 a rocket, 1 a boomerang, 2 a black hole. Tests that
        // evolve rely on this order.
        const BulletType kinds[] = {BulletType::rocket, BulletType::boomerang, BulletType::blackHole};
        for (int i = 0; i < 3; ++i) {
            Ship* s = rt->CreateTemplate("Ship" + std::to_string(i))->AddComponent<Ship>();
            s->shipName = "Ship " + std::to_string(i);
            s->basicShotInitial_Interval = 0.5f;
            s->basicShotInitial_Power = 3.7f;
            s->basicShotInitial_Price = 10;
            s->multiplierPrice = 1;
            s->max_Level_Upgrade_basicShot = 10;
            s->chargedWeaponSettings = {Weapon(kinds[i])};
            fleet.shipsOfThisWorld.push_back(s);
        }
        GameObject* res = rt->CreateObject("Resources");
        InGameResources* catalogue = res->AddComponent<InGameResources>();
        catalogue->allGraphicThemes.resize(1);
        // The same fleet fills all three places, so the ships are the same whichever of them is
        // picked.
        catalogue->allGraphicThemes[0].shipsPrefabs = {fleet, fleet, fleet};

        GameObject* keepers = rt->CreateObject("Keepers");
        keepers->AddComponent<MoneySaveFile>();
        keepers->AddComponent<Money>();
        keepers->AddComponent<UpgradesSaveFiles>();
        keepers->AddComponent<UpgradesShipSaveFile>();

        panel = rt->CreateObject("UpgradesPanel")->AddComponent<UpgradesPanel>();
        GameObject* p = rt->CreateObject("Player");
        player = p->AddComponent<Player>();
        manager = rt->CreateObject("UpgradesManager")->AddComponent<UpgradesManager>();
        // The references are connected by hand in both directions, manager to player and panel,
        // and player to manager. This has to be complete before the first frame, in which the
        // player installs its ship.
        manager->player = player;
        manager->upgradesPanel = panel;
        manager->initialPriceLevel0Ship = 500;
        player->upgradesManager = manager;
        // Subscribed before the frame below, or the announcement of ship 0 would be missed and the
        // counts in the tests would be one lower.
        shipSetWatch = UpgradesManager::OnShipSet.Add([this] { ++shipSets; });
        rt->Frame(); // the player installs ship 0 and announces it
    }
    void TearDown() override {
        // The handler captures this fixture and the event belongs to the class, not to the
        // runtime, so the subscription must end before the fixture does.
        shipSetWatch.Reset();
        rt.reset();
    }

    UpgradesSaveFiles& levels() { return *UpgradesSaveFiles::instance(); }
    Money& money() { return *Money::instance(); }
    // Raises the purchase event directly and bypasses the shop's buttons, so the refusals tested
    // below come from the code that handles the event.
    void Press(UpgradeType type) { UpgradesPanel::OnUpgradeTrigger.Raise(type); }
};

TEST_F(UpgradesTest, TheFirstFramePushesTheShipsValuesIntoThePlayer) {
    ASSERT_NE(player->currentShip.get(), nullptr);
    EXPECT_EQ(manager->currentShip.get(), player->currentShip.get());
    EXPECT_EQ(shipSets, 1);
    EXPECT_FLOAT_EQ(player->basicShotInterval, 0.5f);
    EXPECT_FLOAT_EQ(player->rocketInterval, 2.0f);
    // The ship's power of 3.7 reaches the player as 3: the fraction is cut off, not rounded to 4.
    EXPECT_EQ(player->basicShotBulletPower, 3) << "truncated to a whole number";
    EXPECT_FLOAT_EQ(player->boomerangDistance, 5.0f);
    EXPECT_FLOAT_EQ(player->blackHoleDuration, 2.0f);
    EXPECT_FALSE(player->isRocketUnlocked);
    // Video mode replaces the ship's 3.7 with a fixed power of 1 as soon as the setting changes.
    settings->videoMode = true;
    EXPECT_EQ(manager->Get_BasicShotPower(), 1.0f);
}

TEST_F(UpgradesTest, WorkedValues) {
    // Each level multiplies the interval by 0.94. One level gives 0.5 × 0.94 = 0.47 and ten give
    // about 0.269.
    levels().level_Upgrade_BasicShotInterval = 1;
    EXPECT_FLOAT_EQ(manager->Get_BasicShotInterval(), 0.47f);
    levels().level_Upgrade_BasicShotInterval = 10;
    EXPECT_NEAR(manager->Get_BasicShotInterval(), 0.269, 5e-4);
    // An exact comparison: the power is computed in double precision, converted to float and then
    // multiplied as a float. A calculation that rounds at another step could differ in the last
    // digit.
    EXPECT_EQ(manager->Get_BasicShotInterval(), 0.5f * static_cast<float>(std::pow(0.94f, 10.0))) << "single precision";
    levels().level_Upgrade_Interval = 2;
    EXPECT_FLOAT_EQ(manager->Get_RocketInterval(), 2.0f * 0.94f * 0.94f);

    // One stored power level serves the three weapons differently. At level 3 the rocket gains 5 a
    // level (10 + 15 = 25), the boomerang 1 a level (10 + 3 = 13) and the black hole nothing.
    levels().level_Upgrade_Power = 3;
    EXPECT_EQ(manager->Get_RocketPower(), 25.0f);
    EXPECT_EQ(manager->Get_BoomerangPower(), 13.0f);
    EXPECT_EQ(manager->Get_BlackHolePower(), 10.0f) << "no upgrade";
    levels().level_Upgrade_Duration = 4;
    // Duration grows by 0.5 a level, 2 + 4 × 0.5 = 4. Distance grows by 1.75 a level, 5 + 2 × 1.75
    // = 8.5.
    EXPECT_EQ(manager->Get_BlackHoleDuration(), 4.0f);
    levels().level_Upgrade_Distance = 2;
    EXPECT_EQ(manager->Get_BoomerangDistance(), 8.5f);
}

TEST_F(UpgradesTest, PriceLaddersAndTheHundredfoldPerShip) {
    struct Ladder { int shipLevel; std::uint64_t basic[5]; };
    // The price grows by 1.125 a level and is cut to whole coins at the very end. For ship 1 the
    // hundredfold is applied before that cut, so its second price is 1125 and not 100 × 11 = 1100.
    const Ladder ladders[] = {{0, {10, 11, 12, 14, 16}}, {1, {1000, 1125, 1265, 1423, 1601}}};
    for (const Ladder& l : ladders) {
        levels().level_Upgrade_Ship = l.shipLevel;
        for (int level = 0; level < 5; ++level) {
            levels().level_Upgrade_BasicShotInterval = level;
            EXPECT_EQ(manager->Get_BasicShotInterval_NextUpgradePrice(), l.basic[level])
                << "ship " << l.shipLevel << " level " << level;
        }
    }
    levels().level_Upgrade_Ship = 0;
    // Power, duration and distance double with every level.
    for (int level = 0; level < 4; ++level) {
        // The three levels can share one assignment because each price depends on its own level.
        // The shifts double the base price: 50, 100, 200, 400 for power.
        levels().level_Upgrade_Power = levels().level_Upgrade_Duration = levels().level_Upgrade_Distance = level;
        EXPECT_EQ(manager->Get_Power_NextUpgradePrice(), 50u << level);
        EXPECT_EQ(manager->Get_Duration_NextUpgradePrice(), 40u << level);
        EXPECT_EQ(manager->Get_Distance_NextUpgradePrice(), 30u << level);
    }
    levels().level_Upgrade_Interval = 2;
    EXPECT_EQ(manager->Get_Interval_NextUpgradePrice(), 25u) << "20 × 1.135² = 25.76";
    EXPECT_EQ(manager->Get_UnlockPrice(UpgradeType::unlock), 100u);
    EXPECT_EQ(manager->Get_UnlockPrice(UpgradeType::unlockAutofire), 200u);
    // The interval level is 2 at this point, yet the answer is the base price 20 and not the 25 of
    // the next level. The unlock price ignores the level.
    EXPECT_EQ(manager->Get_UnlockPrice(UpgradeType::interval), 20u);
    // Types that have no unlock price give 0.
    for (UpgradeType t : {UpgradeType::evolveShip, UpgradeType::power, UpgradeType::basicShotInterval,
                          UpgradeType::duration, UpgradeType::distance})
        EXPECT_EQ(manager->Get_UnlockPrice(t), 0u);
    EXPECT_EQ(manager->Get_NewShip_NextUpgradePrice(), 500u);
    levels().level_Upgrade_Ship = 2;
    // Two ships up, the hundredfold applies twice: 500 × 100 × 100 = 5 000 000. The weapon's
    // unlock price follows the same rule, 100 × 10 000.
    EXPECT_EQ(manager->Get_NewShip_NextUpgradePrice(), 5000000u);
    EXPECT_EQ(manager->Get_UnlockPrice(UpgradeType::unlock), 1000000u);
}

TEST_F(UpgradesTest, FromShipLevelFiveTheMultiplierStopsGrowing) {
    levels().level_Upgrade_Ship = 4;
    std::uint64_t atFour = manager->Get_NewShip_NextUpgradePrice();
    // The exact product, 50 000 000 000, has no float of its own. Floats of this size lie 4096
    // apart, and the nearest one is 49 999 998 976.
    EXPECT_EQ(atFour, 49999998976u) << "500 × 100 000 000 in single precision";
    levels().level_Upgrade_Ship = 5;
    std::uint64_t atFive = manager->Get_NewShip_NextUpgradePrice();
    // A fifth hundredfold would be 10 000 000 000, but the multiplier stays at 2147483648, which
    // is 2 to the power of 31. Level 9 therefore costs the same as level 5.
    EXPECT_EQ(atFive, static_cast<std::uint64_t>(500.0f * 2147483648.0f));
    levels().level_Upgrade_Ship = 9;
    EXPECT_EQ(manager->Get_NewShip_NextUpgradePrice(), atFive);
    EXPECT_EQ(manager->Get_BasicShotInterval_NextUpgradePrice(), static_cast<std::uint64_t>(10.0f * 2147483648.0f));
    // Far up the doubling ladder a price no longer fits in a coin count: it stays at the largest one.
    levels().level_Upgrade_Power = 90;
    EXPECT_EQ(manager->Get_Power_NextUpgradePrice(), UINT64_MAX);
}

TEST_F(UpgradesTest, ALevelBoughtChargesItsPriceSavesAndPushesTheNewValue) {
    money().AddMoneyToGeneral(100);
    // The setup may already have drawn the panel, so the checks count from this value and not from
    // zero.
    int redraws = panel->redraws;
    Press(UpgradeType::basicShotInterval);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 90u);
    EXPECT_EQ(levels().level_Upgrade_BasicShotInterval, 1);
    EXPECT_FLOAT_EQ(player->basicShotInterval, 0.47f);
    EXPECT_EQ(UpgradesShipSaveFile::instance()->shipDatas.at(0)._level_Upgrade_BasicShotInterval, 1);
    // Redrawn by the manager, and by the panel itself on the bank's purchase event.
    EXPECT_EQ(panel->redraws, redraws + 2);

    // Costs 50 and leaves 40 coins. Both power values are pushed although ship 0 carries a rocket:
    // 10 + 5 for the rocket and 10 + 1 for the boomerang.
    Press(UpgradeType::power);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 40u);
    EXPECT_EQ(player->rocketBulletPower, 15.0f);
    EXPECT_EQ(player->boomerangPower, 11.0f);

    // Refused for money: nothing changes, but the panel is still redrawn.
    Press(UpgradeType::power);
    // The second power level costs 100 and the bank holds 40, so neither coins nor level may
    // change.
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 40u);
    EXPECT_EQ(levels().level_Upgrade_Power, 1);
    EXPECT_EQ(panel->redraws, redraws + 5) << "two purchases drawn twice each, the refusal once";

    // The level cap lets a level equal to the maximum be bought; above it the press does nothing at all.
    money().AddMoneyToGeneral(1000000);
    // The maximum is 5. At level 5 the press still buys and gives 6; at 6 it is refused, and
    // unlike a refusal for money it doesn't redraw the panel.
    levels().level_Upgrade_Interval = 5;
    Press(UpgradeType::interval);
    EXPECT_EQ(levels().level_Upgrade_Interval, 6);
    std::uint64_t before = money().HowMuchMoneyDoIHave();
    int redrawsBefore = panel->redraws;
    Press(UpgradeType::interval);
    EXPECT_EQ(levels().level_Upgrade_Interval, 6);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), before);
    EXPECT_EQ(panel->redraws, redrawsBefore);
    // A value outside the enumeration must fall through without a purchase or a redraw.
    Press(static_cast<UpgradeType>(42));
    EXPECT_EQ(panel->redraws, redrawsBefore) << "not an upgrade";
}

TEST_F(UpgradesTest, UnlocksAndWeaponSpecificUpgrades) {
    money().AddMoneyToGeneral(1000);
    Press(UpgradeType::unlock);
    EXPECT_TRUE(levels().unlock);
    // Buying the weapon saves the unlock but doesn't reach the player yet, whereas automatic fire
    // below is passed on immediately.
    EXPECT_FALSE(player->isRocketUnlocked) << "follows at the next ship set or run start";
    Press(UpgradeType::unlockAutofire);
    EXPECT_TRUE(levels().unlock_AutoRocket);
    EXPECT_TRUE(player->isRocketAutofireUnlocked);
    // 1000 - 100 for the weapon - 200 for automatic fire.
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 700u);

    // Ship 0 carries a rocket: distance and duration are bought and charged but push nothing.
    Press(UpgradeType::distance);
    Press(UpgradeType::duration);
    EXPECT_EQ(levels().level_Upgrade_Distance, 1);
    EXPECT_EQ(levels().level_Upgrade_Duration, 1);
    // The two levels cost 30 and 40 coins and are stored like others. The player's values stay at
    // 5 and 2, because the current ship's weapon uses neither.
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 630u);
    EXPECT_FLOAT_EQ(player->boomerangDistance, 5.0f);
    EXPECT_FLOAT_EQ(player->blackHoleDuration, 2.0f);
}

TEST_F(UpgradesTest, EvolvingStartsTheNextShipFromNothingAtAHundredTimesThePrice) {
    money().AddMoneyToGeneral(10000);
    Press(UpgradeType::basicShotInterval);
    Press(UpgradeType::unlock);
    // 10 000 less 10 for the fire rate and 100 for the weapon. Evolving then takes 500 and leaves
    // 9390.
    ASSERT_EQ(money().HowMuchMoneyDoIHave(), 9890u);
    Press(UpgradeType::evolveShip);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 9390u);
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
    // The level and the unlock bought for ship 0 don't carry over; they stay in that ship's own
    // entry, so the ship file's list now has two.
    EXPECT_EQ(levels().level_Upgrade_BasicShotInterval, 0);
    EXPECT_FALSE(levels().unlock);
    ASSERT_NE(player->currentShip.get(), nullptr);
    EXPECT_EQ(player->currentShip->shipName, "Ship 1");
    EXPECT_EQ(manager->currentShip.get(), player->currentShip.get());
    EXPECT_EQ(shipSets, 2);
    EXPECT_FALSE(player->isRocketUnlocked);
    EXPECT_EQ(manager->Get_BasicShotInterval_NextUpgradePrice(), 1000u);
    EXPECT_EQ(UpgradesShipSaveFile::instance()->shipDatas.size(), 2u);

    // Ship 1 carries a boomerang: a distance level is pushed at once.
    Press(UpgradeType::distance);
    EXPECT_FLOAT_EQ(player->boomerangDistance, 6.75f);
    // The hundredfold also applies to distance: 30 × 100 = 3000 coins, leaving 9390 - 3000 = 6390.
    // The player's distance becomes 5 + 1.75.
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 6390u);

    // Too poor for the next ship (50 000): nothing happens.
    Press(UpgradeType::evolveShip);
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
}

TEST_F(UpgradesTest, AFreeEvolutionChargesNothing) {
    settings->shipIsFreeNextWorld = true;
    ASSERT_EQ(money().HowMuchMoneyDoIHave(), 0u);
    Press(UpgradeType::evolveShip);
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
    // Switched off again so that the next evolution can't be free because of this setting:
    // UpdateNewShip must charge nothing by itself.
    settings->shipIsFreeNextWorld = false;

    // The reward's evolution after a won stage is free too.
    int redraws = panel->redraws;
    manager->UpdateNewShip();
    EXPECT_EQ(levels().level_Upgrade_Ship, 2);
    EXPECT_EQ(player->currentShip->shipName, "Ship 2");
    // Redrawn by the manager, and by the panel itself when the player changes ship.
    EXPECT_EQ(panel->redraws, redraws + 2);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 0u);
    // Ship 2 carries a black hole: a duration level is pushed at once.
    money().AddMoneyToGeneral(400000);
    Press(UpgradeType::duration);
    EXPECT_FLOAT_EQ(player->blackHoleDuration, 2.5f);
    EXPECT_EQ(money().HowMuchMoneyDoIHave(), 0u) << "40 × 10 000";
}

TEST(UpgradeMath, CoinConversion) {
    using namespace upgrade_math;
    // The fraction is dropped, so 15.99 coins become 15.
    EXPECT_EQ(ToCoins(15.99f), 15u);
    // A negative amount is cut towards zero to -3 and then wraps around as an unsigned number,
    // giving 2^64 - 3 and not 0.
    EXPECT_EQ(ToCoins(-3.5f), static_cast<std::uint64_t>(-3));
    // A value that isn't a number becomes 0 coins, and one too large for 64 bits becomes the
    // largest count. A plain cast would be undefined in both cases.
    EXPECT_EQ(ToCoins(std::nanf("")), 0u);
    EXPECT_EQ(ToCoins(1e30f), UINT64_MAX);
    // 10 × 1.125^3 = 14.24, cut to 14.
    EXPECT_EQ(Price(10, 1, 1.125f, 3, 1), 14u);
    // 3 × 1.5 = 4.5, doubled four times is 72, and the factor 100 makes it 7200.
    EXPECT_EQ(DoublingPrice(3, 1.5f, 4, 100), 7200u);
}

} // namespace
