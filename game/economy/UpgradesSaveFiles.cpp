/*
 * Keeps the levels of the ship in use in memory and on disk. Awake registers the one live
 * component and loads the file into the level fields; after that the game changes those fields and
 * each change is written back through SaveData and writeRecord. SaveCurrentShip also copies the
 * fields into the ship list held by UpgradesShipSaveFile, and SetShip brings an entry of that list
 * back. Other modules reach the levels through function pointers that are filled in before any
 * component exists, so each of those functions copes with a missing instance.
 */
#include "game/economy/UpgradesSaveFiles.h"

#include <filesystem>

#include "game/core/InGameSettings.h"
#include "game/core/RunHooks.h"
#include "game/economy/UpgradeLimits.h"
#include "game/economy/UpgradesSaveFilesSupport.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/enemies/EnemyHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

using upgrade_files::Options;
using upgrade_files::PathOf;

namespace {
// Levels past every ship's cap make the file damaged; a save refuses them too.
nrbf::RecordCheck<UpgradesDataInFile> InRange() {
    // The limits are read when the check is built, for each load or save, and captured by value so
    // the returned check owns them.
    return [limits = UpgradeLimits::FromContent()](const UpgradesDataInFile& r) { return limits.Check(r); };
}

// The ship multiplier reads the ship's level; migrating an old progress file resets the upgrades.
int ShipLevel() { return UpgradesSaveFiles::instance() ? UpgradesSaveFiles::instance()->level_Upgrade_Ship : 0; }
void ResetUpgrades() {
    // Searches the scene instead of using instance(), so the reset does not depend on Awake having
    // registered the component.
    if (auto* u = rt().FindObjectOfType<UpgradesSaveFiles>()) u->ResetAllUpgrades();
}
// A money bonus's hit points follow the shots' power.
int PowerLevel() { return UpgradesSaveFiles::instance() ? UpgradesSaveFiles::instance()->level_Upgrade_Power : 0; }
// The player reads the levels and changes the ship in use.
UpgradeLevels* Levels() { return UpgradesSaveFiles::instance(); }
void SetShip(const ShipData& ship) {
    if (UpgradesSaveFiles* u = UpgradesSaveFiles::instance()) u->SetShip(ship);
}
// The initialiser runs at program start for its side effects: the comma chain stores the addresses
// and yields true. Each function looks the component up when called, so until Awake the levels
// read 0 and Levels gives null.
[[maybe_unused]] const bool kLevelsHandedIn = (RunHooks::shipLevel = &ShipLevel, RunHooks::resetUpgrades = &ResetUpgrades,
                                               EnemyHooks::powerLevel = &PowerLevel, PlayerHooks::upgradeLevels = &Levels,
                                               PlayerHooks::setShip = &SetShip, true);
} // namespace

void UpgradesSaveFiles::Awake() {
    // A second copy leaves before Load, so it neither replaces the registered component nor
    // touches the file.
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
    Load();
    InGameSettings* settings = InGameSettings::Instance();
    // Must follow Load, which would otherwise bring the stored levels back over the reset.
    if (settings && settings->survivorMode) ResetAllUpgrades();
}

void UpgradesSaveFiles::Start() {
    // Waits for Start because UpgradesShipSaveFile registers itself and loads its list in its own
    // Awake; before that the entry would be skipped.
    SaveCurrentShip("first frame");
    SaveData();
}

// Copied field by field: a new level or flag also has to be added to ToRecord, FromRecord, SetShip
// and clearUpgrades, or it is lost on one of these paths.
ShipData UpgradesSaveFiles::ToShipData() const {
    ShipData d;
    d._level_Upgrade_BasicShotInterval = level_Upgrade_BasicShotInterval;
    d._level_Upgrade_Interval = level_Upgrade_Interval;
    d._level_Upgrade_Power = level_Upgrade_Power;
    d._level_Upgrade_Ship = level_Upgrade_Ship;
    d._level_Upgrade_Duration = level_Upgrade_Duration;
    d._level_Upgrade_Distance = level_Upgrade_Distance;
    d._unlockAutoRocket = unlock_AutoRocket;
    d._unlock = unlock;
    return d;
}

UpgradesDataInFile UpgradesSaveFiles::ToRecord() const {
    UpgradesDataInFile r;
    r._level_Upgrade_BasicShotInterval = level_Upgrade_BasicShotInterval;
    r._level_Upgrade_Interval = level_Upgrade_Interval;
    r._level_Upgrade_Ship = level_Upgrade_Ship;
    r._level_Upgrade_Power = level_Upgrade_Power;
    r._level_Upgrade_Duration = level_Upgrade_Duration;
    r._level_Upgrade_Distance = level_Upgrade_Distance;
    r._unlock_AutoRocket = unlock_AutoRocket;
    r._unlock = unlock;
    return r;
}

void UpgradesSaveFiles::FromRecord(const UpgradesDataInFile& r) {
    level_Upgrade_BasicShotInterval = r._level_Upgrade_BasicShotInterval;
    level_Upgrade_Interval = r._level_Upgrade_Interval;
    level_Upgrade_Ship = r._level_Upgrade_Ship;
    level_Upgrade_Power = r._level_Upgrade_Power;
    level_Upgrade_Duration = r._level_Upgrade_Duration;
    level_Upgrade_Distance = r._level_Upgrade_Distance;
    unlock_AutoRocket = r._unlock_AutoRocket;
    unlock = r._unlock;
}

