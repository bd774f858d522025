/*
 * Gives projectiles their common launch set-up and passes their hits on to enemies, along with the
 * contact point and the projectile's kind. It also looks up a theme's weapon template, giving null
 * for a type the theme lacks.
 */
#include "game/player/Projectile.h"

#include "game/core/InGameSettings.h"
#include "game/data/Catalog.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "platform/engine/Physics2D.h"

namespace nf {

int Projectile::ShipMultiplier() {
    InGameSettings* s = InGameSettings::Instance();
    return s ? s->GetMultiplierLevel_CurrentShip() : 1;
}

void Projectile::Launch(Player& player, GameObject* origin) {
    SetPower(player.rocketBulletPower);
    SetOrigin(origin);
    SetMovement();
}

// An empty result means no enemy was hit: the tag differs, or no Enemy sits on the collider's
// object or its parents.
std::optional<double> Projectile::HitEnemy(Collider2D& other, double damage, Collider2D* impactShape) {
    if (!other.CompareTag("Enemy")) return std::nullopt;
    Enemy* enemy = other.GetComponentInParent<Enemy>();
    if (!enemy) return std::nullopt;
    const Vec3 otherPos = other.gameObject()->position();
    // Without a shape of its own, the projectile reports the other collider's position as the
    // impact point.
    const Vec2 closest = impactShape ? impactShape->ClosestPoint(otherPos.xy()) : otherPos.xy();
    return enemy->TakeDamage(damage, Vec3{closest.x, closest.y, 0}, gameObject()->position(), bulletType);
}

std::optional<double> Projectile::HitEnemy(Collider2D& other, double damage) {
    return HitEnemy(other, damage, GetComponent<Collider2D>());
}

// The theme's lookup, here where the projectile type is complete (see InGameResources.cpp).
Projectile* GraphicThemeSO::GetWeapon(BulletType type) const {
    auto it = weapons.find(type);
    return it == weapons.end() ? nullptr : it->second.get();
}

} // namespace nf
