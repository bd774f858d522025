// (Placeholder until the projectiles are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Bullet_Homing_Missile : public Behaviour<Bullet_Homing_Missile> {
public:
};

} // namespace nf
