/*
 * Awake registers this manager only while no other holds the instance.
 */
#include "game/fx/ParticlesManager.h"

#include "platform/engine/Runtime.h"

namespace nf {

void ParticlesManager::Awake() {
    if (!instance_) instance_ = this;
    else if (instance_.get() != this) rt().Destroy(gameObject());
}

} // namespace nf
