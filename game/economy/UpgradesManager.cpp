/*
 * Turns design values and stored levels into weapon values and prices, and carries out purchases.
 * Two events drive it: the panel's asks for a purchase, and the player's reports a new ship, which
 * is remembered in currentShip before the values are pushed and OnShipSet is raised. The getters
 * hold no results; they read the level from UpgradesSaveFiles on each call, so a level has to be
 * raised before its value is pushed. A missing singleton, player or ship reads as level 0, zero
 * design values or a multiplier of 1, so the getters can be called before everything is set up.
 */
#include "game/economy/UpgradesManager.h"

#include <cmath>
#include <limits>

#include "game/core/InGameSettings.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradeLimits.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"

namespace nf {

namespace upgrade_math {

// Level 0 leaves the base as it is, since any ratio to the power 0 is 1. A base of 2 with ratio
// 0.94 at level 2 gives 2 × 0.8836, about 1.767, so the value keeps shrinking by smaller steps.
float Shrink(float base, float ratio, int level) {
    // The float constant raised to the level, rounded once to float.
    float factor = static_cast<float>(std::pow(static_cast<double>(ratio), static_cast<double>(level)));
    return base * factor;
}

// Casting a float that is outside the target type's range is undefined in C++, so each such range
// is handled before a cast is reached. 12.9 becomes 12, while -3.7 becomes -3 and then wraps to
// 2^64 - 3.
std::uint64_t ToCoins(float coins) {
    // Comparisons with NaN are false, so without this line a NaN would slip past both range tests
    // to the final cast.
    if (std::isnan(coins)) return 0;
    if (coins < 0) {
        // Only negative design values give this; they wrap as a signed number would.
        if (coins <= -9.2233720368547758e18f) return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(coins));
    }
    // The literal is 2^64, the first float that no longer fits; infinity is caught here too.
    if (coins >= 1.8446744073709552e19f) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(coins);
}

// Each multiplication rounds to float, so regrouping the factors could shift a price by some
// coins. With base 100, price factor 2, growth 1.125, level 2 and ship multiplier 1, the product
// is 200 × 1.265625 = 253.125, which gives 253 coins.
std::uint64_t Price(float base, float multiplierPrice, float growth, int level, int shipMultiplier) {
    float price = base * multiplierPrice;
    price = price * static_cast<float>(std::pow(static_cast<double>(growth), static_cast<double>(level)));
    price = price * static_cast<float>(shipMultiplier);
    return ToCoins(price);
}

// Base 50 with price factor 2 at level 3 and multiplier 1 costs 100 × 8 = 800. From level 128 on
// the power exceeds the float range and becomes infinity, so a positive price saturates in
// ToCoins, and a zero base gives NaN and thus 0.
std::uint64_t DoublingPrice(float base, float multiplierPrice, int level, int shipMultiplier) {
    float price = base * multiplierPrice;
    price = price * std::ldexp(1.0f, level); // the exact power of two
    price = price * static_cast<float>(shipMultiplier);
    return ToCoins(price);
}

} // namespace upgrade_math

using namespace upgrade_math;

namespace {

// A ship without charged-weapon settings is a data error; it reads as all zeros.
const ShipChargedWeaponSettings& FirstWeapon(const Ship* ship) {
    // Static, so that the reference handed out stays valid after the return. In the other case the
    // reference points into the ship's own settings and lasts only as long as they do.
    static const ShipChargedWeaponSettings none{};
    if (!ship || ship->chargedWeaponSettings.empty()) return none;
    return ship->chargedWeaponSettings.front();
}

// A field of a ship, 0 without a ship.
template <class T> T Of(const Ship* ship, T Ship::*field) { return ship ? ship->*field : T{}; }

// A level of the ship in use, 0 without the save-file keeper.
int Level(int UpgradesSaveFiles::*field) {
    // The member pointer selects the level, so the null test for the keeper is written once for
    // all getters.
    UpgradesSaveFiles* s = UpgradesSaveFiles::instance();
    return s ? s->*field : 0;
}
bool Flag(bool UpgradesSaveFiles::*field) {
    UpgradesSaveFiles* s = UpgradesSaveFiles::instance();
    return s && s->*field;
}

// Falls back to 1, the neutral factor, so that prices stay at their unscaled amount without
// settings.
int ShipMultiplier() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings ? settings->GetMultiplierLevel_CurrentShip() : 1;
}

