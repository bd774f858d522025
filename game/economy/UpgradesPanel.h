// The upgrades panel: rows of upgrades with their levels, prices and buy
// buttons. (Placeholder until the panel is built: its buy event and the two
// calls the menu and the upgrades manager make.)
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class UpgradesPanel : public Behaviour<UpgradesPanel> {
public:
    static inline GameEvent<UpgradeType> OnUpgradeTrigger;
    int redraws = 0;
    void UpgradeAllUpgradesText() { ++redraws; }
    bool CanIBuyAnUpgrade() const { return false; }
};

} // namespace nf
