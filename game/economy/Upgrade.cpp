/*
 * Turns the numbers of one upgrade into the texts, icons and button of its shop row. UpdateUpgrade
 * clears the old offer and picks a draw method by upgradetype; that method reads the saved unlock
 * flags and the ship's caps and ends in an offer, a maximum, a lock or a hidden row. Prices pass
 * through offerPrice, where the bank decides whether the button works. Rows are drawn over their
 * earlier state, so each branch has to set again what another may have hidden or switched off.
 */
#include "game/economy/Upgrade.h"

#include <cmath>
#include <cstdio>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/player/Ship.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

// Callers can read caps and weapon type without checking for an empty list: a ship with no charged
// weapon gets one shared set of default settings. The static keeps that returned reference valid.
const ShipChargedWeaponSettings& FirstWeapon(const Ship& ship) {
    static const ShipChargedWeaponSettings none{};
    return ship.chargedWeaponSettings.empty() ? none : ship.chargedWeaponSettings.front();
}

// Without a save instance the weapon counts as not bought, so rows fall back to their locked or
// unlock look.
bool WeaponUnlocked() {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    return levels && levels->unlock;
}

bool AutofireBought() {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    return levels && levels->unlock_AutoRocket;
}

// Without a save file the bank is 0, which leaves only a price of 0 affordable.
std::uint64_t Bank() {
    MoneySaveFile* file = MoneySaveFile::instance();
    return file ? file->moneyGeneral : 0;
}

void SetText(UIText* label, const std::string& text) {
    if (label) label->text = text;
}

std::string LevelText(int n) { return "lv. " + std::to_string(n); }

} // namespace

// Infinity and NaN give an empty text, so a basic shot interval of 0, whose rate is infinite,
// shows just its unit. The buffer holds the largest float: 39 digits, a sign, the point and two
// decimals take 43 characters.
std::string Upgrade::Fixed(float value, int decimals) {
    if (!std::isfinite(value)) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    return buf;
}

// ------------------------------------------------------------ building blocks

