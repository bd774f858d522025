/*
 * Flies a black hole from launch through opening to its shrinking end. Launch sets power,
 * duration, origin and velocity; after that Update drives the height check, the lifetime countdown
 * and the damage pulses, while trigger contacts can open it earlier and deal the hits.
 * blackHoleOpened lets only one of the two ways open it, isopening runs the countdown, and
 * blackHoleOver marks the closing. The object is destroyed at the end, not pooled.
 */
#include "game/player/Bullet_BlackHole.h"

#include <cstdio>
#include <string>

#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/fx/SoundManager.h"
#include "game/player/Player.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Tweens.h"

namespace nf {

namespace {
void Show(TextLabel* label, const char* text) {
    if (label) label->text = text;
}
// Rounded to one decimal, so 2.96 shows as 3.0.
void ShowSeconds(TextLabel* label, float seconds) {
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    label->text = text;
}
void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
void Switch(const Ref<Collider2D>& c, bool on) {
    if (Collider2D* col = c.get()) col->SetEnabled(on);
}
} // namespace

void Bullet_BlackHole::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { OnStopGame(); });
    Listen(LevelController::OnVictory, [this] { OnStopGame(); });
    SetActive(spriteClosed, true);
    SetActive(spriteOpened, false);
}

// A black hole still closed flies on with no power; if it then opens by height, the countdown in
// the same Update finds no lifetime left and closes it at once.
void Bullet_BlackHole::OnStopGame() {
    powerBullet = 0;
    lifetime = 0;
}

void Bullet_BlackHole::SetMovement() {
    rb = GetComponent<Rigidbody2D>();
    GameObject* origin = fireOrigin.get();
    Vec3 up = origin ? origin->up() : Vec3::up();
    if (Rigidbody2D* body = rb.get()) body->velocity = up.xy() * speedBullet;
    currentSpeed = speedBullet;
    // The closed size; the opening tween grows it from here to sizeWhenOpened.
    gameObject()->SetLocalScale({0.4f, 0.4f, 0.4f});
}

void Bullet_BlackHole::SetOrigin(GameObject* _fireOrigin) {
    fireOrigin = _fireOrigin;
    if (_fireOrigin) gameObject()->SetPosition(_fireOrigin->position());
}

void Bullet_BlackHole::SetPower(double _power) { powerBullet = static_cast<double>(ShipMultiplier()) * _power; }

// SetOrigin must precede SetMovement, which reads the stored origin's up direction and falls back
// to straight up without one.
void Bullet_BlackHole::Launch(Player& player, GameObject* origin) {
    SetPower(player.blackHolePower);
    SetDuration(player.blackHoleDuration);
    Log::Write("Black hole duration = " + std::to_string(player.blackHoleDuration));
    SetOrigin(origin);
    SetMovement();
}

void Bullet_BlackHole::SetDuration(float _duration) {
    lifetime = _duration;
    ShowSeconds(lifetimeUIDebug.get(), lifetime);
}

// Does not check or set blackHoleOpened: both callers do that, and a second call would replay the
// sound and restart the tween.
void Bullet_BlackHole::OpenTheBlackHole() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_OpenBlackHole(gameObject()->position().x);
    SetActive(spriteClosed, false);
    SetActive(spriteOpened, true);
    isopening = true;
    if (CircleCollider2D* closed = colliderWhenSpawned.get()) closed->SetEnabled(false);
    // The zone is live from the moment of opening and stays on until a pulse switches it off.
    Switch(colliderBlackHole, true);
    Tweens::Scale(gameObject(), Vec3::one() * sizeWhenOpened, 0.1f).SetEase(Ease::Linear);
}

void Bullet_BlackHole::StopTheBlackHole() {
    if (Rigidbody2D* body = rb.get()) body->velocity = {0, 0};
}

Routine Bullet_BlackHole::ToggleColliderOnOff() {
    Switch(colliderBlackHole, true);
    co_await WaitForSeconds(0.01f);
    Switch(colliderBlackHole, false);
}

// The pending-destroy test keeps a second call in the same frame from spawning the burst effect
// twice.
void Bullet_BlackHole::DestroyBullet() {
    // Only a template typed as a rocket bursts here; a black hole ends by its lifetime.
    if (bulletType != BulletType::rocket || gameObject()->destroyPending()) return;
    InGameResources* res = InGameResources::Instance();
    if (res && res->particle_DestroyRocket) rt().Instantiate(res->particle_DestroyRocket.get(), gameObject()->position(), Quat{});
    rt().Destroy(gameObject());
}

void Bullet_BlackHole::OnTriggerEnter2D(Collider2D& other) {
    if (other.CompareTag("Enemy")) {
        // Every enemy contact sets the slow drift again, also when the black hole had already
        // opened by height at the normal speed.
        if (Rigidbody2D* body = rb.get()) body->velocity = {0, openedSpeed_Slow};
        if (!blackHoleOpened) {
            blackHoleOpened = true;
            OpenTheBlackHole();
        }
        HitEnemy(other, powerBullet, colliderBlackHole.get());
    }
    if (other.CompareTag("BulletDestroyer")) rt().Destroy(gameObject());
}

void Bullet_BlackHole::Update() {
    const float dt = rt().time.deltaTime;
    // Starts at zero, so the first tick already fires a pulse.
    timerNextAttack -= dt;

    if (gameObject()->position().y >= yToOpenByItself && !blackHoleOpened) {
        if (Rigidbody2D* body = rb.get()) body->velocity = {0, openedSpeed_Normal};
        OpenTheBlackHole();
        blackHoleOpened = true;
        Show(lifetimeUIDebug.get(), "open: height");
    }

    // A closed black hole spends none of its duration. Opening by height happens just above, so
    // that same tick already counts against the lifetime.
    if (isopening) {
        lifetime -= dt;
        ShowSeconds(lifetimeUIDebug.get(), lifetime);
        if (lifetime <= 0 && !blackHoleOver) {
            Show(lifetimeUIDebug.get(), "-");
            isopening = false;
            blackHoleOver = true;
            StopTheBlackHole();
            // The shrink takes 0.3 s, in which a bullet destroyer may remove the object first; the
            // callback therefore looks it up again through a Ref instead of keeping a raw pointer.
            Ref<GameObject> self = gameObject();
            Tweens::Kill(gameObject()); // the opening tween must not grow it again
            Tweens::Scale(gameObject(), Vec3::zero(), 0.3f).SetEase(Ease::Linear).OnComplete([self] {
                if (GameObject* o = self.get()) rt().Destroy(o);
            });
        }
    }

    if (timerNextAttack <= 0) {
        // Restarted from the full interval, dropping any overshoot, so a tick fires one pulse at
        // most. With an interval of 0.25 and ticks of 0.1 s the timer runs 0.15, 0.05, -0.05,
        // giving a pulse every 0.3 s.
        timerNextAttack = attackInterval;
        StartCoroutine(ToggleColliderOnOff());
    }
}

} // namespace nf
