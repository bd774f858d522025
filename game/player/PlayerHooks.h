// What the player asks of the economy, which comes later in the libraries'
// order: the saved upgrade levels it reads and the ship level it changes, the
// ships reached, and the coins its ship collects. The economy hands each in
// when the program starts, from the file that defines the object asked about
// (UpgradesSaveFiles.cpp, UpgradesShipSaveFile.cpp, Coin.cpp), so wherever
// such an object can exist, the answer is in place. The coins go into the
// bank through EnemyHooks::pay, as a destroyed enemy's reward does.
#pragma once

#include <cstdint>
#include <optional>

#include "game/data/SaveRecords.h"

namespace nf {

class GameObject;

// The bought upgrade levels and unlocks, as UpgradesSaveFiles keeps them.
struct UpgradeLevels {
    int level_Upgrade_Ship = 0;
    int level_Upgrade_BasicShotInterval = 0;
    int level_Upgrade_Interval = 0;
    int level_Upgrade_Power = 0;
    int level_Upgrade_Duration = 0;
    int level_Upgrade_Distance = 0;
    bool unlock_AutoRocket = false;
    bool unlock = false;
};

struct PlayerHooks {
    // The scene's upgrade levels (UpgradesSaveFiles), null while there are none.
    static inline UpgradeLevels* (*upgradeLevels)() = nullptr;
    // Makes `ship` the ship in use (UpgradesSaveFiles::SetShip).
    static inline void (*setShip)(const ShipData& ship) = nullptr;
    // Whether the scene keeps the ships reached (UpgradesShipSaveFile).
    static inline bool (*hasSavedShips)() = nullptr;
    // The ship saved at `level` (UpgradesShipSaveFile::GetShipLevel); none
    // when no ship reached it.
    static inline std::optional<ShipData> (*savedShip)(int level) = nullptr;
    // Takes the amount of the coin on `coinObject` (Coin): false when it has
    // no coin, the coin was taken already or the object is on its way out.
    static inline bool (*takeCoin)(GameObject* coinObject, std::uint64_t& amount) = nullptr;
};

} // namespace nf
