// (Placeholder until the projectiles are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Bullet_Boomerang : public Behaviour<Bullet_Boomerang> {
public:
};

} // namespace nf
