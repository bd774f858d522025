// Sits on an explosion template so the enemy that dies can paint the burst in
// its own colour.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rendering.h"

namespace nf {

class ExplosionParticleColorChanger : public Behaviour<ExplosionParticleColorChanger> {
public:
    Ref<ParticleEffect> particle;
    Color startColor = Color::white(); // kept for the designers; the burst takes ChangeColor's

    void ChangeColor(Color newColor) {
        if (ParticleEffect* p = particle.get()) p->SetStartColor(newColor);
    }
};

} // namespace nf
