// The shop on the game's own scene and content: the rows each ship's charged
// weapon brings, every state a row can show, purchases pressed through the
// interface and read back from the save files, the buy-ship mode's ship
// switches, and the menu's badge.
#include "ShopSupport.h"

#include <cmath>
#include <set>

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"

using namespace nf;
using test::Start;

namespace {

using T = UpgradeType;

// Adds shortcuts to the shop scene. The tests pass Launch the world, the ship, whether the charged
// weapon is already bought, and the coins in the bank.
struct UpgradesPanelTest : test::ShopScene {
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    UpgradesSaveFiles& levels() { return *UpgradesSaveFiles::instance(); }
    // Reads the saved money file and not the running Money object, so a matching value proves that
    // the purchase reached the disk.
    std::uint64_t BankOnDisk() { return test::ReadRecord<MoneyDataInFile>(data / "money_data.dat").moneyGeneral; }
    // Collects the types of the visible rows into a set, so comparisons don't depend on the order
    // of the rows in the panel.
    std::set<T> ShownRows() {
        std::set<T> out;
        for (auto& r : panel().AllUpgrades)
            if (Shown(*r)) out.insert(r->upgradetype);
        return out;
    }
    bool Badge() { return Find("/Canvas/Menu/UpgradesEntry/Pastille")->activeSelf(); }
};

// One weapon with the rows expected before and after it is bought. In each case the two sets
// differ in one place: the unlock row gives way to the interval row.
struct WeaponCase {
    const char* name;
    int world, ship;
    std::set<T> rowsLocked, rowsUnlocked;
    const char* unlockTitle;
    const char* chargeTitle;
    const char* autofireTitle;
    T ownRow; // the weapon's own upgrade row, if any (basicShotInterval: none)
    const char* ownTitle;
};

// The boomerang has two rows of its own, power and distance. Its ownRow names distance, so power
// is covered by the row sets alone.
const WeaponCase kWeapons[] = {
    {"rocket", 1, 0, {T::basicShotInterval, T::unlock, T::power, T::unlockAutofire},
     {T::basicShotInterval, T::interval, T::power, T::unlockAutofire}, "PIERCER", "PIERCER\nCHARGE\nTIME",
     "PIERCER\nAUTOFIRE", T::power, "PIERCER\nDAMAGE\n"},
    {"black hole", 2, 0, {T::basicShotInterval, T::unlock, T::duration, T::unlockAutofire},
     {T::basicShotInterval, T::interval, T::duration, T::unlockAutofire}, "CYCLONE", "CYCLONE\nCHARGE\nTIME",
     "CYCLONE\nAUTOFIRE", T::duration, "CYCLONE\nDURATION"},
    {"boomerang", 2, 2, {T::basicShotInterval, T::unlock, T::power, T::distance, T::unlockAutofire},
     {T::basicShotInterval, T::interval, T::power, T::distance, T::unlockAutofire}, "VECTORANG",
     "VECTORANG\nCHARGE\nTIME", "VECTORANG\nAUTOFIRE", T::distance, "VECTORANG\nDISTANCE"},
    {"homing missile", 1, 3, {T::basicShotInterval, T::unlock, T::unlockAutofire},
     {T::basicShotInterval, T::interval, T::unlockAutofire}, "MISSILE", "MISSILE\nCHARGE\nTIME", "MISSILE\nAUTOFIRE",
     T::basicShotInterval, "BASIC\nFIRE\nRATE"},
};

TEST_F(UpgradesPanelTest, EachChargedWeaponBringsItsOwnRowsLockedThenOffered) {
    for (const WeaponCase& w : kWeapons) {
        SCOPED_TRACE(w.name);
        // The bank is far above the prices involved, so a button that can't be pressed is dead
        // because of the lock and not for want of coins.
        Launch({w.world, w.ship, false, 1000000000});
        OpenFromMenu();
        ASSERT_TRUE(overlay().IsOpen());
        EXPECT_EQ(ShownRows(), w.rowsLocked);
        EXPECT_EQ(Title(Row(T::basicShotInterval)), "BASIC\nFIRE\nRATE");
        EXPECT_EQ(Title(Row(T::unlock)), w.unlockTitle);
        EXPECT_EQ(Title(Row(T::unlockAutofire)), w.autofireTitle);
        // Locked: a lock on a dead button, no price, no coin, no level or value.
        for (T locked : {T::unlockAutofire, w.ownRow}) {
            // A weapon without its own row names the basic fire rate here, and that row is on
            // offer from the start, so the lock checks would fail on it.
            if (locked == T::basicShotInterval) continue;
            const Upgrade& row = Row(locked);
            EXPECT_TRUE(Locked(row)) << EnumName(locked);
            EXPECT_FALSE(Buyable(row));
            EXPECT_FALSE(Blinking(row));
            EXPECT_FALSE(CoinShown(row));
            EXPECT_EQ(Price(row), "");
            EXPECT_EQ(Level(row), "");
            EXPECT_EQ(Value(row), "");
            EXPECT_FALSE(row.icanBuyThisUpgrade);
        }
        if (w.ownRow != T::basicShotInterval) {
            EXPECT_EQ(Title(Row(w.ownRow)), w.ownTitle);
        }

        // Buying the weapon: its row goes, the others offer their first level.
        TapBuy(T::unlock);
        EXPECT_TRUE(levels().unlock);
        EXPECT_EQ(ShownRows(), w.rowsUnlocked);
        EXPECT_EQ(Title(Row(T::interval)), w.chargeTitle);
        // No exception is needed this time: for a weapon without its own row, the basic fire rate
        // named in ownRow must be on offer as well.
        for (T offered : {T::interval, T::unlockAutofire, w.ownRow}) {
            const Upgrade& row = Row(offered);
            EXPECT_FALSE(Locked(row)) << EnumName(offered);
            EXPECT_TRUE(Buyable(row)) << EnumName(offered);
            EXPECT_TRUE(Blinking(row));
            EXPECT_TRUE(CoinShown(row)) << "the coin comes back with the price";
            EXPECT_NE(Price(row), "");
        }
        // The label shows the stored level plus one, so an upgrade nobody has bought reads "lv.
        // 1". Automatic fire is bought once and shows no level.
        EXPECT_EQ(Level(Row(T::interval)), "lv. 1");
        EXPECT_EQ(Level(Row(T::unlockAutofire)), "");
        // Ends this scene before the loop launches the next weapon's world and ship.
        Quit();
    }
}

TEST_F(UpgradesPanelTest, RowsShowLevelsValuesWithUnitsAndTheirMaximum) {
    Launch({1, 0, true, 0});
    OpenFromMenu();
    // The starter: fire every 0.12 s, a rocket charging in 2.5 s with 12 damage.
    EXPECT_EQ(Level(Row(T::basicShotInterval)), "lv. 1");
    // The row turns the interval into a rate: 1 / 0.12 = 8.33 shots per second. The charge time
    // below stays a duration in seconds.
    EXPECT_EQ(Value(Row(T::basicShotInterval)), "8.33 /sec.");
    EXPECT_EQ(Value(Row(T::interval)), "2.50 sec.");
    EXPECT_EQ(Value(Row(T::power)), "12.0");
    EXPECT_EQ(Price(Row(T::basicShotInterval)), "10");
    EXPECT_EQ(Price(Row(T::unlockAutofire)), "300");

    // Shots per second from the interval in use.
    player().currentShip->basicShotInitial_Interval = 0.25f;
    levels().level_Upgrade_Power = 3;
    panel().UpgradeAllUpgradesText();
    EXPECT_EQ(Value(Row(T::basicShotInterval)), "4.00 /sec.");
    EXPECT_EQ(Level(Row(T::power)), "lv. 4");
    EXPECT_EQ(Value(Row(T::power)), "27.0") << "12 + 5 a level";
    EXPECT_EQ(Price(Row(T::power)), "160") << "20 doubled three times";

    // A cap of 15: levels 1 to 14 are bought, the fifteenth shows MAX without a button.
    levels().level_Upgrade_BasicShotInterval = 13;
    panel().UpgradeAllUpgradesText();
    EXPECT_EQ(Level(Row(T::basicShotInterval)), "lv. 14");
    EXPECT_TRUE(ButtonShown(Row(T::basicShotInterval)));
    levels().level_Upgrade_BasicShotInterval = 14;
    panel().UpgradeAllUpgradesText();
    EXPECT_EQ(Level(Row(T::basicShotInterval)), "MAX");
    EXPECT_FALSE(ButtonShown(Row(T::basicShotInterval)));
    // The value stays visible at the maximum. The interval is 0.25 × 0.94^14, about 0.105 s, which
    // gives roughly 9.51 shots per second.
    EXPECT_EQ(Value(Row(T::basicShotInterval)), Upgrade::Fixed(1.0f / (0.25f * std::pow(0.94f, 14.0f)), 2) + " /sec.");

    // Automatic fire bought: the row is gone.
    levels().unlock_AutoRocket = true;
    panel().UpgradeAllUpgradesText();
    EXPECT_FALSE(Shown(Row(T::unlockAutofire)));
}

TEST_F(UpgradesPanelTest, APurchaseThroughTheButtonChargesTheBankRaisesTheLevelAndIsSaved) {
    Launch({1, 0, false, 10}); // exactly the first fire-rate level
    OpenFromMenu();
    const Upgrade& fireRate = Row(T::basicShotInterval);
    EXPECT_TRUE(Buyable(fireRate)) << "a bank of exactly the price buys";
    EXPECT_TRUE(Blinking(fireRate));
    EXPECT_FALSE(Buyable(Row(T::unlock))) << "40 coins";
    EXPECT_FALSE(Blinking(Row(T::unlock)));

    TapBuy(T::basicShotInterval);
    // One press has to show up everywhere: in the running bank, the money file, the level in
    // memory, the player's interval (0.12 × 0.94 = 0.1128 s) and both upgrade files.
    EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 0u);
    EXPECT_EQ(BankOnDisk(), 0u);
    EXPECT_EQ(levels().level_Upgrade_BasicShotInterval, 1);
    EXPECT_FLOAT_EQ(player().basicShotInterval, 0.12f * 0.94f);
    EXPECT_EQ(test::ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat")._level_Upgrade_BasicShotInterval, 1);
    // at(0) throws on an empty list, so a missing entry makes the test fail instead of reading
    // invalid memory.
    EXPECT_EQ(test::ReadRecord<UpgradesShipInFile>(data / "upgrades_Ship_data.dat").shipDatas.at(0)._level_Upgrade_BasicShotInterval,
              1);
    // The row moved on to the next level, which the bank no longer covers.
    EXPECT_EQ(Level(fireRate), "lv. 2");
    // The second level costs 10 × 1.125 = 11.25, cut down to 11 whole coins.
    EXPECT_EQ(Price(fireRate), "11");
    EXPECT_FALSE(Buyable(fireRate));
    EXPECT_FALSE(Blinking(fireRate));
    EXPECT_FALSE(panel().CanIBuyAnUpgrade());

    // One coin short: the press finds a dead button and nothing changes.
    Money::instance()->AddMoneyToGeneral(10);
    panel().UpgradeAllUpgradesText();
    EXPECT_FALSE(Buyable(fireRate));
    EXPECT_FALSE(Blinking(fireRate));
    TapBuy(T::basicShotInterval);
    EXPECT_EQ(BankOnDisk(), 10u);
    EXPECT_EQ(levels().level_Upgrade_BasicShotInterval, 1);
}

TEST_F(UpgradesPanelTest, TheMenuBadgeFollowsWhatTheShopOffersAfterClosing) {
    Launch({1, 0, false, 21}); // two fire-rate levels: 10 and 11
    // The badge and the flashing are already on before the shop has been opened, because 21 coins
    // cover the first level at 10.
    EXPECT_TRUE(Badge());
    EXPECT_TRUE(Find("/Canvas/Menu/UpgradesEntry/Face")->GetComponent<ImageColorFlasher>()->isFlashing);
    OpenFromMenu();
    TapBuy(T::basicShotInterval);
    Close();
    EXPECT_FALSE(overlay().IsOpen());
    // After the first purchase 21 - 10 = 11 coins remain, exactly the next price. A bank equal to
    // the price counts as enough here too.
    EXPECT_TRUE(Badge()) << "11 coins left, the next level costs 11";
    OpenFromMenu();
    TapBuy(T::basicShotInterval);
    Close();
    // The second purchase empties the bank, so closing the shop must turn off both the badge and
    // the flashing of the entry.
    EXPECT_FALSE(Badge());
    EXPECT_FALSE(Find("/Canvas/Menu/UpgradesEntry/Face")->GetComponent<ImageColorFlasher>()->isFlashing);
    EXPECT_EQ(rt().time.timeScale, InGameSettings::Instance()->defaultTimeScale);
    // The menu's Play button is reachable again.
    Tap(Find("/Canvas/Menu/PlayButton"));
    EXPECT_TRUE(LevelController::instance()->gameStarted);
}

TEST_F(UpgradesPanelTest, BuyingShipsAndSwitchingBackBetweenThem) {
    // The bank holds exactly the two evolutions bought below, 400 for the second ship and 40 000
    // for the third.
    Launch({1, 0, false, 400 + 40000});
    OpenFromMenu();
    // Ships come with won stages: no evolve row, no switches.
    EXPECT_FALSE(Shown(Row(T::evolveShip)));
    EXPECT_FALSE(Find("/Shop/Panel/ShipCard/Minus")->activeSelf());
    EXPECT_FALSE(Find("/Shop/Panel/ShipCard/Plus")->activeSelf());

    // The mode is switched on with the shop already open, so the evolve row appears through the
    // refresh and not through opening the panel.
    InGameSettings::Instance()->buyShipMode = true;
    panel().UpgradeAllUpgradesText();
    const Upgrade& evolve = Row(T::evolveShip);
    ASSERT_TRUE(Shown(evolve));
    // Titles count ships from one while stored levels and sprite names count from zero: with level
    // 0 the row offers "SHIP 2", whose picture is "ship_1".
    EXPECT_EQ(Title(evolve), "UNLOCK\nSHIP 2");
    EXPECT_EQ(Price(evolve), "400");
    EXPECT_TRUE(evolve.iconUpgrade->gameObject()->activeSelf()) << "the next ship's picture";
    EXPECT_EQ(evolve.iconUpgrade->sprite, "ship_1");
    EXPECT_FALSE(evolve.currentUpgradeText->gameObject()->activeSelf());

    TapBuy(T::evolveShip);
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
    EXPECT_EQ(Title(Row(T::evolveShip)), "UNLOCK\nSHIP 3");
    EXPECT_EQ(Price(Row(T::evolveShip)), "40 K") << "a hundred times the price";
    TapBuy(T::evolveShip);
    ASSERT_EQ(levels().level_Upgrade_Ship, 2);
    EXPECT_EQ(Find("/Shop/Panel/ShipCard/ShipNumber")->GetComponent<UIText>()->text, "SHIP 3");
    EXPECT_EQ(Find("/Shop/Panel/ShipCard/ShipName")->GetComponent<UIText>()->text, "Harrier");
    // The bonus is shortened like a price, 10 000 becoming "10 K". The first ship shows "x 1"
    // further down.
    EXPECT_EQ(Find("/Shop/Panel/ShipCard/DamageBonus")->GetComponent<UIText>()->text, "x 10 K");
    // On the highest ship reached there is a way back but none forward. The middle ship shows both
    // switches and the first ship just Plus.
    EXPECT_TRUE(Find("/Shop/Panel/ShipCard/Minus")->activeSelf());
    EXPECT_FALSE(Find("/Shop/Panel/ShipCard/Plus")->activeSelf());

    Tap(Find("/Shop/Panel/ShipCard/Minus"));
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
    EXPECT_TRUE(Find("/Shop/Panel/ShipCard/Minus")->activeSelf());
    EXPECT_TRUE(Find("/Shop/Panel/ShipCard/Plus")->activeSelf());
    Tap(Find("/Shop/Panel/ShipCard/Minus"));
    EXPECT_EQ(levels().level_Upgrade_Ship, 0);
    EXPECT_EQ(player().currentShip->shipName, "Sparrow");
    EXPECT_FALSE(Find("/Shop/Panel/ShipCard/Minus")->activeSelf());
    EXPECT_TRUE(Find("/Shop/Panel/ShipCard/Plus")->activeSelf());
    EXPECT_EQ(Find("/Shop/Panel/ShipCard/DamageBonus")->GetComponent<UIText>()->text, "x 1");
    EXPECT_EQ(Find("/Shop/Panel/ShipCard/ShipImage")->GetComponent<Image>()->sprite, "ship_0");
    // On ship 0 the next ship is already owned, so the row that would sell it again is hidden and
    // Plus leads there instead.
    EXPECT_FALSE(Shown(Row(T::evolveShip))) << "ship 2 was reached already";
    Tap(Find("/Shop/Panel/ShipCard/Plus"));
    EXPECT_EQ(levels().level_Upgrade_Ship, 1);
}

TEST_F(UpgradesPanelTest, SwitchingToAShipWithAnotherWeaponShowsItsRowsAgain) {
    // World 2: black holes at ships 1 and 2, boomerangs at 3 and 4.
    Launch({2, 0, true, 0});
    // The mode makes the Minus and Plus switches available, and this test needs them to move
    // between ships without buying.
    InGameSettings::Instance()->buyShipMode = true;
    UpgradesShipSaveFile& ships = *UpgradesShipSaveFile::instance();
    // Ships 2 and 3 reached before (entries by position), the third with its weapon bought.
    ShipData reached;
    reached._level_Upgrade_Ship = 1;
    ships.shipDatas.push_back(reached);
    // push_back stored a copy, so the same variable can be changed for the next ship without
    // touching the first entry. That one keeps its weapon locked.
    reached._level_Upgrade_Ship = 2;
    reached._unlock = true;
    ships.shipDatas.push_back(reached);
    OpenFromMenu();
    EXPECT_TRUE(Shown(Row(T::duration)));
    EXPECT_FALSE(Shown(Row(T::distance)));
    // Each press moves one ship, so two are needed to go from the black hole on ship 0 to the
    // boomerang on ship 2.
    Tap(Find("/Shop/Panel/ShipCard/Plus"));
    Tap(Find("/Shop/Panel/ShipCard/Plus"));
    ASSERT_EQ(levels().level_Upgrade_Ship, 2);
    // Rows of the previous weapon have to go as well as new ones appear: duration leaves while
    // distance and power arrive.
    EXPECT_FALSE(Shown(Row(T::duration)));
    EXPECT_TRUE(Shown(Row(T::distance)));
    EXPECT_TRUE(Shown(Row(T::power)));
    Tap(Find("/Shop/Panel/ShipCard/Minus"));
    Tap(Find("/Shop/Panel/ShipCard/Minus"));
    ASSERT_EQ(levels().level_Upgrade_Ship, 0);
    EXPECT_TRUE(Shown(Row(T::duration))) << "the black hole's own row is back";
    EXPECT_FALSE(Shown(Row(T::power)));
}

TEST_F(UpgradesPanelTest, TheUnlockHandlerTakesCoinsOnlyForWhatItSells) {
    // Exactly the price of automatic fire in this world, so the one valid sale below brings the
    // bank to zero and a wrong charge before it would be noticed.
    Launch({1, 0, true, 300});
    OpenFromMenu();
    // The handlers are called directly by name, without a button that could block the press, so
    // the refusal has to come from the handler itself.
    panel().OnPressUnlockUpgrade("interval");
    EXPECT_EQ(BankOnDisk(), 300u) << "the charge time has no unlock of its own to sell";
    EXPECT_TRUE(Row(T::interval).upgradeIsUnlocked);
    // A name that matches no upgrade is ignored and costs nothing.
    panel().OnPressUpgrade("notAnUpgrade");
    EXPECT_EQ(BankOnDisk(), 300u);
    panel().OnPressUnlockUpgrade("unlockAutofire");
    EXPECT_EQ(BankOnDisk(), 0u);
    EXPECT_TRUE(levels().unlock_AutoRocket);
    // Automatic fire reaches the player at once, with no ship change or new run in between.
    EXPECT_TRUE(player().isRocketAutofireUnlocked);
    EXPECT_FALSE(Shown(Row(T::unlockAutofire)));
}

} // namespace
