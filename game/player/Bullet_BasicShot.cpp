/*
 * Runs one flight of a pooled shot, from launch to release. SetMovement starts each flight by
 * clearing the destroyed flag and refilling the lifetime, and it takes its direction from the
 * origin, so SetOrigin has to come first. Lifetime, spent power and bullet destroyers all end in
 * ReturnToPool.
 */
#include "game/player/Bullet_BasicShot.h"

#include "game/player/BulletPool.h"
#include "platform/engine/Physics2D.h"

namespace nf {

void Bullet_BasicShot::SetPool(BulletPool* _bulletPool) { bulletPool = _bulletPool; }

void Bullet_BasicShot::SetOrigin(GameObject* _fireOrigin) {
    fireOrigin = _fireOrigin;
    if (_fireOrigin) gameObject()->SetPosition(_fireOrigin->position());
}

void Bullet_BasicShot::SetMovement() {
    isAlreadyDestroyed = false;
    elapsedLifeTime = lifeTime;
    rb = GetComponent<Rigidbody2D>();
    GameObject* origin = fireOrigin.get();
    Vec3 up = origin ? origin->up() : Vec3{0, 1, 0};
    if (Rigidbody2D* body = rb.get()) body->velocity = Vec2{up.x, up.y} * speedBullet;
}

void Bullet_BasicShot::SetPower(double _power) { powerBullet = static_cast<double>(ShipMultiplier()) * _power; }

void Bullet_BasicShot::ReturnToPool() {
    if (isAlreadyDestroyed) return;
    isAlreadyDestroyed = true;
    // DestroyAllBullets releases a shot without setting the flag above; being inactive is what
    // keeps it from entering the pool twice.
    if (!gameObject()->activeInHierarchy()) return;
    if (BulletPool* pool = bulletPool.get()) pool->poolBullets.Release(this);
}

void Bullet_BasicShot::Update() {
    elapsedLifeTime -= rt().time.deltaTime;
    if (elapsedLifeTime <= 0) ReturnToPool();
}

void Bullet_BasicShot::OnTriggerEnter2D(Collider2D& other) {
    if (std::optional<double> before = HitEnemy(other, powerBullet)) {
        // With power 10, a reported 4 leaves 6 and the shot flies on; a reported 15 gives -5,
        // which becomes 0 and ends the flight.
        powerBullet -= *before;
        if (powerBullet <= 0) {
            powerBullet = 0;
            ReturnToPool();
        }
    }
    if (other.CompareTag("BulletDestroyer")) ReturnToPool();
}

} // namespace nf
