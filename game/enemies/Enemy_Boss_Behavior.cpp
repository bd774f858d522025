/*
 * Moves the boss through its stages with flags that Update reads in a fixed order: descent to the
 * station, patrol, final descent, and the bump on top. Arriving at the station switches the patrol
 * on, and goDown switches it off for good, whether low health or the timer after the last wave set
 * it. Hits and death come in through the enemy's kind calls, where charged hits start a bump and
 * death triggers the victory. The flags are tested separately, so more than one movement can act
 * in the same frame.
 */
#include "game/enemies/Enemy_Boss_Behavior.h"

#include <algorithm>
#include <cmath>

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/core/RunEvents.h"
#include "game/enemies/Enemy.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Material.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_Boss_Behavior::Awake() {
    // Invisible until its first moving frame.
    if (SpriteRenderer* sr = spRend.get()) sr->SetEnabled(false);
    // Kept for the final descent, which steers x back to this starting column.
    initialPosition = gameObject()->position();
    bossEnemy = GetComponent<Enemy>();
}

void Enemy_Boss_Behavior::OnEnable() {
    // The final descent's timer starts when the stage has sent its last wave.
    Listen(StageEvents::OnStageSentOver, [this] { TriggerGoDown(); });
}

void Enemy_Boss_Behavior::Start() { goStationaryPosition = true; }

void Enemy_Boss_Behavior::Update() {
    if (Enemy* e = bossEnemy.get()) {
        // Worked out before the live check, so goDown can be set while the run is not live; the
        // movement itself waits. With 30 of 200 hit points left this gives 15, which is below the
        // default 20.
        currentPercentage = static_cast<float>(e->currentHealth) / static_cast<float>(e->Health) * 100.0f;
        if (percentageHealthBeforeGoDown > currentPercentage) goDown = true;
    }
    if (!RunIsLive()) return;

    GameObject* self = gameObject();
    const float dt = rt().time.deltaTime;

    // The boss has to start above the station line: the patrol is switched on only by the step
    // that crosses it.
    if (self->position().y > stationaryYpos && goStationaryPosition) {
        self->Translate({0, -verticalSpeedToStation * dt, 0}, TransformSpace::World);
        if (self->position().y <= stationaryYpos) {
            goStationaryPosition = false;
            goLeftRight = true;
            // The height really reached, which may be slightly below the line, becomes the middle
            // of the bobbing.
            oscillationOffset = self->position().y;
        }
    }

    if (goLeftRight) {
        const Vec3 p = self->position();
        // The sine runs on game time, not on time since arrival, so it can be at any phase when
        // the patrol begins. The step limit below spreads the resulting height gap over several
        // frames instead of letting the boss jump.
        const float t = static_cast<float>(rt().time.time);
        const Vec3 target{moveRight ? p.x + horizontalSpeed * dt : p.x - horizontalSpeed * dt,
                          oscillationOffset + oscill_Y_Amplitude * std::sin(t * kPi * oscill_Y_Frequency), p.z};
        // At most 0.1 units per frame, sideways and vertical together.
        const Vec3 moved = Vec3::MoveTowards(p, target, 0.1f);
        self->SetPosition(moved);
        // The direction turns only when the boss is past a limit and still heading outwards, so it
        // cannot flip back and forth while returning from an overshoot.
        if (moveRight && moved.x > posXMax) moveRight = false;
        else if (!moveRight && moved.x < posXMin) moveRight = true;
    }

    if (goDown) {
        goLeftRight = false;
        Vec3 p = self->position();
        // Closes a tenth of the remaining gap each frame: 3 units off becomes 2.7, then 2.43.
        p.x += (initialPosition.x - p.x) * 0.1f;
        self->SetPosition(p);
        self->Translate({0, -verticalSpeedAtTheEndOfStage * dt, 0}, TransformSpace::World);
    }

    if (isBumping) Bump();
    if (SpriteRenderer* sr = spRend.get(); sr && !sr->enabled()) sr->SetEnabled(true);
}

void Enemy_Boss_Behavior::TriggerBump(BulletType bulletType) {
    // A hit during a bump is ignored. Restarting would record a raised height as the landing
    // height, and repeated hits would lift the boss step by step.
    if (isBumping) return;
    bumpHeight = bulletType == BulletType::blackHole ? 0.01f : 0.1f;
    isBumping = true;
    initialYPosition = gameObject()->position().y;
}

void Enemy_Boss_Behavior::TriggerGoDown() { StartCoroutine(GoDown_Couroutine()); }

Routine Enemy_Boss_Behavior::GoDown_Couroutine() {
    co_await WaitForSeconds(timeBeforeGoDown);
    // Only sets the flag; Update does the moving from its next live frame.
    goDown = true;
}

void Enemy_Boss_Behavior::Bump() {
    GameObject* self = gameObject();
    const float dy = bumpSpeed * rt().time.deltaTime;
    if (bumpingUp) {
        self->Translate({0, dy, 0}, TransformSpace::World);
        if (self->position().y >= initialYPosition + bumpHeight) bumpingUp = false;
        return;
    }
    self->Translate({0, -dy, 0}, TransformSpace::World);
    if (self->position().y <= initialYPosition) {
        Vec3 p = self->position();
        p.y = initialYPosition;
        self->SetPosition(p);
        isBumping = false;
        // Rearmed here so that the next bump starts upwards again.
        bumpingUp = true;
    }
}

void Enemy_Boss_Behavior::OnHit(Enemy& enemy, BulletType bulletType, double damage, Vec3 positionImpact,
                                Vec3 positionBullet) {
    if (bulletType == BulletType::basic) {
        EnemyKind::OnHit(enemy, bulletType, damage, positionImpact, positionBullet);
        return;
    }
    // A charged hit: the final explosion bursts as many particles as the last
    // charged hit dealt (the burst count is 16-bit).
    if (ParticleEffect* burst = enemy.ps_part_DestroyBoss.get()) {
        // Fractions are dropped and the range is held: 12.7 gives 12 and 70000 gives 65535.
        const double clamped = std::clamp(std::trunc(damage), 0.0, 65535.0);
        burst->burstMin = burst->burstMax = static_cast<int>(clamped);
    }
    TriggerBump(bulletType);
    SoundManager* sound = SoundManager::instance();
    if (bulletType == BulletType::blackHole) {
        CloneEffect(enemy.particle_DamageBossBlackHole, positionImpact);
        if (sound) sound->PlaySound_HitBossBlackHole(positionImpact.x);
    } else {
        CloneEffect(enemy.particle_DamageBoss, positionImpact);
        if (sound) sound->PlaySound_HitBoss(positionImpact.x);
    }
    if (InGameResources* res = InGameResources::Instance())
        if (res->materialDamageBoss) res->materialDamageBoss->color = enemy.spriteColor;
    // A rocket adds its own burst at the bullet's position, on top of the damage effect at the
    // impact.
    if (bulletType == BulletType::rocket) CloneEffect(enemy.particle_DestroyRocket, positionBullet);
}

// Replaces the ordinary death entirely, without calling the base version, so only the boss's own
// explosion and sound play.
void Enemy_Boss_Behavior::OnDeath(Enemy& enemy, BulletType, Vec3) {
    const Vec3 here = enemy.gameObject()->position();
    CloneEffect(enemy.particle_DestroyBoss, here);
    if (SoundManager* s = SoundManager::instance()) s->PlaySound_DestroyBoss(here.x);
    if (Haptics* h = DeviceSystem::Get().haptics.get()) h->Pulse(HapticPulse::Success);
    if (LevelController* lc = LevelController::instance()) lc->TriggerVictory();
}

} // namespace nf
