/*
 * Derives the highest upgrade levels a stored record may hold from the ships in the content
 * catalogue, and tests records against them. FromContent walks themes, fleets, ships and charged
 * weapons and keeps the largest maximum found for each kind of level; the Check overloads then
 * compare a record's fields with those caps. The caps are shared by the whole catalogue, so a
 * level passes if it suits the most generous ship, even where its own ship allows less. NextLevel
 * serves both here, to widen the caps, and in purchases, so a level bought at its cap still
 * passes.
 */
#include "game/economy/UpgradeLimits.h"

#include <algorithm>
#include <limits>

#include "game/core/InGameResources.h"
#include "game/player/Ship.h"
#include "platform/nrbf/SaveFile.h"

namespace nf {

namespace {
constexpr int kMaxInt = std::numeric_limits<int>::max();
// The video set-up appends five fresh entries to the list of ships reached.
constexpr int kVideoEntries = 5;

// The comma fold runs left to right and stops assigning once a reason is kept. All arguments are
// built before the call, so every range test runs even when the first one fails.
template <class... Reasons> std::string FirstOf(Reasons... reasons) {
    std::string first;
    ((first.empty() ? first = reasons : first), ...);
    return first;
}
} // namespace

UpgradeLimits UpgradeLimits::FromContent() {
    UpgradeLimits none{kMaxInt, kMaxInt, kMaxInt, kMaxInt, kMaxInt, kMaxInt, kMaxInt};
    const InGameResources* res = InGameResources::Instance();
    if (!res) return none;
    UpgradeLimits l{0, 0, 0, 0, 0, 0, 0};
    bool anyShip = false;
    for (const GraphicThemeSO& theme : res->allGraphicThemes) {
        for (const ShipFleet& fleet : theme.shipsPrefabs) {
            // Counts the fleet's slots, empty references included, because the length is taken
            // before the null test below.
            l.ship = std::max(l.ship, static_cast<int>(fleet.shipsOfThisWorld.size()));
            for (const Ref<Ship>& ref : fleet.shipsOfThisWorld) {
                const Ship* s = ref.get();
                if (!s) continue;
                anyShip = true;
                l.basicShotInterval = std::max(l.basicShotInterval, s->max_Level_Upgrade_basicShot);
                for (const ShipChargedWeaponSettings& w : s->chargedWeaponSettings) {
                    l.interval = std::max(l.interval, w.max_Level_Interval);
                    l.power = std::max(l.power, w.max_Level_Power);
                    l.duration = std::max(l.duration, w.max_Level_Duration);
                    l.distance = std::max(l.distance, w.max_Level_Distance);
                }
            }
        }
    }
    // Without this exit a catalogue with no ships would give caps near zero and reject almost any
    // real progress.
    if (!anyShip) return none;
    // A content maximum of 10 becomes a cap of 11. The ship level is left out, since the fleet's
    // length already includes that extra step.
    for (int* cap : {&l.basicShotInterval, &l.interval, &l.power, &l.duration, &l.distance}) *cap = NextLevel(*cap);
    // A longest fleet of 10 ships gives 10 + 1 + 5 = 16 entries.
    l.shipEntries = l.ship + 1 + kVideoEntries;
    return l;
}

std::string UpgradeLimits::Check(const UpgradesDataInFile& r) const {
    using nrbf::OutOfRange;
    return FirstOf(OutOfRange("_level_Upgrade_Ship", r._level_Upgrade_Ship, 0, ship),
                   OutOfRange("_level_Upgrade_BasicShotInterval", r._level_Upgrade_BasicShotInterval, 0, basicShotInterval),
                   OutOfRange("_level_Upgrade_Interval", r._level_Upgrade_Interval, 0, interval),
                   OutOfRange("_level_Upgrade_Power", r._level_Upgrade_Power, 0, power),
                   OutOfRange("_level_Upgrade_Duration", r._level_Upgrade_Duration, 0, duration),
                   OutOfRange("_level_Upgrade_Distance", r._level_Upgrade_Distance, 0, distance));
}

std::string UpgradeLimits::Check(const ShipData& d) const {
    using nrbf::OutOfRange;
    return FirstOf(OutOfRange("_level_Upgrade_Ship", d._level_Upgrade_Ship, 0, ship),
                   OutOfRange("_level_Upgrade_BasicShotInterval", d._level_Upgrade_BasicShotInterval, 0, basicShotInterval),
                   OutOfRange("_level_Upgrade_Interval", d._level_Upgrade_Interval, 0, interval),
                   OutOfRange("_level_Upgrade_Power", d._level_Upgrade_Power, 0, power),
                   OutOfRange("_level_Upgrade_Duration", d._level_Upgrade_Duration, 0, duration),
                   OutOfRange("_level_Upgrade_Distance", d._level_Upgrade_Distance, 0, distance));
}

std::string UpgradeLimits::Check(const UpgradesShipInFile& f) const {
    // The list's length is tested first; if it fails, the loop condition keeps the entries from
    // being looked at.
    std::string why = nrbf::OutOfRange("the number of shipDatas", static_cast<long long>(f.shipDatas.size()), 0, shipEntries);
    for (std::size_t i = 0; why.empty() && i < f.shipDatas.size(); ++i) {
        why = Check(f.shipDatas[i]);
        if (!why.empty()) why = "shipDatas[" + std::to_string(i) + "]: " + why;
    }
    return why;
}

// The test precedes the addition because signed overflow is undefined in C++.
int NextLevel(int level) { return level == kMaxInt ? level : level + 1; }

} // namespace nf