void UpgradesSaveFiles::Load() {
    const std::string path = PathOf(savedFileName);
    if (!std::filesystem::exists(path)) {
        Log::Write("CREATE SAVE FILE...");
        FromRecord(UpgradesDataInFile{});
    }
    Log::Write("Loading saved files... = " + savedFileName);
    // A missing file is created with every level at 0; a damaged one (levels out of
    // range included) is moved aside and starts likewise.
    UpgradesDataInFile record;
    nrbf::LoadOrCreate<UpgradesDataInFile>(path, record, {}, Options(), InRange());
    FromRecord(record);
}

void UpgradesSaveFiles::writeRecord() { nrbf::Save(PathOf(savedFileName), ToRecord(), Options(), InRange()); }

void UpgradesSaveFiles::SaveData() {
    Log::Write("Save Data = " + savedFileName);
    writeRecord();
}

void UpgradesSaveFiles::SaveCurrentShip(const std::string&) {
    if (UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance()) {
        InGameSettings* settings = InGameSettings::Instance();
        // SaveShip writes the list to disk itself, while SaveAllShipOnSameLevel changes it only in
        // memory, so that branch needs a later ships->SaveData().
        if (settings && settings->saveAllShipOnSameLevel) ships->SaveAllShipOnSameLevel(ToShipData());
        else ships->SaveShip(ToShipData());
    }
    SaveData();
}

void UpgradesSaveFiles::UnlockRocket() {
    // Set before saving, so both the ship's entry and this file hold the unlock.
    unlock = true;
    SaveCurrentShip("unlock");
    SaveData();
}

void UpgradesSaveFiles::UnlockAutoFireRocket() {
    unlock_AutoRocket = true;
    SaveCurrentShip("unlock autofire");
    SaveData();
}

// The name selects no field: the levels are stored as they stand, so a change must be in the
// fields before this call.
void UpgradesSaveFiles::UnLockUpgrade(const std::string& upgradeName) {
    SaveCurrentShip(upgradeName);
    SaveData();
}

void UpgradesSaveFiles::LockUpgrade(const std::string& upgradeName) {
    SaveCurrentShip(upgradeName);
    SaveData();
}

// Changes memory only; the callers save afterwards.
void UpgradesSaveFiles::clearUpgrades() {
    level_Upgrade_BasicShotInterval = 0;
    level_Upgrade_Interval = 0;
    level_Upgrade_Power = 0;
    level_Upgrade_Duration = 0;
    level_Upgrade_Distance = 0;
    unlock_AutoRocket = false;
    unlock = false;
}

void UpgradesSaveFiles::UnlockNextShip() {
    // Raised before anything is stored, because SaveShip finds the entry by ship level: with the
    // old number, the cleared levels would overwrite the ship being left.
    level_Upgrade_Ship = NextLevel(level_Upgrade_Ship);
    clearUpgrades();
    SaveData();
    SaveCurrentShip("new ship");
    // Puts the list on disk in the same-level mode too.
    if (UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance()) ships->SaveData();
    SaveData();
}

void UpgradesSaveFiles::ResetShip() {
    clearUpgrades();
    SaveData();
}

void UpgradesSaveFiles::UnlockShipUntil(int index) {
    for (int i = 0; i < index; ++i) {
        clearUpgrades();
        SaveData();
        SaveCurrentShip("ship until");
        if (UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance()) ships->SaveData();
        SaveData();
    }
}

// The ship being left is not stored here; its entry stays as SaveCurrentShip last left it.
void UpgradesSaveFiles::SetShip(const ShipData& d) {
    level_Upgrade_BasicShotInterval = d._level_Upgrade_BasicShotInterval;
    level_Upgrade_Interval = d._level_Upgrade_Interval;
    level_Upgrade_Power = d._level_Upgrade_Power;
    level_Upgrade_Ship = d._level_Upgrade_Ship;
    level_Upgrade_Duration = d._level_Upgrade_Duration;
    level_Upgrade_Distance = d._level_Upgrade_Distance;
    unlock_AutoRocket = d._unlockAutoRocket;
    unlock = d._unlock;
    SaveData();
}

// The list of ships reached is left alone; RunHooks::resetShips clears that one.
void UpgradesSaveFiles::ResetAllUpgrades() {
    level_Upgrade_Ship = 0;
    clearUpgrades();
    SaveData();
    Log::Write("CREATE SAVE FILE...");
    writeRecord();
}

void UpgradesSaveFiles::ResetAllUpgradesVideoMode() {
    clearUpgrades();
    Log::Write("CREATE SAVE FILE...");
    writeRecord();
}

void UpgradesSaveFiles::PrepareDataForVideo() {
    // Loaded first so that the ship level kept by the reset is the one from the file.
    Load();
    ResetAllUpgradesVideoMode();
}

void UpgradesSaveFiles::PutAllUpgradeToMax(int upgradeLevel) {
    level_Upgrade_BasicShotInterval = upgradeLevel;
    level_Upgrade_Interval = upgradeLevel;
    level_Upgrade_Power = upgradeLevel;
    // Duration and distance ignore the argument: a call with 10 gives 10 for both intervals and
    // power, but 4 here.
    level_Upgrade_Duration = 4;
    level_Upgrade_Distance = 4;
    unlock_AutoRocket = true;
    unlock = true;
    SaveData();
}

void UpgradesSaveFiles::UnlockTheUpgradesAlwaysUnlocked() { SaveData(); }

void UpgradesSaveFiles::SetShipData(const ShipData&) {}

// The levels in memory stay, so the next save creates the file again.
void UpgradesSaveFiles::Deletedata() { nrbf::Delete(PathOf(savedFileName), Options()); }

} // namespace nf
