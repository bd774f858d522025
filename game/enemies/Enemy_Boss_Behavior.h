// The boss's movement: down to the station line, then a patrol between two x
// limits bobbing on a sine wave, then a slow final descent that starts when
// its hit points fall below a percentage or a set time after the stage has
// sent its last wave. Charged hits make it jump a little (the bump), which
// always lands back at the height where it began.
//
// It is also the boss's kind: no swelling on hits, charged hits bump it and
// feed its final explosion, its death wins the stage, and it pays nothing.
#pragma once

#include "game/data/Enums.h"
#include "game/enemies/EnemyBehavior.h"
#include "game/enemies/EnemyKind.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy;
class SpriteRenderer;

class Enemy_Boss_Behavior : public Behaviour<Enemy_Boss_Behavior, EnemyBehavior>, public EnemyKind {
public:
    float verticalSpeedToStation = 2;
    float verticalSpeedAtTheEndOfStage = 0.1f;
    float oscill_Y_Amplitude = 0.3f;
    float oscill_Y_Frequency = 0.5f;
    float oscillationOffset = 0;
    float horizontalSpeed = 2;
    float stationaryYpos = 10.5f;
    Ref<SpriteRenderer> spRend;
    bool goStationaryPosition = false;
    bool goLeftRight = false;
    bool goDown = false;
    Vec3 initialPosition{};
    bool moveRight = true;
    float posXMin = -3;
    float posXMax = 3;
    float timeBeforeGoDown = 10;
    float bumpHeight = 0.1f;
    float bumpSpeed = 10;
    bool isBumping = false;
    float initialYPosition = 0;
    bool bumpingUp = true;
    Ref<Enemy> bossEnemy;
    float percentageHealthBeforeGoDown = 20;
    float currentPercentage = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void TriggerBump(BulletType bulletType);
    void SetVerticalSpeed(float vs) { verticalSpeedToStation = vs; }
    // Listener of the stage's "all waves sent" event.
    void TriggerGoDown();
    Routine GoDown_Couroutine();
    void Bump();

    // --- the boss's kind ---
    void OnHit(Enemy& enemy, BulletType bulletType, double damage, Vec3 positionImpact, Vec3 positionBullet) override;
    void OnDeath(Enemy& enemy, BulletType bulletType, Vec3 positionImpact) override;
    std::uint64_t Reward(const Enemy&) const override { return 0; }
    bool SwellsWhenHit() const override { return false; }
};

} // namespace nf
