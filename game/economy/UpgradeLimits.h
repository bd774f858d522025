// How far saved upgrade levels may go. A level equal to its cap can still be
// bought, so the highest level a ship reaches is its cap plus one; evolving
// past the last ship of a fleet keeps the last ship, so the ship level reaches
// at most the fleet's length. A saved level outside these (of every ship in
// the content) is a damaged record, like a torn file: it is moved aside and
// the record starts fresh. Without the content only negative levels are out.
#pragma once

#include <string>

#include "game/data/SaveRecords.h"

namespace nf {

struct UpgradeLimits {
    int ship, basicShotInterval, interval, power, duration, distance;
    int shipEntries;  // length of the list of ships reached

    // From the ships of the content catalogue in the scene.
    static UpgradeLimits FromContent();

    // "" when usable, else the first field out of range.
    std::string Check(const UpgradesDataInFile& r) const;
    std::string Check(const ShipData& d) const;
    std::string Check(const UpgradesShipInFile& f) const;
};

// level + 1, held at the largest int: a level never wraps to a negative one.
int NextLevel(int level);

} // namespace nf
