// The firing half of the player: basic volleys from the pool, the charge gauge
// and the release of the charged weapons, the delayed launches, boosters, and
// the set-up and replacement of the ship.
#include <string>

#include "game/core/InGameResources.h"
#include "game/fx/SoundManager.h"
#include "game/player/BulletPool.h"
#include "game/player/Bullet_BasicShot.h"
#include "game/player/FireWeapon.h"
#include "game/player/OutlineHighlight.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/Ship.h"
#include "game/player/Tutorial.h"
#include "game/player/UpgradeValues.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// The gauge counts as full a little before 1 (compared in double precision).
bool GaugeFull(float percentage) { return static_cast<double>(percentage) > 0.99; }

// Null both when the hook has not been set and when the hook has no levels to give, so callers
// test one pointer. It points at the live record: ChangeShip writes the new ship level through it.
UpgradeLevels* SavedLevels() { return PlayerHooks::upgradeLevels ? PlayerHooks::upgradeLevels() : nullptr; }
} // namespace

// ------------------------------------------------------------ first frame

void Player::Start() {
    // Part of the input half, but it must come first.
    if (UIText* hint = hint_Begining.get()) hint->text = basicShotAutofire ? "Drag To Move" : "Hold To Fire";
    // A value far beyond an ordinary volley interval, so the first volley does not have to wait.
    shootTimer = 1000;
    InGameResources* res = InGameResources::Instance();
    UpgradeLevels* levels = SavedLevels();
    // The ship comes first: the gauge fill, the highlight lookup and the event below all read
    // currentShip.
    if (res && levels) InstallShip(res->GetShip(levels->level_Upgrade_Ship));
    SetGaugeFill(0);
    Ship* ship = currentShip.get();
    highlightEffectOnShip = ship ? ship->GetComponentInChildren<OutlineHighlight>() : nullptr;
    // Raised even when no ship could be installed, so listeners must accept a null ship.
    OnNewShipSet.Raise(ship);
    Log::Write("Ship set: " + (ship ? ship->shipName : std::string("none")));
}

// ------------------------------------------------------------ upgrade values

void Player::OnStartingGameListener() {
    // These are copies, not live reads: a level bought later reaches them when this listener runs
    // again. Without a manager the earlier values stay.
    if (UpgradeValues* um = upgradesManager.get()) {
        basicShotInterval = um->Get_BasicShotInterval();
        rocketInterval = um->Get_RocketInterval();
        rocketBulletPower = um->Get_RocketPower();
        boomerangPower = um->Get_BoomerangPower();
        blackHoleDuration = um->Get_BlackHoleDuration();
        blackHolePower = um->Get_BlackHolePower();
        boomerangDistance = um->Get_BoomerangDistance();
    }
    // Without saved levels both unlock flags keep their values, yet the run still starts and
    // fingers are accepted.
    UpgradeLevels* levels = SavedLevels();
    if (levels) isRocketUnlocked = levels->unlock;
    gameIsStopped = false;
    if (levels) isRocketAutofireUnlocked = levels->unlock_AutoRocket;
}

// ------------------------------------------------------------ basic shots

void Player::FireNormalBullet() {
    Ship* ship = currentShip.get();
    // The sound is asked for before the checks below, so it does not depend on a ship or pool
    // being there; without a ship its position is 0.
    if (SoundManager* sm = SoundManager::instance())
        sm->PlaySoundShot(sm->sound_shot, ship ? ship->gameObject()->position().x : 0.0f);
    BulletPool* pool = basicBulletPool.get();
    if (!ship || !pool) return;
    // The product is formed in whole numbers and then widened: power 15 with a booster of 2 gives
    // each shot 30. The ship multiplier is not part of it.
    const double power = static_cast<double>(basicShotBulletPower * multiplierBoosterPower);
    for (const Ref<GameObject>& originRef : ship->basicShotOrigins) {
        GameObject* origin = originRef.get();
        if (!origin) continue;
        Bullet_BasicShot* shot = pool->poolBullets.Get().get();
        if (!shot) continue;
        // A pooled shot may have flown before, so place, origin, movement and power are all set
        // again for each launch.
        shot->gameObject()->SetPosition(origin->position());
        shot->SetOrigin(origin);
        shot->SetMovement();
        shot->SetPower(power);
        allBullets.emplace_back(shot);
    }
}

// ------------------------------------------------------------ the gauge

void Player::SetGaugeFill(float fill) {
    if (Ship* ship = currentShip.get())
        if (Image* gauge = ship->imageGauge.get()) gauge->fillAmount = fill;
}

float Player::gaugeFill() const {
    if (Ship* ship = currentShip.get())
        if (Image* gauge = ship->imageGauge.get()) return gauge->fillAmount;
    return 0;
}

void Player::SetGaugeColor() {
    if (Ship* ship = currentShip.get())
        if (Image* gauge = ship->imageGauge.get()) gauge->color = Color{1, 1, 1, 1};
}

// Clears the timer and the picture only. The callers of FireRocket clear rocketReady themselves,
// and percentageGauge is either cleared by them or worked out again from the timer.
void Player::ResetRocket() {
    rocketTimer = 0;
    SetGaugeFill(0);
}

