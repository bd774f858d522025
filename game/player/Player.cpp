// The input half of the player: finger handlers, movement, the frame tick.
// Steps are numbered as the game fixes their order; firing steps call into
// PlayerFiring.cpp.
#include "game/player/Player.h"

#include <cmath>

#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/RunEvents.h"
#include "game/core/RunHooks.h"
#include "game/player/RandomBoost.h"
#include "game/player/SmoothDamp.h"
#include "game/player/Tutorial.h"
#include "game/spawning/EnemiesManager.h"
#include "game/spawning/SpawningHooks.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// Below this world y the screen holds buttons.
constexpr float kButtonStripTop = -2.0f;
// Finger moves up to this (world units) build up before the ship follows.
constexpr float kMinDirectMove = 0.01f;

// The run controller stops the player the moment a run ends.
void StopPlayer() {
    if (Player* p = rt().FindObjectOfType<Player>()) p->gameIsStopped = true;
}
[[maybe_unused]] const bool kStopHandedIn = (RunHooks::stopPlayer = &StopPlayer, true);

// The enemies manager points a player on autopilot at the lowest enemy.
bool PlayerOnAutoPilot() {
    const Player* p = rt().FindObjectOfType<Player>();
    return p && p->autoPilot;
}
[[maybe_unused]] const bool kAutoPilotHandedIn = (SpawningHooks::playerOnAutoPilot = &PlayerOnAutoPilot, true);
} // namespace

void Player::OnEnable() {
    // The touch layer's three calls.
    Listen(TouchInput::OnFingerDown, [this](const Finger& f) { HandleFingerDown(f); });
    Listen(TouchInput::OnFingerUpdate, [this](const Finger& f) { HandleFingerUpdate(f); });
    Listen(TouchInput::OnFingerUp, [this](const Finger& f) { HandleFingerUp(f); });
    Listen(WorldEvents::OnStageOver, [this](Stage* s) { OnStageOverListener(s); });
    Listen(WorldEvents::OnWorldOver, [this] { OnWorldOverListener(); });
    Listen(LevelController::OnStartingGame, [this] { OnStartingGameListener(); });
    Listen(RandomBoost::OnBoosterOver, [this](RandomBoostType t) { ResetAllBooster(t); });
    Listen(RandomBoost::OnTriggerBooster, [this](RandomBoostType t, float v) { OnTriggerBoosterListener(t, v); });
}

void Player::OnStageOverListener(Stage*) { gameIsStopped = true; }

void Player::OnWorldOverListener() { gameIsStopped = true; }

Vec3 Player::GetTouchPosition(Vec2 screenPosition) const {
    const SceneCamera* c = cam ? cam.get() : SceneCamera::main();
    if (!c) return {screenPosition.x, screenPosition.y, 0};
    return c->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
}

bool Player::IsOnScreen(Vec3 world) const {
    const SceneCamera* main = SceneCamera::main();
    if (!main) return true;
    const float x = main->WorldToScreenPoint(world).x;
    return x > 0.0f && x < static_cast<float>(Screen::width());
}

// ------------------------------------------------------------ fingers

void Player::HandleFingerDown(const Finger& finger) {
    // 1. Stopped, on autopilot, or already following a finger. A press that began on
    //    an interface widget belongs to the widget, never to the play field.
    if (gameIsStopped || autoPilot || fingerOnTheScreen >= 0 || finger.startedOverGui) return;
    // 2.
    fingerOnTheScreen = finger.index;
    // 3.
    const Vec3 p = GetTouchPosition(finger.screenPosition);
    // 4. A recorded point that is still there stays.
    if (!isTouchingTheScreen) {
        lastMousePosition = p;
        isTouchingTheScreen = true;
    }
}

