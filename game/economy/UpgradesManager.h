// The economy's calculator: from the current ship's design values and the
// levels kept by UpgradesSaveFiles it computes every upgraded value the
// weapons use and the price of the next level of every upgrade, carries out
// purchases, evolves the ship and pushes the values into the player.
//
// All arithmetic is single precision, as the prices have always been: growth
// factors are float constants, powers are float powers of the level, a price
// is the product taken left to right (base × ship price factor × growth × ship
// multiplier) truncated to whole coins.
#pragma once

#include <cstdint>

#include "game/data/Enums.h"
#include "game/player/UpgradeValues.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Player;
class Ship;
class UpgradesPanel;
struct ShipChargedWeaponSettings;

// The formulas on their own, for the getters below and for balancing.
namespace upgrade_math {
inline constexpr float kBasicShotIntervalRatio = 0.94f; // fire interval × this per level
inline constexpr float kIntervalRatio = 0.94f;          // charge time × this per level
inline constexpr float kBasicShotPriceGrowth = 1.125f;
inline constexpr float kIntervalPriceGrowth = 1.135f;

// base × ratio^level, in float.
float Shrink(float base, float ratio, int level);
// base × multiplierPrice × growth^level × shipMultiplier, left to right in float, truncated.
std::uint64_t Price(float base, float multiplierPrice, float growth, int level, int shipMultiplier);
// The same with the exact power of two as growth.
std::uint64_t DoublingPrice(float base, float multiplierPrice, int level, int shipMultiplier);
// A float number of coins as whole coins: truncated toward zero, a negative
// product converted as a signed number, saturated at the largest count and 0 for NaN.
std::uint64_t ToCoins(float coins);
} // namespace upgrade_math

class UpgradesManager : public Behaviour<UpgradesManager, UpgradeValues> {
public:
    Ref<Player> player;
    float initialPriceLevel0Ship = 0;
    Ref<UpgradesPanel> upgradesPanel;
    static inline GameEvent<> OnShipSet;
    Ref<Ship> currentShip;

    void OnEnable() override;

    // Values, from the player's current ship.
    float Get_BasicShotInterval() const override;
    float Get_RocketInterval() const override;
    float Get_BasicShotPower() const;
    float Get_RocketPower() const override;
    float Get_BoomerangPower() const override;
    float Get_BlackHolePower() const override;
    float Get_BlackHoleDuration() const override;
    float Get_BoomerangDistance() const override;

    // Prices of the next level, from currentShip.
    std::uint64_t Get_BasicShotInterval_NextUpgradePrice() const;
    std::uint64_t Get_Interval_NextUpgradePrice() const;
    std::uint64_t Get_Power_NextUpgradePrice() const;
    std::uint64_t Get_Duration_NextUpgradePrice() const;
    std::uint64_t Get_Distance_NextUpgradePrice() const;
    std::uint64_t Get_NewShip_NextUpgradePrice() const;
    std::uint64_t Get_UnlockPrice(UpgradeType upgradeType) const;

    void OnShipSetListener(Ship* _ship);
    void SetAllPlayerUpgrades();
    // One press of an upgrade's buy button.
    void OnUpgradeTriggerListener(UpgradeType type);
    // The free evolution after a won stage.
    void UpdateNewShip();

private:
    Ship* playerShip() const;
    const ShipChargedWeaponSettings& playerWeapon() const;
    const ShipChargedWeaponSettings& currentWeapon() const;
    void redrawPanel();
};

} // namespace nf
