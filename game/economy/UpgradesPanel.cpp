/*
 * Draws the upgrade rows and the details of the ship in use, and turns button presses into upgrade
 * events. A press arrives as a string, is parsed into an UpgradeType and raised through
 * OnUpgradeTrigger, to which the manager listens. Presses, payments and ship changes all lead to
 * UpgradeAllUpgradesText, which redraws everything from the manager's values and the stored
 * levels. One purchase can therefore cause several redraws, so drawing must stay repeatable and
 * must not itself buy anything.
 */
#include "game/economy/UpgradesPanel.h"

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/economy/Money.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/economy/Upgrade.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/fx/SoundManager.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

bool BuyShipMode() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings && settings->buyShipMode;
}

// Converted to int so that it can be compared with ship levels without mixing signed and unsigned
// numbers.
int SavedShips() {
    UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance();
    return ships ? static_cast<int>(ships->shipDatas.size()) : 0;
}

void Activate(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// The catalogue's ship at the level in use, or none.
Ship* ShipInUse() {
    InGameResources* res = InGameResources::Instance();
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    // An empty theme list is ruled out before the catalogue is asked for a ship.
    if (!res || !levels || res->allGraphicThemes.empty()) return nullptr;
    return res->GetShip(levels->level_Upgrade_Ship);
}

} // namespace

// A payment can change what is affordable and a ship change alters the figures, so both ask for a
// full redraw.
void UpgradesPanel::OnEnable() {
    Listen(Money::OnBuyingStuff, [this](std::uint64_t bank) { OnBuyingStuff(bank); });
    Listen(Player::OnChangingShip, [this] { UpgradeAllUpgradesText(); });
}

// Measures the fleet of the world given by the loading progress, within the theme in use. A result
// of 0 stands for unknown as well as empty; evolveRowOffered compares it with the next level,
// which is at least 1 for levels from 0 up, so 0 does not hide the row.
int UpgradesPanel::CurrentFleetSize() {
    InGameResources* res = InGameResources::Instance();
    Loading* progress = Loading::instance();
    if (!res || !progress || res->allGraphicThemes.empty()) return 0;
    const auto& fleets = res->theme().shipsPrefabs;
    const int index = progress->GetWorldIndexToInstanciate();
    // Tested while still signed, since a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= static_cast<int>(fleets.size())) return 0;
    return static_cast<int>(fleets[static_cast<std::size_t>(index)].shipsOfThisWorld.size());
}

// Offers the evolution only from the last ship reached, and not past the end of the fleet. With 3
// saved ships and a fleet of 10, level 2 gives next = 3 and is offered, while level 1 gives 2, a
// ship already reached. With 10 saved ships, level 9 gives 10, the fleet's length, and is not
// offered.
bool UpgradesPanel::evolveRowOffered() const {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    if (!levels || !BuyShipMode()) return false;
    const int next = levels->level_Upgrade_Ship + 1;
    return next >= SavedShips() && next != CurrentFleetSize();
}

