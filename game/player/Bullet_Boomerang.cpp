/*
 * Flies a boomerang through three legs told apart by two flags: outward while isGoingOut, hovering
 * while isStatic, homeward when both are false. Launch stores the launch point, power, far point
 * and speed; Update then sets the velocity anew every frame and moves from one leg to the next.
 * The far point is fixed in the world at launch, while the outward heading and the way home follow
 * the launch point as it moves. Near the far point Update also starts short collider pulses, and
 * contacts pass the unspent power to HitEnemy.
 */
#include "game/player/Bullet_Boomerang.h"

#include <cstdio>

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

void Bullet_Boomerang::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { OnStopGame(); });
    Listen(LevelController::OnVictory, [this] { OnStopGame(); });
}

void Bullet_Boomerang::OnStopGame() {
    // The power is cleared first, so a contact that still arrives before the object is gone deals
    // nothing.
    powerBullet = 0;
    rt().Destroy(gameObject());
}

void Bullet_Boomerang::SetOrigin(GameObject* _fireOrigin) {
    fireOrigin = _fireOrigin;
    if (_fireOrigin) gameObject()->SetPosition(_fireOrigin->position());
    // Read back after the move above: the outward distance is measured from here, so the old
    // position would end the flight at the wrong place.
    initialPosition = gameObject()->position().xy();
}

void Bullet_Boomerang::SetMovement() {
    isAlreadyDestroyed = false;
    rb = GetComponent<Rigidbody2D>();
    GameObject* origin = fireOrigin.get();
    Vec3 up = origin ? origin->up() : Vec3::up();
    if (Rigidbody2D* body = rb.get()) body->velocity = up.xy() * initialSpeed;
    rotSpeedMultiplier = 1;
}

// The launch routine's own SetMovement comes before SetLevelUpgrade gave the speed.
void Bullet_Boomerang::Start() { SetMovement(); }

void Bullet_Boomerang::SetPower(double _power) {
    powerBullet = static_cast<double>(ShipMultiplier()) * _power;
    if (TextLabel* label = debugPowerText.get()) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", powerBullet);
        label->text = text;
        // The label stays where the boomerang was launched.
        label->gameObject()->SetParent(nullptr, true);
    }
}

void Bullet_Boomerang::SetDistance(float _distance) {
    distance = _distance;
    GameObject* origin = fireOrigin.get();
    // A launch point at (1, -3) facing straight up with distance 5 gives the far point (1, 2).
    // Without a launch point the boomerang's own position and world up stand in.
    Vec2 from = origin ? origin->position().xy() : gameObject()->position().xy();
    Vec2 up = origin ? origin->up().xy() : Vec2{0, 1};
    goalPoint = from + up * distance;
}

void Bullet_Boomerang::SetLevelUpgrade(int _level, UpgradeType) {
    // Level 0 gives speed 12 and level 3 gives 18, the same out and back.
    float s = 12.0f + 2.0f * static_cast<float>(_level);
    initialSpeed = s;
    returnSpeed = s;
    levelUpgrade = _level;
    minSpeed = 0.1f * s;
}

void Bullet_Boomerang::Launch(Player& _player, GameObject* origin) {
    // The launch point goes first because SetMovement and SetDistance both read its direction.
    SetOrigin(origin);
    SetPlayerTransform(&_player);
    SetPower(_player.boomerangPower);
    SetMovement();
    SetDistance(_player.boomerangDistance);
    UpgradeLevels* levels = PlayerHooks::upgradeLevels ? PlayerHooks::upgradeLevels() : nullptr;
    SetLevelUpgrade(levels ? levels->level_Upgrade_Distance : 0, UpgradeType::distance);
}

void Bullet_Boomerang::SetPlayerTransform(Player* _player) { player = _player ? _player->gameObject() : nullptr; }

Routine Bullet_Boomerang::ToggleColliderOnOff() {
    if (BoxCollider2D* c = colliderBoomerang.get()) c->SetEnabled(false);
    co_await WaitForSeconds(0.01f);
    // Fetched again after the wait, since the collider may have gone in the meantime.
    if (BoxCollider2D* c = colliderBoomerang.get()) c->SetEnabled(true);
}

