// The ship in use and its upgrade levels, kept in "/upgrades_data.dat". This is
// the one source of these numbers: the upgrades manager computes values and
// prices from them, the player installs the ship they name. Every change is
// written at once; most changes also store the ship's entry in the list of
// ships reached (UpgradesShipSaveFile) so the player can switch back to it.
#pragma once

#include <string>

#include "game/data/SaveRecords.h"
#include "game/player/PlayerHooks.h"
#include "platform/engine/Component.h"

namespace nf {

class UpgradesSaveFiles : public Behaviour<UpgradesSaveFiles>, public UpgradeLevels {
public:
    static UpgradesSaveFiles* instance() { return instance_.get(); }
    static inline const std::string savedFileName = "/upgrades_data.dat";

    // The levels and unlocks are UpgradeLevels' fields, which the player reads.

    // Registers (or removes a second copy's object), loads the file, wipes it in survivor mode.
    void Awake() override;
    // The ship list then always holds an entry for the ship in use.
    void Start() override;

    void Load();
    void SaveData();
    // Stores the current levels as the current ship's entry, then writes this file.
    // The argument only documents the caller.
    void SaveCurrentShip(const std::string& remember = "");
    void UnlockRocket();
    void UnlockAutoFireRocket();
    void UnLockUpgrade(const std::string& upgradeName);
    void LockUpgrade(const std::string& upgradeName);
    // The next ship of the fleet, starting from nothing.
    void UnlockNextShip();
    void ResetShip();
    void UnlockShipUntil(int index);
    // Restores a remembered ship, its ship level included.
    void SetShip(const ShipData& _shipData);
    void ResetAllUpgrades();
    // Clears the upgrades but keeps the ship.
    void ResetAllUpgradesVideoMode();
    void PrepareDataForVideo();
    void PutAllUpgradeToMax(int upgradeLevel);
    void UnlockTheUpgradesAlwaysUnlocked();
    void SetShipData(const ShipData& shipData);
    void Deletedata();

    // The component's levels as a ship entry / as the file's record, and back.
    ShipData ToShipData() const;
    UpgradesDataInFile ToRecord() const;
    void FromRecord(const UpgradesDataInFile& record);

    // Tests start every case from a clean slate.

private:
    void clearUpgrades(); // the five levels and both flags; the ship level stays
    void writeRecord();
    static inline SingleInstance<UpgradesSaveFiles> instance_;
};

} // namespace nf