// Dereferences the manager and the level keeper without a test, so callers must check both first,
// as UpgradeAllUpgradesText does.
void UpgradesPanel::drawRow(Upgrade& row, const Ship& ship) {
    UpgradesManager& m = *upgradesManager;
    UpgradesSaveFiles& l = *UpgradesSaveFiles::instance();
    // A ship without weapon settings counts as basic, which makes the power, duration and distance
    // rows show 0.
    const BulletType weapon =
        ship.chargedWeaponSettings.empty() ? BulletType::basic : ship.chargedWeaponSettings.front().chargedWeaponBulletType;
    switch (row.upgradetype) {
    case UpgradeType::basicShotInterval:
        row.UpdateUpgrade(l.level_Upgrade_BasicShotInterval, m.Get_BasicShotInterval(),
                          m.Get_BasicShotInterval_NextUpgradePrice(), " /sec.", &ship);
        break;
    case UpgradeType::interval:
        row.UpdateUpgrade(l.level_Upgrade_Interval, m.Get_RocketInterval(), m.Get_Interval_NextUpgradePrice(), " sec.",
                          &ship);
        break;
    case UpgradeType::evolveShip:
        if (!evolveRowOffered()) {
            // Cleared along with hiding the row, so that a result from an earlier draw does not
            // remain in the flag.
            row.icanBuyThisUpgrade = false;
            row.gameObject()->SetActive(false);
            break;
        }
        row.gameObject()->SetActive(true);
        // Passes the level of the ship on offer, not the one in use, and 0 because an evolution
        // has no current value to show.
        row.UpdateUpgrade(l.level_Upgrade_Ship + 1, 0, m.Get_NewShip_NextUpgradePrice(), "", &ship);
        break;
    case UpgradeType::power: {
        // Only rockets and boomerangs have a power that grows with the level; the row shows 0 for
        // other weapons.
        float current = weapon == BulletType::rocket      ? m.Get_RocketPower()
                        : weapon == BulletType::boomerang ? m.Get_BoomerangPower()
                                                          : 0.0f;
        row.UpdateUpgrade(l.level_Upgrade_Power, current, m.Get_Power_NextUpgradePrice(), "", &ship);
        break;
    }
    case UpgradeType::unlock:
        row.gameObject()->SetActive(true);
        row.UpdateUpgrade(0, 0, m.Get_UnlockPrice(UpgradeType::unlock), "", &ship);
        break;
    case UpgradeType::unlockAutofire:
        row.gameObject()->SetActive(true);
        row.UpdateUpgrade(l.level_Upgrade_Power, 0, m.Get_UnlockPrice(UpgradeType::unlockAutofire), "", &ship);
        break;
    case UpgradeType::duration:
        row.UpdateUpgrade(l.level_Upgrade_Duration, weapon == BulletType::blackHole ? m.Get_BlackHoleDuration() : 0.0f,
                          m.Get_Duration_NextUpgradePrice(), " sec.", &ship);
        break;
    case UpgradeType::distance:
        row.UpdateUpgrade(l.level_Upgrade_Distance, weapon == BulletType::boomerang ? m.Get_BoomerangDistance() : 0.0f,
                          m.Get_Distance_NextUpgradePrice(), " m.", &ship);
        break;
    }
}

void UpgradesPanel::UpgradeAllUpgradesText() {
    // Counted ahead of the guards, so calls that end up drawing nothing are included.
    ++redraws;
    UpgradesManager* manager = upgradesManager.get();
    // Nothing to draw from before the manager has taken over a ship.
    if (!manager || !UpgradesSaveFiles::instance()) return;
    const Ship* ship = manager->currentShip.get();
    if (!ship) return;
    // Loops over a copy, so a change to AllUpgrades while a row is being drawn cannot invalidate
    // the iteration.
    for (auto& ref : std::vector<Ref<Upgrade>>(AllUpgrades))
        if (Upgrade* row = ref.get()) drawRow(*row, *ship);
    UpdateCurrentShipSprite();
    if (BuyShipMode()) UpdateButtonShipLevelChoice();
    else DeleteAllButtonsShipLevelChoice();
    UpdateShipInfo();
}

// The sound plays before the string is parsed, so an unknown name is heard but then ends without
// an event or a redraw. The redraw comes after the event so that it picks up the levels and prices
// the purchase changed.
void UpgradesPanel::OnPressUpgrade(const std::string& upgradeTriggered) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_BuyUpgrade();
    auto type = ParseEnum<UpgradeType>(upgradeTriggered);
    if (!type) return;
    OnUpgradeTrigger.Raise(*type);
    Log::Write("Upgrade pressed: " + upgradeTriggered);
    UpgradeAllUpgradesText();
}

