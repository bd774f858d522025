/*
 * Supplies the ordinary effects and payout that a kind of enemy inherits unless it overrides them.
 * The steps work on the enemy passed in and keep no state of their own, which lets one shared
 * object serve every enemy without a kind. Missing templates, sounds and resources are skipped one
 * by one, so an enemy with few effects set still dies normally.
 */
#include "game/enemies/EnemyKind.h"

#include <limits>

#include "game/core/InGameResources.h"
#include "game/enemies/Enemy.h"
#include "game/fx/ExplosionParticleColorChanger.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Material.h"
#include "platform/engine/Runtime.h"

namespace nf {

GameObject* CloneEffect(const Ref<GameObject>& effect, Vec3 at) {
    if (!effect) return nullptr;
    return rt().Instantiate(effect.get(), at, Quat::identity());
}

EnemyKind& EnemyKind::Ordinary() {
    static EnemyKind ordinary;
    return ordinary;
}

void EnemyKind::OnHit(Enemy& enemy, BulletType bulletType, double, Vec3 positionImpact, Vec3 positionBullet) {
    // A black hole hit shows its effect at the point of impact, other hits at the bullet.
    CloneEffect(enemy.particle_DestroyBullet, bulletType == BulletType::blackHole ? positionImpact : positionBullet);
    if (SoundManager* s = SoundManager::instance()) s->PlaySoundBulletHit(positionImpact.x);
}

void EnemyKind::OnDeath(Enemy& enemy, BulletType bulletType, Vec3 positionImpact) {
    const Vec3 here = enemy.gameObject()->position();
    const Ref<GameObject>& explosion =
        IsChargedWeapon(bulletType) ? enemy.particle_DestroyEnemyRocket : enemy.particle_DestroyEnemy;
    if (GameObject* fx = CloneEffect(explosion, here))
        if (auto* tint = fx->GetComponent<ExplosionParticleColorChanger>()) tint->ChangeColor(enemy.spriteColor);
    InGameResources* res = InGameResources::Instance();
    // This writes to the material held by the shared resources, so the latest death sets the
    // colour for whatever draws with it.
    if (res && res->materialExplosionEnemy) res->materialExplosionEnemy->color = enemy.spriteColor;
    if (SoundManager* s = SoundManager::instance()) s->PlaySoundBulletHitDestroy(here.x);
    CloneEffect(enemy.particle_DestroyBullet, positionImpact);
}

std::uint64_t EnemyKind::Reward(const Enemy& enemy) const {
    // Written as a negated test so that NaN also pays 0 and never reaches the cast. Otherwise 12.9
    // pays 12.
    if (!(enemy.Health > 0)) return 0;
    // Truncated to a whole number, and held at the largest amount for a hit-point count beyond it.
    return enemy.Health >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                  : static_cast<std::uint64_t>(enemy.Health);
}

} // namespace nf
