// (Placeholder until the projectiles are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Bullet_BlackHole : public Behaviour<Bullet_BlackHole> {
public:
};

} // namespace nf