// Differs from OnPressUpgrade for unknown names: no sound is played, yet the panel is still
// redrawn. A known type without a row on the panel changes nothing in the stored unlocks.
void UpgradesPanel::OnPressUnlockUpgrade(const std::string& upgradeTriggered) {
    Log::Write("UpgradeTriggered? == " + upgradeTriggered);
    auto type = ParseEnum<UpgradeType>(upgradeTriggered);
    if (type) {
        if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_BuyUpgrade();
        if (Upgrade* row = GetUpgrade(*type)) {
            row->upgradeIsUnlocked = true;
            // Coins are only taken for something bought: the automatic fire goes
            // through the manager like any purchase (same price, and the flag is
            // set and saved); nothing else has an unlock of its own to sell.
            if (*type == UpgradeType::unlockAutofire) OnUpgradeTrigger.Raise(*type);
            if (UpgradesSaveFiles* levels = UpgradesSaveFiles::instance()) levels->UnLockUpgrade(upgradeTriggered);
        }
    }
    UpgradeAllUpgradesText();
}

void UpgradesPanel::OnBuyingStuff(std::uint64_t /*moneyGeneral*/) { UpgradeAllUpgradesText(); }

// Relies on the flags left by the last draw. A row must be both active and buyable, so hidden rows
// do not count.
bool UpgradesPanel::CanIBuyAnUpgrade() const {
    for (const auto& ref : AllUpgrades)
        if (const Upgrade* row = ref.get(); row && row->gameObject()->activeSelf() && row->icanBuyThisUpgrade) return true;
    return false;
}

// If several rows share a type, the first in the list wins; empty references are skipped, and null
// means no row has that type.
Upgrade* UpgradesPanel::GetUpgrade(UpgradeType _upgradeType) const {
    for (const auto& ref : AllUpgrades)
        if (Upgrade* row = ref.get(); row && row->upgradetype == _upgradeType) return row;
    return nullptr;
}

void UpgradesPanel::UpdateShipInfo() {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    if (!levels) return;
    const int level = levels->level_Upgrade_Ship;
    // The same multiplier that scales every shot's damage and every price.
    if (UIText* t = damageBonusText.get())
        t->text = "x " + NumberAbbreviator::AbbreviateNumber(InGameSettings::PowerOf100Saturated(level));
    // When no ship can be found the previous name stays on screen.
    if (UIText* t = shipNameText.get())
        if (Ship* ship = ShipInUse()) t->text = ship->shipName;
    // Levels start at 0 but ships are numbered from 1, so level 0 reads "SHIP 1".
    if (UIText* t = shipNumberText.get()) t->text = "SHIP " + std::to_string(level + 1);
}

// Looks the ship up in the catalogue by its stored level, while the rows are drawn from the
// manager's currentShip. The picture stays as it was if the image or the ship is missing.
void UpgradesPanel::UpdateCurrentShipSprite() {
    Image* image = currentShipImage.get();
    Ship* ship = ShipInUse();
    if (!image || !ship) return;
    image->sprite = ship->spriteShip;
    image->color = ship->colorShipSprite;
}

// With 3 saved ships, level 0 shows only plus, level 1 shows both buttons and level 2 only minus.
// With fewer than 2 there is nothing to switch to and both are hidden.
void UpgradesPanel::UpdateButtonShipLevelChoice() {
    UpgradesSaveFiles* levels = UpgradesSaveFiles::instance();
    const int saved = SavedShips();
    const int level = levels ? levels->level_Upgrade_Ship : 0;
    bool minus = false, plus = false;
    if (saved >= 2) {
        if (level + 1 == saved) minus = true; // the last ship reached is in use
        else if (level == 0) plus = true;
        else minus = plus = true;
    }
    // Both buttons are set on each call, so one shown for an earlier level is hidden again when it
    // no longer applies.
    Activate(button_levelShip_Minus.get(), minus);
    Activate(button_levelShip_Plus.get(), plus);
}

// Only deactivates the buttons, so UpdateButtonShipLevelChoice can show them again later.
void UpgradesPanel::DeleteAllButtonsShipLevelChoice() {
    Activate(button_levelShip_Minus.get(), false);
    Activate(button_levelShip_Plus.get(), false);
}

} // namespace nf