void Player::ToggleReleaseUI(bool isActive) {
    if (GameObject* ui = releaseUI.get()) ui->SetActive(isActive);
}

// The automatic unlock wins when both are held, and with neither nothing charges. Only the manual
// branch raises OnHoldingToCharge.
void Player::ChargeByFinger() {
    const float dt = rt().time.deltaTime;
    if (isRocketAutofireUnlocked) {
        // Automatic charged fire: the release follows the moment the gauge is full.
        isChargingRocket = true;
        rocketTimer += dt;
        percentageGauge = rocketTimer / rocketInterval;
        SetGaugeFill(percentageGauge);
        SetGaugeColor();
        if (GaugeFull(percentageGauge) && !rocketReady) ReleaseAutomatically();
    } else if (isRocketUnlocked) {
        // Manual charging: the timer keeps growing past a full gauge while the finger stays.
        isChargingRocket = true;
        rocketTimer += dt;
        OnHoldingToCharge.Raise();
        // With an interval of 2 seconds, 1.5 seconds of holding gives 0.75, and the gauge counts
        // as full just past 1.98 seconds.
        percentageGauge = rocketTimer / rocketInterval;
        SetGaugeFill(percentageGauge);
        SetGaugeColor();
    }
}

// rocketReady makes this happen once per charge; a held gauge stays full, and without the flag the
// prompt count and the sound would repeat at each update.
void Player::CheckGaugeFull() {
    if (!GaugeFull(percentageGauge) || rocketReady) return;
    rocketReady = true;
    // With the default limit of 3, a fourth full gauge still becomes ready but no longer shows the
    // prompt.
    if (numberOfReleaseShown < numberOfReleaseUIToShow) {
        ToggleReleaseUI(true);
        numberOfReleaseShown += 1;
    }
    if (!isRocketAutofireUnlocked)
        if (SoundManager* sm = SoundManager::instance()) sm->PlaySoundThird(sm->sound_RocketReady);
}

// Lifting early fires nothing and keeps rocketTimer, which DrainGauge then runs down.
void Player::ReleaseOnFingerUp() {
    if (!isChargingRocket) return;
    if (rocketReady) {
        FireRocket();
        rocketTimer = 0;
        rocketReady = false;
        shootTimer = basicShotInterval + 1; // the next frame tick allows a volley at once
    }
    // FireRocket has already counted this release, so the event comes after the first and second
    // releases but not after the third.
    if (isRocketUnlocked && chargedWeaponsFired <= 2) OnNotHoldingCharge.Raise();
    isChargingRocket = false;
}

// Drains as fast as it fills, one second per second, and stops at 0. A ready gauge is left full
// until its release.
void Player::DrainGauge() {
    if (rocketReady) return;
    const float left = rocketTimer - rt().time.deltaTime;
    rocketTimer = left > 0 ? left : 0;
    percentageGauge = rocketTimer / rocketInterval;
    SetGaugeFill(percentageGauge);
}

// Charges without a finger, and tests no unlock flag itself.
void Player::ChargeByFrameTick() {
    if (isTouchingTheScreen) return; // the finger update charges instead
    const float dt = rt().time.deltaTime;
    isChargingRocket = true;
    rocketTimer += dt;
    percentageGauge = rocketTimer / rocketInterval;
    SetGaugeFill(percentageGauge);
    SetGaugeColor();
    // The wait counts only full-gauge time: with a 2 second interval and a wait of 0.5, the
    // release comes about 2.5 seconds after charging began.
    if (GaugeFull(percentageGauge)) latenceTimer += dt;
    const bool waitOver = !latenceAutopilotRocket || latenceTimer >= latenceRocketAutoPilot;
    if (waitOver && GaugeFull(percentageGauge) && !rocketReady) {
        latenceTimer = 0;
        ReleaseAutomatically();
    }
}

// The full release in one call: FireRocket hides the prompt again, and the state is then cleared
// so that the next charge starts from 0.
void Player::ReleaseAutomatically() {
    rocketReady = true;
    ToggleReleaseUI(true);
    FireRocket();
    rocketReady = false;
    isChargingRocket = false;
    shootTimer = basicShotInterval + 1;
    // Automatic releases use up the prompt limit of the run as well.
    numberOfReleaseShown += 1;
    rocketTimer = 0;
    percentageGauge = 0;
}

// ------------------------------------------------------------ charged weapons

void Player::FireRocket() {
    if (SoundManager* sm = SoundManager::instance())
        sm->PlaySoundThird(sm->sound_Rocket, currentShip ? currentShip->gameObject()->position().x : 0.0f);
    ToggleReleaseUI(false);
    // Counted before the lesson check, so the third release is the one that ends the hold-to-fire
    // lesson.
    chargedWeaponsFired += 1;
    if (Tutorial* tuto = tutorial.get(); tuto && chargedWeaponsFired >= 3 && !tuto->IsTuto_HoldToFireOver())
        tuto->SetTuto_HoldToFireOver();
    if (Ship* ship = currentShip.get()) {
        for (const Ref<FireWeapon>& pointRef : ship->chargedWeaponOrigins) {
            FireWeapon* point = pointRef.get();
            if (!point || !IsChargedWeapon(point->bulletType)) continue;
            // Each launch point runs its own coroutine, so the sound and gauge reset happen now
            // while the weapons follow after their delays.
            StartCoroutine(FireRocketWithDelay(point->bulletType, point->delay, point->gameObject()));
        }
    }
    ResetRocket();
}

