// The basic shot: flies straight, spends its power on the enemies it touches
// and goes back to the pool when the power is spent, its lifetime is over or
// it meets a bullet destroyer. A shot stronger than an enemy kills it and
// flies on with the difference.
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class BulletPool;
class Rigidbody2D;

class Bullet_BasicShot : public Behaviour<Bullet_BasicShot, Projectile> {
public:
    float speedBullet = 0; // world units per second
    float lifeTime = 0;    // seconds a shot may fly
    float elapsedLifeTime = 0; // seconds of flight left
    Ref<BulletPool> bulletPool;

    void SetPool(BulletPool* _bulletPool);
    void SetOrigin(GameObject* _fireOrigin) override;
    void SetMovement() override;
    void SetPower(double _power) override;

    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    double power() const { return powerBullet; }
    bool alreadyDestroyed() const { return isAlreadyDestroyed; }
    GameObject* origin() const { return fireOrigin.get(); }

private:
    // Ends this flight once, whichever of power, lifetime or bullet destroyer comes first.
    void ReturnToPool();

    Ref<Rigidbody2D> rb;
    double powerBullet = 0;
    bool isAlreadyDestroyed = false;
    Ref<GameObject> fireOrigin;
};

} // namespace nf
