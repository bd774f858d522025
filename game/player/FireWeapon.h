// A launch point of a ship's charged weapon: where it leaves from (this
// object's position), where it flies (this object's up direction), which kind
// and after what delay. A launch point of kind basic is inert.
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"

namespace nf {

class FireWeapon : public Behaviour<FireWeapon> {
public:
    BulletType bulletType = BulletType::basic;
    float delay = 0; // the launch follows the release after twice this
};

} // namespace nf
