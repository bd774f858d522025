// Data-file names and fields of the upgrade components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/player/Player.h"

namespace nf {

void RegisterUpgradeComponents() {
    PrefabLoader::Register<UpgradesManager>("UpgradesManager", [](UpgradesManager& m, FieldReader& r) {
        r.ref("player", m.player);
        r.get("initialPriceLevel0Ship", m.initialPriceLevel0Ship);
        r.ref("upgradesPanel", m.upgradesPanel);
    });
    PrefabLoader::Register<UpgradesSaveFiles>("UpgradesSaveFiles", nullptr);
    PrefabLoader::Register<UpgradesShipSaveFile>("UpgradesShipSaveFile", nullptr);
    if (!PrefabLoader::IsRegistered("UpgradesPanel")) PrefabLoader::Register<UpgradesPanel>("UpgradesPanel", nullptr);
}

} // namespace nf
