#include "game/economy/UpgradesShipSaveFile.h"

#include <filesystem>

#include "game/core/RunHooks.h"
#include "game/economy/UpgradeLimits.h"
#include "game/economy/UpgradesSaveFilesSupport.h"
#include "game/player/PlayerHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

using upgrade_files::Options;
using upgrade_files::PathOf;

namespace {
// Entries past every ship's cap, or more entries than ships, make the file damaged.
nrbf::RecordCheck<UpgradesShipInFile> ShipsInRange() {
    return [limits = UpgradeLimits::FromContent()](const UpgradesShipInFile& f) { return limits.Check(f); };
}

void ClearLevels(ShipData& d) {
    d._level_Upgrade_BasicShotInterval = 0;
    d._level_Upgrade_Interval = 0;
    d._level_Upgrade_Power = 0;
    d._level_Upgrade_Duration = 0;
    d._level_Upgrade_Distance = 0;
    d._unlockAutoRocket = false;
    d._unlock = false;
}

// Migrating an old progress file starts the ships afresh.
void ResetShips() {
    if (auto* s = rt().FindObjectOfType<UpgradesShipSaveFile>()) s->ResetShipsData();
}
// The player switches between the ships reached.
bool HasSavedShips() { return UpgradesShipSaveFile::instance() != nullptr; }
std::optional<ShipData> SavedShip(int level) {
    UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance();
    return ships ? ships->GetShipLevel(level) : std::nullopt;
}
[[maybe_unused]] const bool kShipsHandedIn = (RunHooks::resetShips = &ResetShips, PlayerHooks::hasSavedShips = &HasSavedShips,
                                              PlayerHooks::savedShip = &SavedShip, true);
} // namespace

void UpgradesShipSaveFile::Awake() {
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
    Load();
}

void UpgradesShipSaveFile::Start() { SaveData(); }

void UpgradesShipSaveFile::Load() {
    const std::string path = PathOf(savedFileName);
    if (!std::filesystem::exists(path)) Log::Write("CREATE SAVE FILE...");
    // A missing file is created with an empty list; a damaged one is moved aside and starts likewise.
    UpgradesShipInFile record;
    nrbf::LoadOrCreate<UpgradesShipInFile>(path, record, {}, Options(), ShipsInRange());
    shipDatas = std::move(record.shipDatas);
}

void UpgradesShipSaveFile::SaveData() {
    Log::Write("Save Data = " + savedFileName);
    UpgradesShipInFile record;
    record.shipDatas = shipDatas;
    record.current_Level_Ship = 0;
    nrbf::Save(PathOf(savedFileName), record, Options(), ShipsInRange());
}

void UpgradesShipSaveFile::SaveShip(const ShipData& _shipDataToSave) {
    // The last entry of that ship level wins; the walk goes through the whole list.
    int found = -1;
    for (std::size_t i = 0; i < shipDatas.size(); ++i)
        if (shipDatas[i]._level_Upgrade_Ship == _shipDataToSave._level_Upgrade_Ship) found = static_cast<int>(i);
    if (found >= 0) shipDatas[static_cast<std::size_t>(found)] = _shipDataToSave;
    else shipDatas.push_back(_shipDataToSave);
    SaveData();
}

void UpgradesShipSaveFile::SaveAllShipOnSameLevel(const ShipData& given) {
    for (ShipData& d : shipDatas) {
        int ownShip = d._level_Upgrade_Ship;
        d = given;
        d._level_Upgrade_Ship = ownShip;
    }
}

std::optional<ShipData> UpgradesShipSaveFile::GetShipLevel(int level) const {
    // Only ships already reached have an entry; any other level answers none.
    if (level < 0 || static_cast<std::size_t>(level) >= shipDatas.size()) return std::nullopt;
    return shipDatas[static_cast<std::size_t>(level)];
}

void UpgradesShipSaveFile::ResetShipsData() {
    ++resets;
    Log::Write("Save Data = " + savedFileName);
    shipDatas.clear();
    nrbf::Save(PathOf(savedFileName), UpgradesShipInFile{}, Options());
}

void UpgradesShipSaveFile::ResetAllShipToZeroLevel() {
    for (ShipData& d : shipDatas) ClearLevels(d);
    SaveData();
}

void UpgradesShipSaveFile::SetUpAllDataForVideo() {
    shipDatas.clear();
    Load();
    for (int i = 0; i < 5; ++i) shipDatas.push_back(ShipData{});
    for (std::size_t i = 1; i <= 4; ++i) {
        ClearLevels(shipDatas[i]);
        shipDatas[i]._level_Upgrade_Ship = static_cast<int>(i);
    }
    SaveData();
}

void UpgradesShipSaveFile::UnlockShipUntilIndex(int) {}

void UpgradesShipSaveFile::Deletedata() { nrbf::Delete(PathOf(savedFileName), Options()); }

} // namespace nf
