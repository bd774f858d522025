// One row of the upgrades panel: title, level, current value, price and buy
// button of one kind of upgrade. The panel hands it the numbers; the row
// decides its own texts, icons and button state from them and the current ship
// (its charged weapon, unlock state and level caps).
//
// States a row can show:
//   offer     "lv. N", the value with its unit, the abbreviated price beside a
//             coin; the button is interactable and blinks exactly when the bank
//             covers the price
//   max       "MAX" and the value; no button
//   locked    the charged weapon is not bought yet: a lock on a dead button
//   hidden    the row does not apply to this ship, or its purchase is complete
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"

namespace nf {

class Button;
class Image;
class ImageColorFlasher;
class Ship;
class UIText;

class Upgrade : public Behaviour<Upgrade> {
public:
    UpgradeType upgradetype = UpgradeType::basicShotInterval;
    Ref<UIText> upgradeNameText;
    Ref<UIText> levelUpgradeText;
    Ref<UIText> currentUpgradeText;
    Ref<UIText> nextUpgradePrice;
    Ref<Button> buttonNextUpgradePrice;
    Ref<Image> iconUpgrade;      // the next ship's picture in the evolve row
    bool upgradeIsUnlocked = false; // set by the panel's unlock handler; not read
    bool icanBuyThisUpgrade = false;
    Ref<Image> iconLock;
    Ref<Image> iconMoney;
    Ref<ImageColorFlasher> buttonFlasher;
    Ref<ImageColorFlasher> buttonUnlockFlasher; // not used

    // Titles by charged weapon.
    std::map<BulletType, std::string> dict_bulletTypeToText_ChargeTime{
        {BulletType::rocket, "PIERCER\nCHARGE\nTIME"},
        {BulletType::blackHole, "CYCLONE\nCHARGE\nTIME"},
        {BulletType::boomerang, "VECTORANG\nCHARGE\nTIME"},
        {BulletType::homing_missile, "MISSILE\nCHARGE\nTIME"}};
    std::map<BulletType, std::string> dict_bulletTypeToText_Power{
        {BulletType::rocket, "PIERCER\nDAMAGE\n"},
        {BulletType::blackHole, "CYCLONE\nDAMAGE"},
        {BulletType::boomerang, "VECTORANG\nDAMAGE"},
        {BulletType::homing_missile, "MISSILE\nDAMAGE"}};
    std::map<BulletType, std::string> dict_bulletTypeToText_Unlock{
        {BulletType::rocket, "PIERCER"},
        {BulletType::blackHole, "CYCLONE"},
        {BulletType::boomerang, "VECTORANG"},
        {BulletType::homing_missile, "MISSILE"}};
    std::map<BulletType, std::string> dict_bulletTypeToText_Autofire{
        {BulletType::rocket, "PIERCER\nAUTOFIRE"},
        {BulletType::blackHole, "CYCLONE\nAUTOFIRE"},
        {BulletType::boomerang, "VECTORANG\nAUTOFIRE"},
        {BulletType::homing_missile, "MISSILE\nAUTOFIRE"}};
    std::map<BulletType, std::string> dict_bulletTypeToText_Duration{
        {BulletType::rocket, "PIERCER\nDURATION"},
        {BulletType::blackHole, "CYCLONE\nDURATION"},
        {BulletType::boomerang, "VECTORANG\nDURATION"},
        {BulletType::homing_missile, "MISSILE\nDURATION"}};

    // The price the row showed last (0 when it offers nothing), for the scripted player.
    std::uint64_t shownPrice = 0;

    // Draws the row for the stored `level` (shown counted from 1), the current
    // value, the next price, the unit text and the current ship.
    void UpdateUpgrade(int level, float current, std::uint64_t price, const std::string& nameToAdd, const Ship* ship);
    void LockUpgrade();

    // Fixed-point text with one or two decimals ("F1", "F2").
    static std::string Fixed(float value, int decimals);

private:
    void drawBasicShotInterval(int n, float current, std::uint64_t price, const std::string& unit, const Ship& ship);
    void drawInterval(int n, float current, std::uint64_t price, const std::string& unit, const Ship& ship);
    void drawEvolveShip(int n, std::uint64_t price);
    void drawPower(int n, float current, std::uint64_t price, const std::string& unit, const Ship& ship);
    void drawUnlock(float current, std::uint64_t price, const std::string& unit, const Ship& ship);
    void drawUnlockAutofire(std::uint64_t price, const Ship& ship);
    // The duration and distance rows: one weapon's own upgrade with a fixed title.
    void drawWeaponOnly(BulletType weapon, const char* title, int n, int maxLevel, float current, std::uint64_t price,
                        const std::string& unit, const Ship& ship);

    // Building blocks shared by the rows.
    void hideRow();
    void showRow();
    void offer(const std::string& text, std::uint64_t price);
    void offerPrice(std::uint64_t price);
    void showMax(const std::string& valueText);
    void lockedLook();
    void setTitle(const std::string& title);
    void setTitleFrom(const std::map<BulletType, std::string>& table, BulletType weapon);
    void setLevel(const std::string& text);
    void setValue(const std::string& text);
    void showButton(bool shown);
    void setButtonInteractable(bool on);
    void setBlinking(bool on);
    static void show(Image* image, bool shown);
};

} // namespace nf
