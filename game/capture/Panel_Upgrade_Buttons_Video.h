// The capture controls' prepared ships: the player starts on ship0 with its
// prepared upgrades; Barrage switches to ship1 (BarrageTemp for four seconds),
// Pierce releases the ship's charged weapons at once, whatever the gauge.
// Each switch loads the prepared levels into the upgrade file first, so the
// upgrades manager hands them to the player with the new ship.
#pragma once

#include "game/data/SaveRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace nf {

class Player;
class Ship;

class Panel_Upgrade_Buttons_Video : public Behaviour<Panel_Upgrade_Buttons_Video> {
public:
    static constexpr float kFirstShipDelay = 0.5f;
    static constexpr float kBarrageSeconds = 4.0f;
    static constexpr float kPierceWait = 0.1f;

    Ref<Ship> ship0;
    Ref<Ship> ship1;
    Ref<Ship> ship2; // prepared, not used
    ShipData Ship0Data;
    ShipData Ship1Data;
    ShipData Ship2Data; // prepared, not used

    void Start() override;
    void Barrage();
    void BarrageTemp();
    void Pierce();
    void PierceTemp();
    Player* playerInUse() const { return player.get(); }

private:
    Routine SetUpFirstShip();
    Routine BarrageForAWhile();
    Routine PierceOnce();
    void UseShip(const ShipData& data, const Ref<Ship>& ship);
    Ref<Player> player;
};

} // namespace nf
