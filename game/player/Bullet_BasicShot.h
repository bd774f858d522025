// (Placeholder until the projectiles are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Bullet_BasicShot : public Behaviour<Bullet_BasicShot> {
public:
};

} // namespace nf