void Player::HandleFingerUpdate(const Finger& finger) {
    // 1.
    if (gameIsStopped || autoPilot || finger.index != fingerOnTheScreen) return;
    const float dt = rt().time.deltaTime;
    // 2.
    isTouchingTheScreen = true;
    // 3. The drag-to-move lesson.
    Tutorial* tuto = tutorial.get();
    if (tuto && !tuto->tuto_dragToMoveOver) {
        timerHoldFire += dt;
        if (!isPressing) {
            isPressing = true;
            OnPressScreen.Raise();
        }
        if (timerHoldFire > timer_needToHoldToDisappear) {
            OnShowingTutoUIOK.Raise();
            tuto->SetTuto_dragToMoveOver();
        }
    }
    // 4. The charge hint.
    if (isRocketUnlocked && tuto && !tuto->tuto_HoldToFireRocketOver) OnHoldingToCharge.Raise();
    // 5.
    const Vec3 t = GetTouchPosition(finger.screenPosition);
    // 6.
    ChargeByFinger();
    // 7.
    MoveShip(t);
    // 8. Hold to fire.
    if (canFire && !shouldNotFire && !basicShotAutofire) {
        FireNormalBullet();
        shootTimer = 0;
    }
    // 9.
    CheckGaugeFull();
}

void Player::MoveShip(Vec3 t) {
    // 1. Inside the button strip nothing moves and nothing is recorded.
    if (noMovesWhenPressingOnButtons && t.y < kButtonStripTop) return;
    // 2.
    const float dx = t.x - lastMousePosition.x;
    GameObject* self = gameObject();
    const Vec3 P = self->position();
    if (!mode3D) {
        // 3. Direct rule.
        if (std::fabs(dx) <= kMinDirectMove) return;
        const Vec3 next{P.x + dx * multiplierSpeed, P.y, P.z};
        if (IsOnScreen(next)) self->SetPosition(next);
        lastMousePosition = t;
    } else {
        // 4. Smoothed rule.
        const Vec3 target{P.x + dx * multiplierSpeed, P.y, P.z};
        if (IsOnScreen(target)) self->SetPosition(SmoothDampStep(P, target, velocity, smoothTime, rt().time.deltaTime));
        lastMousePosition = t;
    }
}

void Player::HandleFingerUp(const Finger& finger) {
    // 1.
    if (gameIsStopped || autoPilot || finger.index != fingerOnTheScreen) return;
    // 2.
    fingerOnTheScreen = -1;
    isTouchingTheScreen = false;
    // 3.
    ReleaseOnFingerUp();
}

// ------------------------------------------------------------ frame tick

// The lowest enemy comes from the enemies manager, which keeps it fresh; with no
// manager, or no enemy but bonus enemies, the autopilot holds still.
GameObject* Player::LowestEnemyForAutopilot() const {
    const EnemiesManager* manager = enemiesManager.get();
    return manager ? manager->lowestEnemy.get() : nullptr;
}

void Player::Update() {
    // 1. Before and after a run only the gauge is kept empty.
    LevelController* lc = LevelController::instance();
    if (!lc || !lc->gameStarted) {
        SetGaugeFill(0);
        return;
    }
    const float dt = rt().time.deltaTime;
    // 2. Autopilot.
    if (autoPilot) {
        if (GameObject* lowest = LowestEnemyForAutopilot()) {
            const Vec3 P = gameObject()->position();
            const Vec3 goal{lowest->position().x, P.y, P.z};
            gameObject()->SetPosition(Vec3::Lerp(P, goal, mathf::Clamp(dt * speedAutopilot, 0.0f, 1.0f)));
        }
    }
    // 3. Shoot timer.
    canFire = shootTimer >= basicShotInterval / dividerBoosterSpeed;
    shootTimer += dt;
    // 4. Past the first stage, or once the charged weapon is owned, the start hint goes.
    Loading* progress = Loading::instance();
    if (isRocketUnlocked || (progress && progress->currentStage > 1)) OnShowingTutoUIOK.Raise();
    // 5. Automatic basic fire.
    if (canFire && !shouldNotFire && basicShotAutofire) {
        FireNormalBullet();
        shootTimer = 0;
    }
    // 6. Everything automatic: the gauge fills without a finger.
    if (basicShotAutofire && isRocketUnlocked && isRocketAutofireUnlocked) {
        ChargeByFrameTick();
        return;
    }
    // 7.1
    if (isTouchingTheScreen) return;
    // 7.2 The drag-to-move lesson sees the finger gone.
    if (Tutorial* tuto = tutorial.get(); tuto && !tuto->tuto_dragToMoveOver) {
        notHoldingFireTimer += dt;
        timerHoldFire = 0;
        if (isPressing) {
            OnNotHoldingFire.Raise();
            isPressing = false;
        }
    }
    // 7.3
    DrainGauge();
}

} // namespace nf
