#include "game/core/InGameResources.h"

#include "platform/engine/Runtime.h"

namespace nf {

void InGameResources::Awake() {
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

// The catalogue's lookups that hand out a template (GetSpawnerType, GetShip and
// the theme's GetEnemyWithType and GetWeapon) are defined beside the template's
// type, in the spawners', the ships', the enemies' and the projectiles' files:
// handing one out needs its type complete, and those types sit above the
// catalogue. Only code at or above that type calls its lookup.

} // namespace nf
