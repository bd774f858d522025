// The player: the finger moves the ship sideways and fires; holding charges the
// ship's charged weapon, lifting releases it. Also holds the upgrade values in
// use, installs and replaces the ship, and lists every projectile it launched.
//
// The finger handlers and the frame tick run their steps in one fixed order
// (Player.cpp keeps them in that order, numbered); firing is split out into
// PlayerFiring.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/input/FingerTracker.h"

namespace nf {

class BulletPool;
class SceneCamera;
class EnemiesManager;
class OutlineHighlight;
class Projectile;
class Ship;
class Stage;
class Tutorial;
class UIText;
class UpgradeValues;

class Player : public Behaviour<Player> {
public:
    // --- design-time settings and shared state, in declaration order ---
    bool mode3D = false;                      // the smoothed movement rule instead of the direct one
    bool boomerangOn = false;                 // not used
    bool blackHoleOn = false;                 // not used
    bool shouldNotFire = false;               // no basic shot is ever fired
    bool noMovesWhenPressingOnButtons = true; // a finger below world y −2 (the button strip) does not move the ship
    float multiplierSpeed = 1;                // ship x per world unit of finger x
    float smoothTime = 0.05f;                 // smoothed rule, seconds
    bool basicShotAutofire = false;           // volleys by themselves during a run
    bool autoPilot = false;                   // ignore the finger, follow the lowest enemy
    float speedAutopilot = 5;                 // per second
    bool latenceAutopilotRocket = false;      // wait with a full gauge before an automatic release
    float latenceRocketAutoPilot = 0;         // that wait, seconds
    Ref<SceneCamera> cam;
    Ref<UpgradeValues> upgradesManager;       // the economy's UpgradesManager
    Ref<OutlineHighlight> highlightEffectOnShip;
    Ref<BulletPool> basicBulletPool;
    float basicShotInterval = 0;              // seconds between volleys
    std::int64_t basicShotBulletPower = 0;    // before the booster and ship multipliers
    float rocketBulletPower = 0;              // rockets and homing missiles
    float rocketInterval = 0;                 // seconds of charging that fill the gauge
    Ref<Ship> currentShip;
    int numberOfBasicShots = 0;               // not used
    int numberOfRockets = 0;                  // not used
    bool isRocketAutofireUnlocked = false;
    bool isRocketUnlocked = false;
    bool isPressing = false;                  // a press of the drag-to-move lesson is on
    float blackHoleDuration = 0;
    float blackHolePower = 0;
    float boomerangDuration = 0;              // not used
    float boomerangPower = 0;
    float boomerangDistance = 0;
    Ref<Tutorial> tutorial;
    Ref<GameObject> releaseUI;                // the release prompt
    int numberOfReleaseUIToShow = 3;          // how often a full gauge may show the prompt in a run
    Ref<UIText> hint_Begining;
    float timer_needToHoldToDisappear = 1;    // seconds of holding that teach drag-to-move
    float timerHoldFire = 0;
    float notHoldingFireTimer = 0;            // only accumulated
    bool gameIsStopped = true;                // while true every finger is ignored
    int chargedWeaponsFired = 0;              // releases in this run
    std::vector<Ref<Projectile>> allBullets;  // every projectile launched, in order; a pooled shot once per launch
    Ref<EnemiesManager> enemiesManager;

    // --- game events ---
    static inline GameEvent<> OnShowingTutoUIOK;
    static inline GameEvent<> OnPressScreen;
    static inline GameEvent<> OnNotHoldingFire;
    static inline GameEvent<> OnHoldingToCharge;
    static inline GameEvent<> OnNotHoldingCharge;
    static inline GameEvent<> OnChargeSentOk;              // never raised
    static inline GameEvent<UpgradeType> OnUpdatingUpgrade; // never raised
    static inline GameEvent<> OnChangingShip;
    static inline GameEvent<Ship*> OnNewShipSet;

    // --- lifecycle ---
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // --- the touch layer ---
    void HandleFingerDown(const Finger& finger);
    void HandleFingerUpdate(const Finger& finger);
    void HandleFingerUp(const Finger& finger);

    // The world point of a screen point under `cam`, at screen depth 0.
    Vec3 GetTouchPosition(Vec2 screenPosition) const;

    // --- listeners ---
    void OnStartingGameListener();
    void OnStageOverListener(Stage* stage);
    void OnWorldOverListener();
    void OnTriggerBoosterListener(RandomBoostType type, float value);
    void ResetAllBooster(RandomBoostType type);

    // --- firing ---
    void FireNormalBullet();
    void FireRocket();
    Routine FireRocketWithDelay(BulletType bulletType, float delay, Ref<GameObject> chargedWeaponOrigin);
    void FireRocketForVideo();
    void ResetRocket();
    void SetGaugeColor();
    void ToggleReleaseUI(bool isActive);

    // --- ships ---
    void SetANewShip();
    void SetANewShipVideo(Ship* shipToInstantiate);
    void ChangeShip(int number);

    // --- read-outs of the private state ---
    float gaugePercentage() const { return percentageGauge; }
    float chargeSeconds() const { return rocketTimer; }
    float shootTimerSeconds() const { return shootTimer; }
    bool isRocketReady() const { return rocketReady; }
    bool isCharging() const { return isChargingRocket; }
    bool touchingTheScreen() const { return isTouchingTheScreen; }
    int trackedFinger() const { return fingerOnTheScreen; }
    int releasePromptsShown() const { return numberOfReleaseShown; }
    int boosterPowerMultiplier() const { return multiplierBoosterPower; }
    Vec3 smoothingVelocity() const { return velocity; }
    // The gauge fill of the current ship (0 when it has no gauge).
    float gaugeFill() const;

private:
    // Finger-update steps.
    void ChargeByFinger();
    void MoveShip(Vec3 fingerWorld);
    void CheckGaugeFull();
    // Finger-up step.
    void ReleaseOnFingerUp();
    // Frame-tick steps.
    void ChargeByFrameTick();
    void DrainGauge();
    // The automatic release both automatic paths share, once the gauge is full.
    void ReleaseAutomatically();

    void SetGaugeFill(float fill);
    void InstallShip(const Ship* shipTemplate);
    bool IsOnScreen(Vec3 world) const;
    GameObject* LowestEnemyForAutopilot() const;

    Vec3 velocity{};                  // carried by the smoothed rule
    int numberOfReleaseShown = 0;
    float rocketTimer = 0;
    float percentageGauge = 0;        // may pass 1 while a full gauge is held
    float shootTimer = 0;
    bool isChargingRocket = false;
    Vec3 lastMousePosition{};
    int fingerOnTheScreen = -1;       // the finger followed; −1 for none
    bool isMoving = false;            // not used
    bool rocketReady = false;
    bool isTouchingTheScreen = false;
    bool canFire = false;
    float dividerBoosterSpeed = 1;
    float dividerRocketTimeBooster = 1; // not read
    int multiplierBoosterPower = 1;
    float latenceTimer = 0;
};

} // namespace nf
