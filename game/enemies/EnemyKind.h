// What sets one kind of enemy apart when it is hit, when it dies and when it
// pays. An enemy asks the first component on its own object that is an
// EnemyKind (the boss's movement, the money bonus, the tank) and follows the
// ordinary rules where there is none, or where the kind hands a step back to
// them. A new kind that differs in these steps implements this on its own
// component; the enemy itself names no kind.
#pragma once

#include <cstdint>

#include "game/data/Enums.h"
#include "platform/engine/Entity.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy;
class GameObject;

class EnemyKind {
public:
    virtual ~EnemyKind() = default;

    // Effects of a hit that does not kill, or of one that lands after the death in the same frame.
    virtual void OnHit(Enemy& enemy, BulletType bulletType, double damage, Vec3 positionImpact, Vec3 positionBullet);
    // Effects of the death, before the death event is raised.
    virtual void OnDeath(Enemy& enemy, BulletType bulletType, Vec3 positionImpact);
    // The coins the kill pays, before the coins booster.
    virtual std::uint64_t Reward(const Enemy& enemy) const;
    // Whether the sprite swells for a moment on each hit.
    virtual bool SwellsWhenHit() const { return true; }

    // The rules of an enemy that carries no kind of its own.
    static EnemyKind& Ordinary();
};

// A clone of an effect template at `at` with no rotation; none without a template.
GameObject* CloneEffect(const Ref<GameObject>& effect, Vec3 at);

} // namespace nf