bool VideoMode() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings && settings->videoMode;
}

} // namespace

void UpgradesManager::OnEnable() {
    Listen(UpgradesPanel::OnUpgradeTrigger, [this](UpgradeType type) { OnUpgradeTriggerListener(type); });
    Listen(Player::OnNewShipSet, [this](Ship* ship) { OnShipSetListener(ship); });
}

// Null if either the player or its ship is missing; Of and FirstWeapon turn that into zeros.
Ship* UpgradesManager::playerShip() const {
    Player* p = player.get();
    return p ? p->currentShip.get() : nullptr;
}

const ShipChargedWeaponSettings& UpgradesManager::playerWeapon() const { return FirstWeapon(playerShip()); }

// Uses the ship last reported through OnShipSetListener, whereas playerWeapon asks the player for
// its ship at the time of the call.
const ShipChargedWeaponSettings& UpgradesManager::currentWeapon() const { return FirstWeapon(currentShip.get()); }

// --- values ---

float UpgradesManager::Get_BasicShotInterval() const {
    // An initial interval of 0.5 gives 0.47 at level 1.
    return Shrink(Of(playerShip(), &Ship::basicShotInitial_Interval), kBasicShotIntervalRatio,
                  Level(&UpgradesSaveFiles::level_Upgrade_BasicShotInterval));
}

float UpgradesManager::Get_RocketInterval() const {
    return Shrink(playerWeapon().interval, kIntervalRatio, Level(&UpgradesSaveFiles::level_Upgrade_Interval));
}

float UpgradesManager::Get_BasicShotPower() const {
    // Video mode fixes the power at 1, whatever the ship's design value is.
    if (VideoMode()) return 1;
    return Of(playerShip(), &Ship::basicShotInitial_Power);
}

float UpgradesManager::Get_RocketPower() const {
    // Adds a flat 5 per level instead of a ratio: power 10 at level 3 gives 25.
    return playerWeapon().power + 5.0f * static_cast<float>(Level(&UpgradesSaveFiles::level_Upgrade_Power));
}

float UpgradesManager::Get_BoomerangPower() const {
    // Shares the rocket's power level but gains only 1 per level, so power 10 at level 3 gives 13.
    return playerWeapon().power + static_cast<float>(Level(&UpgradesSaveFiles::level_Upgrade_Power));
}

// No level enters here, so buying power levels does not change this value.
float UpgradesManager::Get_BlackHolePower() const { return playerWeapon().power; }

float UpgradesManager::Get_BlackHoleDuration() const {
    // A duration of 3 at level 4 gives 5.
    return playerWeapon().duration + 0.5f * static_cast<float>(Level(&UpgradesSaveFiles::level_Upgrade_Duration));
}

float UpgradesManager::Get_BoomerangDistance() const {
    // A distance of 4 at level 2 gives 7.5.
    return playerWeapon().distance + 1.75f * static_cast<float>(Level(&UpgradesSaveFiles::level_Upgrade_Distance));
}

// --- prices ---

std::uint64_t UpgradesManager::Get_BasicShotInterval_NextUpgradePrice() const {
    const Ship* s = currentShip.get();
    // The level passed is the one already owned, so the first upgrade, bought at level 0, costs
    // the base without any growth.
    return Price(Of(s, &Ship::basicShotInitial_Price), Of(s, &Ship::multiplierPrice), kBasicShotPriceGrowth,
                 Level(&UpgradesSaveFiles::level_Upgrade_BasicShotInterval), ShipMultiplier());
}

std::uint64_t UpgradesManager::Get_Interval_NextUpgradePrice() const {
    return Price(playerWeapon().interval_Price, Of(currentShip.get(), &Ship::multiplierPrice), kIntervalPriceGrowth,
                 Level(&UpgradesSaveFiles::level_Upgrade_Interval), ShipMultiplier());
}

