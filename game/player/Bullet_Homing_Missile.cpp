/*
 * Steers a missile toward enemies by limiting how much its velocity may change per frame, and
 * spends its power on what it hits. SetOrigin must run before SetMovement, which takes the
 * starting direction from the launch point and fills the lifetime. Each Update picks a target with
 * FindTarget, bends the velocity and turns the object to match; that turn also swings the search
 * cone of the next frame. Contacts reduce powerBullet until DestroyBullet bursts the missile,
 * while the lifetime, the end of a run and a BulletDestroyer remove it without a burst.
 */
#include "game/player/Bullet_Homing_Missile.h"

#include <algorithm>
#include <cmath>

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/economy/NumberAbbreviator.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

void Bullet_Homing_Missile::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { OnStopGame(); });
    Listen(LevelController::OnVictory, [this] { OnStopGame(); });
}

void Bullet_Homing_Missile::OnStopGame() { rt().Destroy(gameObject()); }

void Bullet_Homing_Missile::SetOrigin(GameObject* _fireOrigin) {
    fireOrigin = _fireOrigin;
    if (_fireOrigin) gameObject()->SetPosition(_fireOrigin->position());
}

void Bullet_Homing_Missile::SetMovement() {
    isAlreadyDestroyed = false;
    elapsedLifeTime = lifeTime;
    rb = GetComponent<Rigidbody2D>();
    GameObject* origin = fireOrigin.get();
    Vec3 up = origin ? origin->up() : Vec3::up();
    Vec2 velocity = up.xy() * speedBullet;
    if (Rigidbody2D* body = rb.get()) body->velocity = velocity;
    float len = velocity.Length();
    // Gives Update a heading to hold if no enemy is found on the first frame; a zero speed leaves
    // it zero instead of dividing by zero.
    lastDirection = len > 0.00001f ? velocity / len : Vec2{};
}

void Bullet_Homing_Missile::SetPower(double _power) {
    powerBullet = static_cast<double>(ShipMultiplier()) * _power;
    ShowPower();
}

void Bullet_Homing_Missile::ShowPower() {
    TextLabel* label = rocketHealthText.get();
    if (!label) return;
    // The same short form as the enemies' hit points, so the two compare at a glance.
    label->text = NumberAbbreviator::AbbreviateNumber(powerBullet);
}

void Bullet_Homing_Missile::DestroyBullet() {
    // A second call in the frame of its destruction must not burst twice.
    if (gameObject()->destroyPending() || bulletType != BulletType::homing_missile) return;
    InGameResources* res = InGameResources::Instance();
    if (res && res->particle_DestroyRocket) rt().Instantiate(res->particle_DestroyRocket.get(), gameObject()->position(), Quat{});
    rt().Destroy(gameObject());
}

GameObject* Bullet_Homing_Missile::FindTarget() const {
    Vec2 here = gameObject()->position().xy();
    Vec2 u = gameObject()->up().xy();
    for (Collider2D* c : Physics2D::OverlapCircleAll(here, detectionRange)) {
        if (!c->CompareTag("Enemy")) continue;
        Vec2 a = c->gameObject()->position().xy() - here;
        double lengths = std::sqrt(double(a.SqrLength()) * double(u.SqrLength()));
        double angle = 0;
        // An enemy exactly on the missile has no direction; its angle stays 0 and it counts as
        // dead ahead.
        if (lengths >= 1e-15) {
            // Rounding can push the quotient slightly past 1, where acos would give NaN.
            double cosine = std::clamp(double(Vec2::Dot(a, u)) / lengths, -1.0, 1.0);
            angle = std::acos(cosine) * 57.29578;
        }
        // Half the opening lies on either side of the nose. With detectionAngle 90, an enemy at
        // offset (3, 4) from a missile facing up is 36.9 degrees off and accepted; one at (4, 3)
        // is 53.1 degrees off and skipped.
        if (angle < detectionAngle * 0.5) return c->gameObject();
    }
    return nullptr;
}

void Bullet_Homing_Missile::Update() {
    const float dt = rt().time.deltaTime;
    elapsedLifeTime -= dt;
    // Destruction waits for the end of the frame; the rest of the tick still runs.
    if (elapsedLifeTime <= 0 && bulletType == BulletType::homing_missile) rt().Destroy(gameObject());
    if (isAlreadyDestroyed) return;

    target = FindTarget();
    Rigidbody2D* body = rb.get();
    GameObject* chased = target.get();
    if (!chased) {
        // The turn limit does not apply here: the velocity takes the last stored direction at
        // once, and the rotation stays as it was.
        if (body) body->velocity = lastDirection * speedBullet;
        return;
    }
    Vec3 toTarget = chased->position() - gameObject()->position();
    float len = toTarget.Length();
    Vec3 d = len > 0.00001f ? toTarget / len : Vec3{};
    lastDirection = d.xy();
    Vec2 wanted = d.xy() * speedBullet;
    Vec2 current = body ? body->velocity : Vec2{};
    Vec2 delta = wanted - current;
    float change = delta.Length();
    float maxChange = rotationSpeed * dt;
    // Moves the velocity straight toward the wanted one by at most maxChange. From (0, 10) toward
    // (10, 0) with rotationSpeed 30 and a 0.02 s frame the limit is 0.6, giving about (0.42,
    // 9.58).
    Vec2 next = (change == 0 || change <= maxChange) ? wanted : current + delta / change * maxChange;
    if (body) body->velocity = next;
    // The nose is the up axis, so 90 degrees come off: flight along (0, 1) gives rotation 0, along
    // (1, 0) gives -90.
    gameObject()->SetRotation(Quat::AngleAxisZ(std::atan2(next.y, next.x) * 57.29578f - 90.0f));
}

void Bullet_Homing_Missile::OnTriggerEnter2D(Collider2D& other) {
    // A spent missile is gone even though its object stays until the end of the frame.
    if (gameObject()->destroyPending()) return;
    // Whole numbers only: power 12.7 passes 12 and keeps the fraction.
    if (std::optional<double> before = HitEnemy(other, std::trunc(powerBullet))) {
        // Power 12.7 against a returned value of 5.9 loses 5 and flies on with 7.7; against 20 it
        // falls below zero and the missile bursts.
        powerBullet -= std::trunc(*before);
        ShowPower();
        if (powerBullet <= 0) {
            powerBullet = 0;
            DestroyBullet();
        }
    }
    if (other.CompareTag("BulletDestroyer")) rt().Destroy(gameObject());
}

} // namespace nf
