/*
 * Turns what touches the ship into a defeat or into money, and answers upgrade caps and catalogue
 * lookups. An enemy contact sets off the explosion, destroys the player's projectiles, reports the
 * defeat and switches the ship off. A coin is first claimed through a hook, then paid, announced
 * and removed. On the contact path a missing manager costs only its own effect.
 */
#include "game/player/Ship.h"

#include <algorithm>
#include <string>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/enemies/EnemyHooks.h"
#include "game/fx/SoundManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/Projectile.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

void Ship::Start() { SetColorToSprite(); }

void Ship::SetColorToSprite() {
    if (SpriteRenderer* r = ship_SpriteRend.get()) r->color = colorShipSprite;
}

// Caps for the charged weapon come from the first settings entry, and at(0) throws if the list is
// empty. The one-time purchases have no levels, hence 0.
int Ship::GetMaxLevelForUpgrade(UpgradeType upgradeType) const {
    switch (upgradeType) {
    case UpgradeType::basicShotInterval: return max_Level_Upgrade_basicShot;
    case UpgradeType::interval: return chargedWeaponSettings.at(0).max_Level_Interval;
    case UpgradeType::power: return chargedWeaponSettings.at(0).max_Level_Power;
    case UpgradeType::duration: return chargedWeaponSettings.at(0).max_Level_Duration;
    case UpgradeType::distance: return chargedWeaponSettings.at(0).max_Level_Distance;
    case UpgradeType::evolveShip:
    case UpgradeType::unlock:
    case UpgradeType::unlockAutofire: return 0;
    }
    return 0;
}

void Ship::OnTriggerEnter2D(Collider2D& other) {
    if (other.CompareTag("Enemy")) OnHitByEnemy();
    if (other.CompareTag("Coin")) CollectCoin(other.gameObject());
}

void Ship::OnHitByEnemy() {
    InGameResources* res = InGameResources::Instance();
    if (res && res->particle_ExplosionShip)
        rt().Instantiate(res->particle_ExplosionShip.get(), gameObject()->position(), Quat{});
    // The search for the player starts at the parent; a ship without one leaves the projectiles
    // alone.
    if (Player* player = gameObject()->parent() ? gameObject()->parent()->GetComponentInParent<Player>() : nullptr) {
        // The size is read again on each pass, and references that no longer resolve are skipped.
        for (std::size_t i = 0; i < player->allBullets.size(); ++i)
            if (Projectile* p = player->allBullets[i].get()) p->DestroyBullet();
    }
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_ShipDestroyed(gameObject()->position().x);
    if (LevelController* lc = LevelController::instance()) lc->TriggerDefeat(DefeatCause::ShipHit);
    gameObject()->SetActive(false);
}

void Ship::CollectCoin(GameObject* coinObject) {
    std::uint64_t amount = 0;
    // The claim decides everything: if the hook is unset or refuses, the coin stays and nothing is
    // paid, raised or played.
    if (!PlayerHooks::takeCoin || !PlayerHooks::takeCoin(coinObject, amount)) return;
    // Into the bank: the general money in survivor mode, else the run's.
    InGameSettings* settings = InGameSettings::Instance();
    const bool survivor = settings && settings->survivorMode;
    // Exactly one of the two flags is true; without settings the money goes to the run.
    if (EnemyHooks::pay) EnemyHooks::pay(amount, survivor, !survivor);
    OnCollectingCoin.Raise(coinObject->position());
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Low(sound->sound_moneyCollectInGame, gameObject()->position().x);
    HapticFeedback::Medium();
    // Destroyed last, since the event above still needs the coin's position.
    rt().Destroy(coinObject);
}

// The catalogue's lookup, here where the ship type is complete (see InGameResources.cpp).
Ship* InGameResources::GetShip(int index) const {
    Log::Write("Ship Index == " + std::to_string(index));
    int fleetIndex = testingShip ? currentWorldForTest : Loading::instance()->GetWorldIndexToInstanciate();
    // A fleet index outside the theme's list throws here, while the ship index is clamped below.
    const ShipFleet& fleet = theme().shipsPrefabs.at(static_cast<std::size_t>(fleetIndex));
    if (fleet.shipsOfThisWorld.empty()) return nullptr;
    // With three ships, index 7 gives 2 and index -1 gives 0. The empty fleet has to return
    // earlier, as its upper bound would be -1.
    int clamped = std::clamp(index, 0, static_cast<int>(fleet.shipsOfThisWorld.size()) - 1);
    Log::Write("Ship Index Clamped == " + std::to_string(clamped));
    return fleet.shipsOfThisWorld[static_cast<std::size_t>(clamped)].get();
}

} // namespace nf
