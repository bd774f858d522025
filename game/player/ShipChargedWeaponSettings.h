// A ship's charged weapon as designed: its kind, base values, level caps and
// base prices. The upgrades manager turns them into the values in use.
#pragma once

#include "game/data/Enums.h"

namespace nf {

struct ShipChargedWeaponSettings {
    BulletType chargedWeaponBulletType = BulletType::rocket;
    float interval = 0; // seconds to fill the gauge before charge-time upgrades
    int max_Level_Interval = 0;
    bool upgrade_power = false;
    float power = 0;
    int max_Level_Power = 0;
    bool upgrade_duration = false;
    float duration = 0; // black hole open time, seconds
    int max_Level_Duration = 0;
    bool upgrade_distance = false;
    float distance = 0; // boomerang outward distance, world units
    int max_Level_Distance = 0;
    float unlock_Price = 0;
    float interval_Price = 0;
    float power_Price = 0;
    float autofire_Price = 0;
    float duration_Price = 0;
    float distance_Price = 0;
};

} // namespace nf