void Upgrade::show(Image* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

void Upgrade::hideRow() { gameObject()->SetActive(false); }
void Upgrade::showRow() { gameObject()->SetActive(true); }
void Upgrade::setTitle(const std::string& title) { SetText(upgradeNameText.get(), title); }
void Upgrade::setLevel(const std::string& text) { SetText(levelUpgradeText.get(), text); }
void Upgrade::setValue(const std::string& text) { SetText(currentUpgradeText.get(), text); }

void Upgrade::setTitleFrom(const std::map<BulletType, std::string>& table, BulletType weapon) {
    auto it = table.find(weapon);
    if (it == table.end()) {
        Log::Write(""); // a weapon without a title: the old one stays
        return;
    }
    setTitle(it->second);
}

void Upgrade::showButton(bool shown) {
    if (Button* b = buttonNextUpgradePrice.get()) b->gameObject()->SetActive(shown);
}

void Upgrade::setButtonInteractable(bool on) {
    if (Button* b = buttonNextUpgradePrice.get()) b->interactable = on;
}

void Upgrade::setBlinking(bool on) {
    if (ImageColorFlasher* f = buttonFlasher.get()) f->SetFlash(on);
}

void Upgrade::offerPrice(std::uint64_t price) {
    SetText(nextUpgradePrice.get(), NumberAbbreviator::AbbreviateNumber(static_cast<double>(price)));
    // A row that was locked earlier in this scene gets its coin back with its price.
    show(iconMoney.get(), true);
    // Compared as whole coins, not as the shortened label: a price of 1 234 567 reads "1.23 M",
    // yet a bank of 1 234 000 doesn't cover it. An exact match does.
    const bool affordable = Bank() >= price;
    setButtonInteractable(affordable);
    icanBuyThisUpgrade = affordable;
    shownPrice = price;
    setBlinking(affordable);
}

void Upgrade::offer(const std::string& text, std::uint64_t price) {
    setValue(text);
    // Only the evolve row has a picture to show, and it calls offerPrice directly so that this
    // line doesn't hide it.
    show(iconUpgrade.get(), false);
    offerPrice(price);
}

// Leaves the title alone, so a caller whose title depends on the weapon sets it separately. The
// row counts as not affordable because UpdateUpgrade has already cleared the flag.
void Upgrade::showMax(const std::string& valueText) {
    setLevel("MAX");
    setValue(valueText);
    showButton(false);
}

// Sets neither the title nor the row's visibility; both stay with the caller. The button is shown
// but switched off, so the lock has something to sit on.
void Upgrade::lockedLook() {
    setValue("");
    setLevel("");
    setButtonInteractable(false);
    showButton(true);
    LockUpgrade();
}

// Swaps price and coin for the lock. offerPrice brings the coin back, but it doesn't touch the
// lock, so the unlocked branches hide that themselves.
void Upgrade::LockUpgrade() {
    show(iconLock.get(), true);
    SetText(nextUpgradePrice.get(), "");
    show(iconMoney.get(), false);
    setBlinking(false);
}

// ------------------------------------------------------------ the rows

void Upgrade::UpdateUpgrade(int level, float current, std::uint64_t price, const std::string& nameToAdd,
                            const Ship* ship) {
    if (!ship) return;
    // Every draw decides afresh: a row that no longer offers anything (hidden,
    // at its maximum, locked) never keeps an old "affordable".
    icanBuyThisUpgrade = false;
    shownPrice = 0;
    // Stored levels count from 0, shown ones from 1. The draw methods offer while n is below the
    // cap: with a cap of 5, stored level 3 reads "lv. 4" with a price, and stored level 4 reads
    // "MAX".
    const int n = level + 1;
    switch (upgradetype) {
    case UpgradeType::basicShotInterval: drawBasicShotInterval(n, current, price, nameToAdd, *ship); break;
    case UpgradeType::interval: drawInterval(n, current, price, nameToAdd, *ship); break;
    case UpgradeType::evolveShip: drawEvolveShip(n, price); break;
    case UpgradeType::power: drawPower(n, current, price, nameToAdd, *ship); break;
    case UpgradeType::unlock: drawUnlock(current, price, nameToAdd, *ship); break;
    case UpgradeType::unlockAutofire: drawUnlockAutofire(price, *ship); break;
    case UpgradeType::duration:
        drawWeaponOnly(BulletType::blackHole, "CYCLONE\nDURATION", n, FirstWeapon(*ship).max_Level_Duration, current,
                       price, nameToAdd, *ship);
        break;
    case UpgradeType::distance:
        drawWeaponOnly(BulletType::boomerang, "VECTORANG\nDISTANCE", n, FirstWeapon(*ship).max_Level_Distance, current,
                       price, nameToAdd, *ship);
        break;
    }
}

void Upgrade::drawBasicShotInterval(int n, float current, std::uint64_t price, const std::string& unit,
                                    const Ship& ship) {
    setTitle("BASIC\nFIRE\nRATE");
    // The interval is shown as shots per second.
    const float perSecond = 1.0f / current;
    if (n < ship.max_Level_Upgrade_basicShot) {
        showButton(true);
        setLevel(LevelText(n));
        offer(Fixed(perSecond, 2) + unit, price);
    } else {
        showMax(Fixed(perSecond, 2) + unit);
    }
}

void Upgrade::drawInterval(int n, float current, std::uint64_t price, const std::string& unit, const Ship& ship) {
    const ShipChargedWeaponSettings& w = FirstWeapon(ship);
    if (WeaponUnlocked()) {
        // Undoes the hideRow of an earlier draw made before the weapon was bought.
        showRow();
        show(iconLock.get(), false);
        if (n < w.max_Level_Interval) {
            showButton(true);
            setLevel(LevelText(n));
            setTitleFrom(dict_bulletTypeToText_ChargeTime, w.chargedWeaponBulletType);
            offer(Fixed(current, 2) + unit, price);
        } else {
            showMax(Fixed(current, 2) + unit);
            setTitleFrom(dict_bulletTypeToText_ChargeTime, w.chargedWeaponBulletType);
        }
        return;
    }
    // The charge time means nothing before the weapon is bought.
    hideRow();
    lockedLook();
    setTitleFrom(dict_bulletTypeToText_ChargeTime, w.chargedWeaponBulletType);
}

void Upgrade::drawEvolveShip(int n, std::uint64_t price) {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    InGameResources* res = InGameResources::Instance();
    // The index of the ship on offer: with a saved ship level of 2 it is 3. Without save data, the
    // level passed in is used.
    const int nextLevel = levels ? levels->level_Upgrade_Ship + 1 : n - 1;
    // n equal to the fleet size is still an offer; with 10 ships, 10 can be sold and 11 shows the
    // maximum.
    if (n > UpgradesPanel::CurrentFleetSize()) {
        // The fleet has no further ship: nothing to show beside the word.
        showMax("");
        return;
    }
    showButton(true);
    setLevel("");
    setTitle("UNLOCK\nSHIP " + std::to_string(n));
    if (UIText* value = currentUpgradeText.get()) value->gameObject()->SetActive(false);
    if (Image* icon = iconUpgrade.get()) {
        icon->gameObject()->SetActive(true);
        // If no ship is found at this index, the icon keeps the sprite and colour it had.
        if (Ship* next = res ? res->GetShip(nextLevel) : nullptr) {
            icon->sprite = next->spriteShip;
            icon->color = next->colorShipSprite;
        }
    }
    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->shipIsFreeNextWorld) {
        const int stage = Loading::instance() ? Loading::instance()->currentStage : 0;
        // Strictly below: at stage 5, next level 4 is free and 5 stays locked.
        if (nextLevel < stage) {
            // The new world gives back the ships its stages have reached, for free.
            setButtonInteractable(true);
            show(iconMoney.get(), false);
            show(iconLock.get(), false);
            SetText(nextUpgradePrice.get(), "UNLOCK");
            setBlinking(true);
            icanBuyThisUpgrade = true;
        } else {
            SetText(nextUpgradePrice.get(), "");
            show(iconLock.get(), true);
            show(iconMoney.get(), false);
            setButtonInteractable(false);
            setBlinking(false);
        }
        // Leaves before offerPrice, so the bank plays no part here and shownPrice stays 0 even
        // when the free button can be pressed.
        return;
    }
    offerPrice(price);
}

