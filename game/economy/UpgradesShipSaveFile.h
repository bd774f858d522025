// Every ship reached so far with the levels it had, kept in
// "/upgrades_Ship_data.dat", so the player can switch back to an earlier ship
// with its own upgrades. Entries are appended in the order ship levels are
// first saved; with ships reached one after another entry n is ship level n.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/data/SaveRecords.h"
#include "platform/engine/Component.h"

namespace nf {

class UpgradesShipSaveFile : public Behaviour<UpgradesShipSaveFile> {
public:
    static UpgradesShipSaveFile* instance() { return instance_.get(); }
    static inline const std::string savedFileName = "/upgrades_Ship_data.dat";

    std::vector<ShipData> shipDatas;
    // Times the list was wiped (a world ended, an old progress save was converted).
    int resets = 0;

    void Awake() override;
    void Start() override;

    void Load();
    void SaveData();
    // Replaces the entry of the same ship level (the last one if several) or appends; then writes.
    void SaveShip(const ShipData& _shipDataToSave);
    // Copies the given levels into every entry, each keeping its own ship level; no write.
    void SaveAllShipOnSameLevel(const ShipData& _shipDataToSave);
    // The entry at position `level`; none when the list has no such position.
    std::optional<ShipData> GetShipLevel(int level) const;
    void ResetShipsData();
    void ResetAllShipToZeroLevel();
    void SetUpAllDataForVideo();
    void UnlockShipUntilIndex(int index);
    void Deletedata();


private:
    static inline SingleInstance<UpgradesShipSaveFile> instance_;
};

} // namespace nf
