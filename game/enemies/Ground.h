// The ground line at the bottom of the field: an enemy touching it explodes
// against the planet and loses the run.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Ground : public Behaviour<Ground> {
public:
    Ref<GameObject> explosionPlanet;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

} // namespace nf
