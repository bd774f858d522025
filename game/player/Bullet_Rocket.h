// The rocket ("PIERCER"): a charged weapon that flies straight and pierces.
// Each enemy it passes takes the whole part of its power and uses up as much
// of it as it had hit points; the rocket flies on with the rest, shown on the
// label that travels with it, and bursts when nothing is left.
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Collider2D;
class Rigidbody2D;
class TextLabel;

class Bullet_Rocket : public Behaviour<Bullet_Rocket, Projectile> {
public:
    float speedBullet = 0; // world units per second
private:
    Ref<Rigidbody2D> rb;
public:
    float lifeTime = 0;        // seconds the rocket may fly
    float elapsedLifeTime = 0; // seconds of flight left
private:
    bool isAlreadyDestroyed = false; // never set true; kept with the other projectiles' shape
    Ref<GameObject> fireOrigin;
    double powerBullet = 0;
public:
    Ref<TextLabel> rocketHealthText; // child label showing the power left

    Bullet_Rocket() { bulletType = BulletType::rocket; }

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Victory or defeat: gone at once, without the burst.
    void OnStopGame();

    void SetMovement() override;
    void SetPower(double _power) override;
    void DestroyBullet() override;
    void SetOrigin(GameObject* _fireOrigin) override;

    double power() const { return powerBullet; }
    GameObject* origin() const { return fireOrigin.get(); }

private:
    void ShowPower();
};

} // namespace nf
