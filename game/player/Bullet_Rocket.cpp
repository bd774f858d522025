#include "game/player/Bullet_Rocket.h"

#include <cmath>

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/economy/NumberAbbreviator.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

void Bullet_Rocket::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { OnStopGame(); });
    Listen(LevelController::OnVictory, [this] { OnStopGame(); });
}

void Bullet_Rocket::OnStopGame() { rt().Destroy(gameObject()); }

void Bullet_Rocket::SetOrigin(GameObject* _fireOrigin) {
    fireOrigin = _fireOrigin;
    if (_fireOrigin) gameObject()->SetPosition(_fireOrigin->position());
}

void Bullet_Rocket::SetMovement() {
    isAlreadyDestroyed = false;
    elapsedLifeTime = lifeTime;
    rb = GetComponent<Rigidbody2D>();
    GameObject* origin = fireOrigin.get();
    Vec3 up = origin ? origin->up() : Vec3::up();
    Vec2 velocity = up.xy() * speedBullet;
    if (Rigidbody2D* body = rb.get()) body->velocity = velocity;
    // The rocket's nose (its up axis) points along the flight.
    gameObject()->SetRotation(Quat::AngleAxisZ(std::atan2(velocity.y, velocity.x) * 57.29578f - 90.0f));
}

void Bullet_Rocket::SetPower(double _power) {
    powerBullet = static_cast<double>(ShipMultiplier()) * _power;
    ShowPower();
}

void Bullet_Rocket::ShowPower() {
    TextLabel* label = rocketHealthText.get();
    if (!label) return;
    // The same short form as the enemies' hit points, so the two compare at a glance.
    label->text = NumberAbbreviator::AbbreviateNumber(powerBullet);
}

void Bullet_Rocket::DestroyBullet() {
    // Once its destruction is under way the rocket no longer counts as there:
    // a second call in the same frame must not burst twice.
    if (gameObject()->destroyPending() || bulletType != BulletType::rocket) return;
    InGameResources* res = InGameResources::Instance();
    if (res && res->particle_DestroyRocket) rt().Instantiate(res->particle_DestroyRocket.get(), gameObject()->position(), Quat{});
    rt().Destroy(gameObject());
}

void Bullet_Rocket::Update() {
    elapsedLifeTime -= rt().time.deltaTime;
    if (elapsedLifeTime <= 0 && bulletType == BulletType::rocket) rt().Destroy(gameObject());
}

void Bullet_Rocket::OnTriggerEnter2D(Collider2D& other) {
    // A spent rocket is gone even though its object stays until the end of the
    // frame: it must not reach the other enemies it touched in that frame.
    if (gameObject()->destroyPending()) return;
    // Whole numbers only: power 12.7 passes 12 and keeps the fraction.
    if (std::optional<double> before = HitEnemy(other, std::trunc(powerBullet))) {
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
