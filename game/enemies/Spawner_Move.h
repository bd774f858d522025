// Carries its scene object (a spawner, and the enemies under it) down the
// field while sweeping it smoothly from side to side: it starts at the left
// end, slows at both ends, and sweeps referenceXPos +- horizontalOscillation.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Spawner_Move : public Behaviour<Spawner_Move> {
public:
    float descendSpeed = 1;          // units per second
    float referenceXPos = 0;         // centre of the sweep: the first frame's x
    float horizontalOscillation = 1; // half-width of the sweep
    float oscillationSpeed = 1;      // units of sweep per second
    float startTime = 0;

    void Start() override;
    void Update() override;
};

} // namespace nf
