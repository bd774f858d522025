// The one keeper of the effect templates; a second keeper in the scene removes
// its own object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

// Holds links to templates and starts no effect itself; other code reaches them through
// instance().
class ParticlesManager : public Behaviour<ParticlesManager> {
public:
    // Null until a manager's Awake has run, so another component's Awake cannot count on it.
    static ParticlesManager* instance() { return instance_.get(); }

    // A new template needs a field here and an `r.ref` line in RegisterFxComponents, or the data
    // cannot fill it.
    Ref<GameObject> particle_plopItem;
    Ref<GameObject> particle_plopItem1;
    Ref<GameObject> particle_plopExplosionbigSquare;
    Ref<GameObject> particle_explodeDestructableBlock;
    Ref<GameObject> particle_hitDestructableBlock;
    Ref<GameObject> particle_explosionLineBlaster;
    Ref<GameObject> particle_itemLandAfterSpawn;
    Ref<GameObject> particle_itemsThrownAtChest;
    Ref<GameObject> particle_WhiteDonutChangeColor;
    Ref<GameObject> particle_SmokeExplosion;
    Ref<GameObject> particle_RockDebris1;
    Ref<GameObject> particle_RockDebris2;
    Ref<GameObject> particle_RockDebris3;
    Ref<GameObject> particle_RockDebris4;

    void Awake() override;

private:
    static inline SingleInstance<ParticlesManager> instance_;
};

} // namespace nf
