#include "game/player/Projectile.h"

#include "game/core/InGameSettings.h"

namespace nf {

int Projectile::ShipMultiplier() {
    InGameSettings* s = InGameSettings::Instance();
    return s ? s->GetMultiplierLevel_CurrentShip() : 1;
}

} // namespace nf
