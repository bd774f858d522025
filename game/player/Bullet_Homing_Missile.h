// The homing missile ("MISSILE"): a piercing charged weapon, spent like the
// rocket, that turns toward an enemy in a cone ahead of it. The target is
// searched again every frame (the first enemy of the circle query inside the
// cone wins), so the missile switches at once when its target dies or leaves
// the cone; with no target it keeps its last heading at full speed. Its
// velocity may change by at most rotationSpeed per second, so a slow turn
// rate draws wide arcs.
#pragma once

#include "game/player/Projectile.h"
#include "platform/math/Math.h"

namespace nf {

class Collider2D;
class Rigidbody2D;
class TextLabel;

class Bullet_Homing_Missile : public Behaviour<Bullet_Homing_Missile, Projectile> {
public:
    float speedBullet = 0;     // world units per second
    float rotationSpeed = 0;   // how fast the velocity may change, units per second per second
    float detectionRange = 0;  // radius of the target search, world units
    float detectionAngle = 0;  // full opening of the search cone, degrees
private:
    Ref<Rigidbody2D> rb;
public:
    float lifeTime = 0;        // seconds the missile may fly
    float elapsedLifeTime = 0; // seconds of flight left
private:
    bool isAlreadyDestroyed = false; // stops the tick after the lifetime step; never set true
    Ref<GameObject> fireOrigin;
    Ref<GameObject> target;
    Vec2 lastDirection{};
    double powerBullet = 0;
public:
    Ref<TextLabel> rocketHealthText; // child label showing the power left

    Bullet_Homing_Missile() { bulletType = BulletType::homing_missile; }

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
    GameObject* currentTarget() const { return target.get(); }
    Vec2 heading() const { return lastDirection; }
    GameObject* origin() const { return fireOrigin.get(); }

private:
    // The first enemy inside the detection circle and cone, or null.
    GameObject* FindTarget() const;
    void ShowPower();
};

} // namespace nf
