// The black hole ("CYCLONE"): flies up closed, opens when it first touches an
// enemy or when it reaches a set height, then drifts upward pulsing its damage
// zone for its duration, and shrinks away.
//
// Pulses: every attackInterval the damage collider is switched on for 0.01 s
// and off again. Switching a collider on gives every enemy inside it a fresh
// contact on the next frame, so each enemy in the zone takes one hit of the
// whole power per pulse; the power is never spent. Pulses run from the first
// tick, closed or open, so a closed black hole that reaches an enemy inside
// its zone opens through the contact rule.
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Collider2D;
class CircleCollider2D;
class Rigidbody2D;
class TextLabel;

class Bullet_BlackHole : public Behaviour<Bullet_BlackHole, Projectile> {
public:
    float speedBullet = 0; // launch speed, world units per second
private:
    float currentSpeed = 0;
public:
    Ref<GameObject> spriteClosed;
    Ref<GameObject> spriteOpened;
    float openedSpeed_Normal = 0; // upward speed after opening by height
    float openedSpeed_Slow = 0;   // upward speed after each enemy contact
private:
    double powerBullet = 0; // damage of each hit
    Ref<Rigidbody2D> rb;
    bool isopening = false; // open and counting its lifetime down
public:
    float yToOpenByItself = 0; // world y at which a black hole that met no enemy opens
    Ref<Collider2D> colliderBlackHole; // the damage zone, pulsed
    float attackInterval = 0.25f;      // seconds between pulses
    float sizeWhenOpened = 1;          // uniform scale of the open black hole
private:
    float timerNextAttack = 0;
    float lifetime = 0; // open time left, seconds
    Ref<GameObject> fireOrigin;
public:
    Ref<CircleCollider2D> colliderWhenSpawned; // the closed black hole's collider
private:
    bool blackHoleOver = false;   // the closing has begun
    bool blackHoleOpened = false;
public:
    Ref<TextLabel> lifetimeUIDebug; // debug label showing the lifetime

    Bullet_BlackHole() { bulletType = BulletType::blackHole; }

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Victory or defeat: no more damage, and an open black hole closes on its next tick.
    void OnStopGame();

    void OpenTheBlackHole();
    void StopTheBlackHole();
    Routine ToggleColliderOnOff();

    void SetMovement() override;
    void SetPower(double _power) override;
    void DestroyBullet() override;
    void SetDuration(float _duration) override;
    void SetOrigin(GameObject* _fireOrigin) override;
    // Its own power and duration, then the launch point and the flight.
    void Launch(Player& player, GameObject* origin) override;

    double power() const { return powerBullet; }
    float lifetimeLeft() const { return lifetime; }
    bool opened() const { return blackHoleOpened; }
    bool isOpen() const { return isopening; }
    bool closing() const { return blackHoleOver; }
    GameObject* origin() const { return fireOrigin.get(); }
};

} // namespace nf