std::uint64_t UpgradesManager::Get_Power_NextUpgradePrice() const {
    // Each level owned doubles the price of the next one; duration and distance below follow the
    // same rule with their own base and level.
    return DoublingPrice(currentWeapon().power_Price, Of(currentShip.get(), &Ship::multiplierPrice),
                         Level(&UpgradesSaveFiles::level_Upgrade_Power), ShipMultiplier());
}

std::uint64_t UpgradesManager::Get_Duration_NextUpgradePrice() const {
    return DoublingPrice(currentWeapon().duration_Price, Of(currentShip.get(), &Ship::multiplierPrice),
                         Level(&UpgradesSaveFiles::level_Upgrade_Duration), ShipMultiplier());
}

std::uint64_t UpgradesManager::Get_Distance_NextUpgradePrice() const {
    return DoublingPrice(currentWeapon().distance_Price, Of(currentShip.get(), &Ship::multiplierPrice),
                         Level(&UpgradesSaveFiles::level_Upgrade_Distance), ShipMultiplier());
}

std::uint64_t UpgradesManager::Get_NewShip_NextUpgradePrice() const {
    // No level growth and no ship price factor apply; only the ship multiplier scales the
    // manager's own starting price. 500 with a multiplier of 100 costs 50000.
    return ToCoins(initialPriceLevel0Ship * static_cast<float>(ShipMultiplier()));
}

// Multiplies in the same order as Price but has no growth factor, because an unlock has no level.
// Types without an unlock price cost 0.
std::uint64_t UpgradesManager::Get_UnlockPrice(UpgradeType upgradeType) const {
    float base;
    switch (upgradeType) {
    case UpgradeType::interval: base = playerWeapon().interval_Price; break;
    case UpgradeType::unlock: base = playerWeapon().unlock_Price; break;
    case UpgradeType::unlockAutofire: base = playerWeapon().autofire_Price; break;
    default: return 0;
    }
    float price = base * Of(currentShip.get(), &Ship::multiplierPrice);
    price = price * static_cast<float>(ShipMultiplier());
    return ToCoins(price);
}

// --- ship changes and pushes ---

void UpgradesManager::OnShipSetListener(Ship* _ship) {
    // Stored before the event is raised, so a listener that redraws prices gets the price factor
    // of the new ship.
    currentShip = _ship;
    SetAllPlayerUpgrades();
    OnShipSet.Raise();
}

// Recomputes everything it pushes, so it can be repeated at no cost to the stored levels. Rocket
// and boomerang power are not among these values; a power purchase writes them.
void UpgradesManager::SetAllPlayerUpgrades() {
    Player* p = player.get();
    if (!p) return;
    p->basicShotInterval = Get_BasicShotInterval();
    p->rocketInterval = Get_RocketInterval();
    // The player's field is an integer, so a fraction is dropped: 2.7 becomes 2.
    p->basicShotBulletPower = static_cast<std::int64_t>(Get_BasicShotPower());
    p->boomerangDistance = Get_BoomerangDistance();
    p->blackHoleDuration = Get_BlackHoleDuration();
    p->isRocketUnlocked = Flag(&UpgradesSaveFiles::unlock);
    p->isRocketAutofireUnlocked = Flag(&UpgradesSaveFiles::unlock_AutoRocket);
}

// --- purchases ---

void UpgradesManager::redrawPanel() {
    if (UpgradesPanel* panel = upgradesPanel.get()) panel->UpgradeAllUpgradesText();
}

