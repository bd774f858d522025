// (Placeholder until the projectiles are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Bullet_Rocket : public Behaviour<Bullet_Rocket> {
public:
};

} // namespace nf
