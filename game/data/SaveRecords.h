// The six records the game keeps in its save files, one record per file.
// Class names, member names, their order and types are those the files have
// always had, so files written by earlier versions of the game stay readable.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/nrbf/Schema.h"

namespace nf {

// The library name written beside every record's class name. Fixed for good:
// changing it would not break reading (any library name is accepted) but
// would make our files differ from every earlier one.
inline constexpr const char* kSaveLibrary = "Numberfall.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// "/save_02.dat" (and formerly "/player_data.dat"): the progress.
struct PlayerData {
    int32_t currentStage = 0;
    int32_t currentWorld = 0;

    static const nrbf::ClassInfo& Class();
    bool operator==(const PlayerData&) const = default;
};

// "/money_data.dat": the general money.
struct MoneyDataInFile {
    uint64_t moneyGeneral = 0;

    static const nrbf::ClassInfo& Class();
    bool operator==(const MoneyDataInFile&) const = default;
};

// "/GemsData.dat": the gem count.
struct GemsDataInFile {
    int32_t allGems = 0;

    static const nrbf::ClassInfo& Class();
    bool operator==(const GemsDataInFile&) const = default;
};

// "/upgrades_data.dat": the ship in use and its upgrades (ship level third).
struct UpgradesDataInFile {
    int32_t _level_Upgrade_BasicShotInterval = 0;
    int32_t _level_Upgrade_Interval = 0;
    int32_t _level_Upgrade_Ship = 0;
    int32_t _level_Upgrade_Power = 0;
    int32_t _level_Upgrade_Duration = 0;
    int32_t _level_Upgrade_Distance = 0;
    bool _unlock_AutoRocket = false;
    bool _unlock = false;

    static const nrbf::ClassInfo& Class();
    bool operator==(const UpgradesDataInFile&) const = default;
};

// One remembered ship (ship level fourth, and "_unlockAutoRocket" without
// the underscore the upgrades record has).
struct ShipData {
    int32_t _level_Upgrade_BasicShotInterval = 0;
    int32_t _level_Upgrade_Interval = 0;
    int32_t _level_Upgrade_Power = 0;
    int32_t _level_Upgrade_Ship = 0;
    int32_t _level_Upgrade_Duration = 0;
    int32_t _level_Upgrade_Distance = 0;
    bool _unlockAutoRocket = false;
    bool _unlock = false;

    static const nrbf::ClassInfo& Class();
    bool operator==(const ShipData&) const = default;
};

// "/upgrades_Ship_data.dat": every ship reached so far.
struct UpgradesShipInFile {
    std::vector<ShipData> shipDatas;
    // Always written as 0, whatever this holds; nothing reads it.
    int32_t current_Level_Ship = 0;

    static const nrbf::ClassInfo& Class();
    bool operator==(const UpgradesShipInFile&) const = default;
};

}  // namespace nf
