// The upgrade values the player reads when a run starts: the economy's
// upgrades manager works them out from the bought levels and the ship in use.
// The player's data-file reference "upgradesManager" resolves to it, as the
// economy comes later in the libraries' order.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class UpgradeValues : public Component {
public:
    virtual float Get_BasicShotInterval() const = 0;
    virtual float Get_RocketInterval() const = 0;
    virtual float Get_RocketPower() const = 0;
    virtual float Get_BoomerangPower() const = 0;
    virtual float Get_BlackHolePower() const = 0;
    virtual float Get_BlackHoleDuration() const = 0;
    virtual float Get_BoomerangDistance() const = 0;
};

} // namespace nf