// Each case with a level runs in one order: refuse a level above its cap, pay, raise the level,
// save, then push the value. With a cap of 10, level 10 can be bought up to 11 and level 11 is
// refused. A refusal by the cap returns without a redraw, while a failed payment still reaches the
// redraw at the end.
void UpgradesManager::OnUpgradeTriggerListener(UpgradeType type) {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    if (!levels) return;
    const Ship* s = playerShip();
    const ShipChargedWeaponSettings& w = playerWeapon();
    Player* p = player.get();

    // A level equal to its cap can still be bought; the panel stops offering it earlier.
    auto above = [](int level, int cap) { return level > cap; };
    // Gives false without a Money instance as well as on a refused payment, and the callers change
    // nothing unless it is true.
    auto buy = [](std::uint64_t price) {
        Money* money = Money::instance();
        return money && money->BuyStuff(price);
    };

    switch (type) {
    case UpgradeType::basicShotInterval:
        if (above(levels->level_Upgrade_BasicShotInterval, Of(s, &Ship::max_Level_Upgrade_basicShot))) return;
        // The price is worked out while the old level is still in place; raising the level first
        // would charge for the step after.
        if (buy(Get_BasicShotInterval_NextUpgradePrice())) {
            levels->level_Upgrade_BasicShotInterval = NextLevel(levels->level_Upgrade_BasicShotInterval);
            levels->SaveCurrentShip("basicShotInterval");
            // Has to follow the raise, because the getter reads the stored level again.
            if (p) p->basicShotInterval = Get_BasicShotInterval();
        }
        break;
    case UpgradeType::interval:
        if (above(levels->level_Upgrade_Interval, w.max_Level_Interval)) return;
        if (buy(Get_Interval_NextUpgradePrice())) {
            levels->level_Upgrade_Interval = NextLevel(levels->level_Upgrade_Interval);
            levels->SaveCurrentShip("interval");
            if (p) p->rocketInterval = Get_RocketInterval();
        }
        break;
    case UpgradeType::evolveShip: {
        InGameSettings* settings = InGameSettings::Instance();
        bool free = settings && settings->shipIsFreeNextWorld;
        // The short circuit keeps a free evolution from touching the money at all.
        if (free || buy(Get_NewShip_NextUpgradePrice())) {
            // The keeper moves on to the next ship before the player is told to set one, the same
            // order as in UpdateNewShip.
            levels->UnlockNextShip();
            if (p) p->SetANewShip();
        }
        break;
    }
    case UpgradeType::power:
        if (above(levels->level_Upgrade_Power, w.max_Level_Power)) return;
        if (buy(Get_Power_NextUpgradePrice())) {
            levels->level_Upgrade_Power = NextLevel(levels->level_Upgrade_Power);
            levels->SaveCurrentShip("power");
            if (p) {
                // Both powers come from the same level, so both are written whichever weapon the
                // ship carries.
                p->rocketBulletPower = Get_RocketPower();
                p->boomerangPower = Get_BoomerangPower();
            }
        }
        break;
    case UpgradeType::unlock:
        // The player's flag follows at the next ship set or run start.
        if (buy(Get_UnlockPrice(UpgradeType::unlock))) levels->UnlockRocket();
        break;
    case UpgradeType::unlockAutofire:
        // Unlike the rocket unlock above, this one reaches the player's flag at once.
        if (buy(Get_UnlockPrice(UpgradeType::unlockAutofire))) {
            levels->UnlockAutoFireRocket();
            if (p) p->isRocketAutofireUnlocked = true;
        }
        break;
    case UpgradeType::duration:
        if (above(levels->level_Upgrade_Duration, w.max_Level_Duration)) return;
        if (buy(Get_Duration_NextUpgradePrice())) {
            levels->level_Upgrade_Duration = NextLevel(levels->level_Upgrade_Duration);
            levels->SaveCurrentShip("duration");
            // The level is raised and saved for any ship, but only one whose first weapon is a
            // black hole gets the new duration pushed.
            if (p && w.chargedWeaponBulletType == BulletType::blackHole) p->blackHoleDuration = Get_BlackHoleDuration();
        }
        break;
    case UpgradeType::distance:
        if (above(levels->level_Upgrade_Distance, w.max_Level_Distance)) return;
        if (buy(Get_Distance_NextUpgradePrice())) {
            levels->level_Upgrade_Distance = NextLevel(levels->level_Upgrade_Distance);
            levels->SaveCurrentShip("distance");
            if (p && w.chargedWeaponBulletType == BulletType::boomerang) p->boomerangDistance = Get_BoomerangDistance();
        }
        break;
    default:
        return; // not an upgrade
    }
    redrawPanel();
}

// Evolves without asking for a price. The keeper and the player are tested separately, so a
// missing player does not stop the ship level from advancing.
void UpgradesManager::UpdateNewShip() {
    if (UpgradesSaveFiles* levels = UpgradesSaveFiles::instance()) levels->UnlockNextShip();
    if (Player* p = player.get()) p->SetANewShip();
    redrawPanel();
}

} // namespace nf
