#include "game/enemies/Ground.h"

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Ground::Start() {
    if (InGameResources* res = InGameResources::Instance()) explosionPlanet = res->particle_DestroyPlanet;
}

void Ground::OnTriggerEnter2D(Collider2D& other) {
    Log::Write("Ground touched by " + other.gameObject()->name);
    if (!other.CompareTag("Enemy")) return;
    // The money bonus enemy is a gift crossing the field, never a threat.
    if (Enemy* enemy = other.gameObject()->GetComponent<Enemy>(); enemy && enemy->enemyType == EnemyType::MoneyBonus) return;
    // The explosion sits between the two colliders, where the enemy hit the planet.
    Vec2 at = other.bounds().Center();
    if (Collider2D* own = GetComponent<Collider2D>()) {
        const Vec2 a = own->ClosestPoint(other.bounds().Center());
        const Vec2 b = other.ClosestPoint(own->bounds().Center());
        at = (a + b) * 0.5f;
    }
    if (explosionPlanet) rt().Instantiate(explosionPlanet.get(), Vec3{at.x, at.y, 0}, Quat::identity());
    if (LevelController* lc = LevelController::instance()) lc->TriggerDefeat(DefeatCause::EnemyReachedGround);
}

} // namespace nf