// The parameters are taken by value because the coroutine outlives the call that started it; the
// Ref is looked up only after the waits.
Routine Player::FireRocketWithDelay(BulletType bulletType, float delay, Ref<GameObject> chargedWeaponOrigin) {
    // The delay is waited twice: a launch point with delay d launches 2·d after the release.
    co_await WaitForSeconds(delay);
    co_await WaitForSeconds(delay);
    GameObject* origin = chargedWeaponOrigin.get();
    if (!origin) co_return; // the launch point went with its ship
    // Each kind sets its clone up in its own Launch, from the theme's template of that kind.
    InGameResources* res = InGameResources::Instance();
    // Null when there are no resources, no themes, or no weapon of this type in the theme.
    const Projectile* weapon = res && !res->allGraphicThemes.empty() ? res->theme().GetWeapon(bulletType) : nullptr;
    if (Projectile* launched = rt().Instantiate(weapon, origin->position(), Quat{})) {
        launched->Launch(*this, origin);
        allBullets.emplace_back(launched);
    }
}

// Releases with no charge needed. It still counts in chargedWeaponsFired, but not towards the
// prompt limit.
void Player::FireRocketForVideo() {
    rocketReady = true;
    FireRocket();
    rocketReady = false;
    isChargingRocket = false;
    percentageGauge = 0;
    shootTimer = basicShotInterval + 1;
    rocketTimer = 0;
}

// ------------------------------------------------------------ boosters

void Player::OnTriggerBoosterListener(RandomBoostType type, float value) {
    // Other booster types change nothing here. FireNormalBullet reads the multiplier at each
    // volley, so shots already in flight keep their power.
    if (type == RandomBoostType::BoosterPower) multiplierBoosterPower = static_cast<int>(value); // 2.9 doubles
}

// The type is ignored: whichever booster ends, all three values return to 1.
void Player::ResetAllBooster(RandomBoostType) {
    dividerBoosterSpeed = 1;
    dividerRocketTimeBooster = 1;
    multiplierBoosterPower = 1;
}

// ------------------------------------------------------------ ships

void Player::InstallShip(const Ship* shipTemplate) {
    // The template's position becomes the clone's local position under the player.
    currentShip = shipTemplate ? rt().Instantiate(shipTemplate, gameObject()) : nullptr;
}

// The old ship goes before the clone is installed, and the highlight is looked up again because
// the former one belonged to the old ship. A null template leaves the player without a ship, and
// OnNewShipSet then carries null.
void Player::SetANewShipVideo(Ship* shipToInstantiate) {
    if (Ship* old = currentShip.get()) rt().Destroy(old->gameObject());
    InstallShip(shipToInstantiate);
    SetGaugeFill(0);
    Ship* ship = currentShip.get();
    highlightEffectOnShip = ship ? ship->GetComponentInChildren<OutlineHighlight>() : nullptr;
    OnNewShipSet.Raise(ship);
    OnChangingShip.Raise();
    Log::Write("New ship: " + (ship ? ship->shipName : std::string("none")));
}

void Player::SetANewShip() {
    InGameResources* res = InGameResources::Instance();
    UpgradeLevels* levels = SavedLevels();
    SetANewShipVideo(res && levels ? res->GetShip(levels->level_Upgrade_Ship) : nullptr);
}

// The number is a step, not a level, and may be negative. Without saved levels or saved ships
// nothing happens, not even the button sound.
void Player::ChangeShip(int number) {
    UpgradeLevels* levels = SavedLevels();
    if (!levels || !PlayerHooks::hasSavedShips || !PlayerHooks::hasSavedShips()) return;
    const int previous = levels->level_Upgrade_Ship;
    // The step is tried on the live record and undone if no ship is saved there: from level 4 with
    // a step of 1, a missing level 5 puts 4 back.
    levels->level_Upgrade_Ship += number;
    if (SoundManager* sm = SoundManager::instance()) sm->PlaySoundDefault(sm->sound_buttonUI, 1);
    Log::Write("Ship level = " + std::to_string(levels->level_Upgrade_Ship));
    const std::optional<ShipData> saved = PlayerHooks::savedShip(levels->level_Upgrade_Ship);
    if (!saved) {
        // No ship has been reached at that level: stay with the ship in use.
        levels->level_Upgrade_Ship = previous;
        Log::Write("No saved ship at that level; the current ship stays");
        return;
    }
    // This comes before SetANewShip, which picks its template from level_Upgrade_Ship in the saved
    // levels.
    PlayerHooks::setShip(*saved);
    shootTimer = 1000;
    SetANewShip();
}

} // namespace nf