void Upgrade::drawPower(int n, float current, std::uint64_t price, const std::string& unit, const Ship& ship) {
    const ShipChargedWeaponSettings& w = FirstWeapon(ship);
    const BulletType k = w.chargedWeaponBulletType;
    // The title table also names other weapons, but this row applies to these two alone.
    if (k != BulletType::rocket && k != BulletType::boomerang) {
        hideRow();
        return;
    }
    // Shown again when the ship changes back to a weapon the row applies to.
    showRow();
    if (WeaponUnlocked()) {
        show(iconLock.get(), false);
        if (n < w.max_Level_Power) {
            showButton(true);
            setLevel(LevelText(n));
            setTitleFrom(dict_bulletTypeToText_Power, k);
            offer(Fixed(current, 1) + unit, price);
        } else {
            showMax(Fixed(current, 1) + unit);
            setTitleFrom(dict_bulletTypeToText_Power, k);
        }
        return;
    }
    lockedLook();
    setTitleFrom(dict_bulletTypeToText_Power, k);
}

void Upgrade::drawUnlock(float current, std::uint64_t price, const std::string& unit, const Ship& ship) {
    if (WeaponUnlocked()) {
        setLevel("Tick Unlocked");
        setValue(Fixed(current, 1) + unit);
        showButton(false);
        hideRow();
        return;
    }
    showButton(true);
    setLevel("");
    setTitleFrom(dict_bulletTypeToText_Unlock, FirstWeapon(ship).chargedWeaponBulletType);
    // A single purchase has no level or value to show, so there is no cap to test, just the price.
    offer("", price);
}

void Upgrade::drawUnlockAutofire(std::uint64_t price, const Ship& ship) {
    const BulletType k = FirstWeapon(ship).chargedWeaponBulletType;
    // Tested before the weapon's own flag, since a bought autofire ends the row whatever that flag
    // says.
    if (AutofireBought()) {
        setLevel("Upgrade Unlocked");
        setValue("");
        showButton(false);
        hideRow();
        return;
    }
    if (WeaponUnlocked()) {
        show(iconLock.get(), false);
        showButton(true);
        setLevel("");
        setTitleFrom(dict_bulletTypeToText_Autofire, k);
        offer("", price);
        return;
    }
    setTitleFrom(dict_bulletTypeToText_Autofire, k);
    setValue("");
    setLevel("");
    showButton(true);
    setButtonInteractable(false);
    LockUpgrade();
}

void Upgrade::drawWeaponOnly(BulletType weapon, const char* title, int n, int maxLevel, float current,
                             std::uint64_t price, const std::string& unit, const Ship& ship) {
    // Checked first, so a ship with another weapon never shows this row; showRow below brings it
    // back after a change of ship.
    if (FirstWeapon(ship).chargedWeaponBulletType != weapon) {
        hideRow();
        return;
    }
    showRow();
    // Set before the lock test because lockedLook leaves the title untouched, and a locked row
    // still needs its name.
    setTitle(title);
    if (!WeaponUnlocked()) {
        lockedLook();
        return;
    }
    show(iconLock.get(), false);
    if (n < maxLevel) {
        showButton(true);
        setLevel(LevelText(n));
        offer(Fixed(current, 1) + unit, price);
    } else {
        showMax(Fixed(current, 1) + unit);
    }
}

} // namespace nf
