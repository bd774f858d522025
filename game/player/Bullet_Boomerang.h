// The boomerang ("VECTORANG"): spins out along its launch point's direction
// for its distance, hovers at exactly the far point for staticDuration
// seconds, then flies back to where its launch point on the ship is now and
// disappears there. It hits every enemy it passes with its whole power (never
// spent), and near the far point it switches its collider off and on every
// attackInterval so that enemies inside it are hit again.
#pragma once

#include "game/player/Projectile.h"
#include "platform/math/Math.h"

namespace nf {

class BoxCollider2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class TextLabel;

class Bullet_Boomerang : public Behaviour<Bullet_Boomerang, Projectile> {
private:
    Ref<Rigidbody2D> rb;
    float initialSpeed = 0; // outward speed, from the distance upgrade level
    float returnSpeed = 0;  // homeward speed
    float minSpeed = 0;     // not read
public:
    float attackInterval = 0.2f;            // seconds between pulses near the far point
    float staticDuration = 0.5f;            // seconds of hovering at the far point
    float distanceToActivateAutoAtk = 1;    // pulses run closer than this to the far point
    Ref<SpriteRenderer> boomerangSpriteRenderer; // not read
private:
    double powerBullet = 0; // damage of each hit
public:
    float distance = 0; // outward distance, world units
private:
    bool isAlreadyDestroyed = false; // not otherwise used
public:
    bool isGoingOut = true;
    bool isStatic = false;
    Ref<GameObject> player; // the player's object; not otherwise used
    float rotationSpeed = 720; // spin, degrees per second
private:
    float rotSpeedMultiplier = 1; // 2 while hovering
    Ref<GameObject> fireOrigin;   // the launch point on the ship
    float distanceTraveled = 0;
public:
    Ref<BoxCollider2D> colliderBoomerang; // the collider that is pulsed
    Ref<TextLabel> debugPowerText;        // left where the boomerang was launched
private:
    float timerNextAttack = 0;
    float timerStatic = 0;
    bool boomerangContinuousAttackOn = false;
    Vec2 goalPoint{}; // the far point
public:
    Ref<GameObject> pointDeRetour; // not read
private:
    int levelUpgrade = 0;
    Vec2 initialPosition{}; // start point of the outward flight

public:
    Bullet_Boomerang() { bulletType = BulletType::boomerang; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Victory or defeat: gone at once.
    void OnStopGame();

    Routine ToggleColliderOnOff();

    void SetMovement() override;
    void SetPower(double _power) override;
    void DestroyBullet() override;
    void SetPlayerTransform(Player* _player) override;
    void SetOrigin(GameObject* _fireOrigin) override;
    void SetDistance(float _distance) override;
    void SetLevelUpgrade(int _level, UpgradeType _upgradeType) override;
    // The launch point and the player first, then its power, the flight, its
    // distance and the speed of the saved distance level.
    void Launch(Player& player, GameObject* origin) override;

    double power() const { return powerBullet; }
    float outwardSpeed() const { return initialSpeed; }
    float homewardSpeed() const { return returnSpeed; }
    Vec2 farPoint() const { return goalPoint; }
    bool pulsing() const { return boomerangContinuousAttackOn; }
    GameObject* origin() const { return fireOrigin.get(); }

private:
    void Vanish();
};

} // namespace nf
