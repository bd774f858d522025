/*
 * Switches the player between prepared ships, with timed routines for the delayed start and the
 * temporary barrage. Start finds the player once and keeps the reference for the later button
 * operations.
 */
#include "game/capture/Panel_Upgrade_Buttons_Video.h"

#include "game/economy/UpgradesSaveFiles.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Panel_Upgrade_Buttons_Video::Start() { StartCoroutine(SetUpFirstShip()); }

Routine Panel_Upgrade_Buttons_Video::SetUpFirstShip() {
    // Until this lookup has run, Pierce does nothing and UseShip can only store levels.
    player = rt().FindObjectOfType<Player>();
    co_await WaitForSeconds(kFirstShipDelay);
    UseShip(Ship0Data, ship0);
}

void Panel_Upgrade_Buttons_Video::Barrage() { UseShip(Ship1Data, ship1); }

void Panel_Upgrade_Buttons_Video::BarrageTemp() { StartCoroutine(BarrageForAWhile()); }

Routine Panel_Upgrade_Buttons_Video::BarrageForAWhile() {
    UseShip(Ship1Data, ship1);
    co_await WaitForSeconds(kBarrageSeconds);
    UseShip(Ship0Data, ship0);
}

void Panel_Upgrade_Buttons_Video::Pierce() {
    if (Player* p = player.get()) p->FireRocketForVideo();
}

void Panel_Upgrade_Buttons_Video::PierceTemp() { StartCoroutine(PierceOnce()); }

Routine Panel_Upgrade_Buttons_Video::PierceOnce() {
    Pierce();
    co_await WaitForSeconds(kPierceWait);
}

void Panel_Upgrade_Buttons_Video::UseShip(const ShipData& data, const Ref<Ship>& ship) {
    // The levels go in before the ship is handed over, because the new ship is given its upgrades
    // from them. They are stored even when the player or ship is missing.
    if (UpgradesSaveFiles* levels = UpgradesSaveFiles::instance()) levels->SetShip(data);
    Player* p = player.get();
    if (p && ship) p->SetANewShipVideo(ship.get());
}

} // namespace nf
