// The tank's kind: a charged weapon's hit that does not kill it pushes it one
// unit back up the field; basic shots and the killing hit do not.
#pragma once

#include "game/enemies/EnemyKind.h"
#include "platform/engine/Component.h"

namespace nf {

class Enemy_Tank : public Behaviour<Enemy_Tank>, public EnemyKind {
public:
    void OnHit(Enemy& enemy, BulletType bulletType, double damage, Vec3 positionImpact, Vec3 positionBullet) override;
};

} // namespace nf
