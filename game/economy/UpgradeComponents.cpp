// Data-file names and fields of the upgrade components, the shop's panel and
// overlay, the flying shop, and the operations the shop's buttons call.
#include <string>

#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/FlyingShop.h"
#include "game/economy/RowStack.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/StageOverPanel.h"
#include "game/economy/Upgrade.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/player/Player.h"
#include "platform/engine/UI.h"

namespace nf {

// Registers the components with their readers first, then the operations that buttons can name. A
// reader copies entries into public members: ref for one linked object, refs for a list of them,
// get for a plain value.
void RegisterUpgradeComponents() {
    PrefabLoader::Register<UpgradesManager>("UpgradesManager", [](UpgradesManager& m, FieldReader& r) {
        r.ref("player", m.player);
        r.get("initialPriceLevel0Ship", m.initialPriceLevel0Ship);
        r.ref("upgradesPanel", m.upgradesPanel);
    });
    // A null reader registers the name alone: this component takes no fields from the data files.
    PrefabLoader::Register<UpgradesSaveFiles>("UpgradesSaveFiles", nullptr);
    PrefabLoader::Register<UpgradesShipSaveFile>("UpgradesShipSaveFile", nullptr);

    PrefabLoader::Register<Upgrade>("Upgrade", [](Upgrade& u, FieldReader& r) {
        // One class serves all kinds of row, and this value selects the draw method in
        // Upgrade::UpdateUpgrade. The row's text, icon and button helpers check their references,
        // so a row without a coin or lock picture can leave those out.
        r.get("upgradetype", u.upgradetype);
        r.ref("upgradeNameText", u.upgradeNameText);
        r.ref("levelUpgradeText", u.levelUpgradeText);
        r.ref("currentUpgradeText", u.currentUpgradeText);
        r.ref("nextUpgradePrice", u.nextUpgradePrice);
        r.ref("buttonNextUpgradePrice", u.buttonNextUpgradePrice);
        r.ref("iconUpgrade", u.iconUpgrade);
        r.ref("iconLock", u.iconLock);
        r.ref("iconMoney", u.iconMoney);
        r.ref("buttonFlasher", u.buttonFlasher);
        r.ref("buttonUnlockFlasher", u.buttonUnlockFlasher);
    });
    PrefabLoader::Register<UpgradesPanel>("UpgradesPanel", [](UpgradesPanel& p, FieldReader& r) {
        // The whole list of rows is read here, so a new row needs an entry in the data, not
        // another member.
        r.refs("AllUpgrades", p.AllUpgrades);
        r.ref("upgradesManager", p.upgradesManager);
        r.ref("button_levelShip_Minus", p.button_levelShip_Minus);
        r.ref("button_levelShip_Plus", p.button_levelShip_Plus);
        r.ref("currentShipImage", p.currentShipImage);
        r.ref("damageBonusText", p.damageBonusText);
        r.ref("shipNameText", p.shipNameText);
        r.ref("shipNumberText", p.shipNumberText);
    });
    PrefabLoader::Register<RowStack>("RowStack", [](RowStack& s, FieldReader& r) { r.get("spacing", s.spacing); });
    PrefabLoader::Register<StageOverPanel>("StageOverPanel", [](StageOverPanel& p, FieldReader& r) {
        r.ref("stageText", p.stageText);
        r.ref("upgradesPanel", p.upgradesPanel);
        // Typed as ShopBadge, so closing the shop can set the badge without knowing the menu's
        // class. Without it, closing skips the badge and still restores the time scale.
        r.ref("panelMenu", p.panelMenu);
    });
    PrefabLoader::Register<FlyingShop>("FlyingShop", nullptr);
    PrefabLoader::Register<FlyingShopSpawner>("FlyingShopSpawner", [](FlyingShopSpawner& s, FieldReader& r) {
        r.get("waveInterval", s.waveInterval);
        r.get("timeInterval", s.timeInterval);
        r.get("isTimeIntervalBased", s.isTimeIntervalBased);
        r.ref("flyingShopPrefab", s.flyingShopPrefab);
        r.ref("player", s.player);
        r.get("speed", s.speed);
    });
    PrefabLoader::Register<ShopLine>("ShopLine", nullptr);

    // The buy buttons name their upgrade: "UpgradesPanel.OnPressUpgrade(power)".
    for (const auto& [name, type] : EnumNames<UpgradeType>::table) {
        // A copy made for this turn of the loop; both lambdas capture it by value, so each keeps
        // its own text after the loop has moved on.
        const std::string upgrade(name);
        // The brackets belong to the registered name, so every upgrade type becomes an operation
        // of its own. A type added to the enum's table gets both operations without a change here.
        PrefabLoader::RegisterAction<UpgradesPanel>("UpgradesPanel", "OnPressUpgrade(" + upgrade + ")",
                                                    [upgrade](UpgradesPanel& p) { p.OnPressUpgrade(upgrade); });
        // Registered for every type, not just the unlock ones; the data decides which buttons use
        // it.
        PrefabLoader::RegisterAction<UpgradesPanel>("UpgradesPanel", "OnPressUnlockUpgrade(" + upgrade + ")",
                                                    [upgrade](UpgradesPanel& p) { p.OnPressUnlockUpgrade(upgrade); });
    }
    // The shop's two ship switches.
    PrefabLoader::RegisterAction<Player>("Player", "ChangeShip(-1)", [](Player& p) { p.ChangeShip(-1); });
    // The plus sign is part of the name: the data has to write "ChangeShip(+1)", as
    // "ChangeShip(1)" isn't registered here.
    PrefabLoader::RegisterAction<Player>("Player", "ChangeShip(+1)", [](Player& p) { p.ChangeShip(1); });
    // The menu's way in. OpenShopDuringGame has no entry here because StageOverPanel::OnEnable
    // subscribes it to the flying shop's event.
    PrefabLoader::RegisterAction<StageOverPanel>("StageOverPanel", "OnOpeningUpgradesPanel",
                                                 [](StageOverPanel& p) { p.OnOpeningUpgradesPanel(); });
    PrefabLoader::RegisterAction<StageOverPanel>("StageOverPanel", "OnClosingUpgradesMenu",
                                                 [](StageOverPanel& p) { p.OnClosingUpgradesMenu(); });
}

} // namespace nf