void Bullet_Boomerang::DestroyBullet() {
    // Only a template typed as a rocket bursts here; a boomerang comes home instead.
    if (bulletType != BulletType::rocket || gameObject()->destroyPending()) return;
    InGameResources* res = InGameResources::Instance();
    if (res && res->particle_DestroyRocket) rt().Instantiate(res->particle_DestroyRocket.get(), gameObject()->position(), Quat{});
    rt().Destroy(gameObject());
}

void Bullet_Boomerang::OnTriggerEnter2D(Collider2D& other) {
    HitEnemy(other, powerBullet);
    if (other.CompareTag("BulletDestroyer")) rt().Destroy(gameObject());
}

void Bullet_Boomerang::Vanish() {
    if (TextLabel* label = debugPowerText.get()) label->gameObject()->SetActive(false);
    rt().Destroy(gameObject());
}

void Bullet_Boomerang::Update() {
    const float dt = rt().time.deltaTime;
    gameObject()->Rotate({0, 0, rotationSpeed * rotSpeedMultiplier * dt});

    Rigidbody2D* body = rb.get();
    GameObject* origin = fireOrigin.get();
    Vec3 here = gameObject()->position();
    if (isGoingOut) {
        // Without its launch point (the ship was replaced) it keeps its course.
        if (body && origin) body->velocity = origin->up().xy() * initialSpeed;
        // Straight-line distance from the start, not the length of the path flown.
        distanceTraveled = Vec2::Distance(initialPosition, here.xy());
        if (distanceTraveled >= distance) {
            isGoingOut = false;
            if (body) body->velocity = {0, 0};
            // Removes the overshoot of the last step, up to 0.3 units at speed 18 and 60 frames
            // per second, and any sideways drift if the launch point turned during the flight.
            gameObject()->SetPosition({goalPoint.x, goalPoint.y, 0});
            isStatic = true;
            timerStatic = staticDuration;
            distanceTraveled = 0;
            initialPosition = goalPoint;
        }
    } else if (isStatic) {
        if (body) body->velocity = {0, 0};
        timerStatic -= dt;
        // The spin above has already run this frame, so the doubled rate, 1440 degrees per second
        // by default, shows from the next one.
        rotSpeedMultiplier = 2;
        if (timerStatic <= 0) {
            isStatic = false;
            rotSpeedMultiplier = 1;
        }
    } else {
        if (!origin) {
            // Its launch point is gone with the ship: there is nothing to come back to.
            Vanish();
            return;
        }
        Vec3 toHome = origin->position() - here;
        float len = toHome.Length();
        // The length test avoids dividing by zero when the boomerang sits exactly on its launch
        // point.
        Vec3 dir = len > 0.00001f ? toHome / len : Vec3{};
        if (body) body->velocity = dir.xy() * returnSpeed;
        // A radius rather than an exact match, because a frame's step would rarely end right on a
        // moving launch point.
        if (Vec2::Distance(here.xy(), origin->position().xy()) < 0.4f) {
            Log::Write("Boomerang back home");
            Vanish();
            return;
        }
    }

    // The position is read again because the arrival step may just have moved it. The test runs on
    // all three legs, so pulses can begin before arrival and last into the way home. The timer
    // starts at zero, so the first frame in range pulses at once.
    if (Vec2::Distance(gameObject()->position().xy(), goalPoint) < distanceToActivateAutoAtk) {
        if (!boomerangContinuousAttackOn) Log::Write("Boomerang: continuous attack on");
        boomerangContinuousAttackOn = true;
        timerNextAttack -= dt;
        if (timerNextAttack <= 0) {
            timerNextAttack = attackInterval;
            StartCoroutine(ToggleColliderOnOff());
        }
    } else {
        if (boomerangContinuousAttackOn) Log::Write("Boomerang: continuous attack off");
        boomerangContinuousAttackOn = false;
    }
}

} // namespace nf
