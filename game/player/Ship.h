// A ship of a fleet: its name and looks, where its shots and charged weapons
// leave from, the base values and prices of its upgrades, and its charge
// gauge. At run time it tints its sprite, answers upgrade caps, and reacts to
// what touches it: an enemy destroys it and loses the run, a coin is collected.
#pragma once

#include <string>
#include <vector>

#include "game/data/Enums.h"
#include "game/player/ShipChargedWeaponSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"

namespace nf {

class FireWeapon;
class Image;
class SpriteRenderer;

class Ship : public Behaviour<Ship> {
public:
    std::string shipName;
    std::string spriteShip; // picture for the panels
    Ref<SpriteRenderer> ship_SpriteRend;
    Color colorShipSprite{1, 1, 1, 1};
    float multiplierPrice = 1;
    float basicShotInitial_Interval = 0.2f;
    float basicShotInitial_Power = 1;
    float basicShotInitial_Price = 10;
    int max_Level_Upgrade_basicShot = 0;
    std::vector<ShipChargedWeaponSettings> chargedWeaponSettings; // only the first is used
    std::vector<Ref<GameObject>> basicShotOrigins;                // one shot each per volley, in order
    std::vector<Ref<FireWeapon>> chargedWeaponOrigins;
    static inline GameEvent<Vec3> OnCollectingCoin; // the coin's position
    Ref<Image> imageGauge; // fill 0..1 is the charge

    void Start() override;
    void SetColorToSprite();
    int GetMaxLevelForUpgrade(UpgradeType upgradeType) const;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    void OnHitByEnemy();
    void CollectCoin(GameObject* coinObject);
};

} // namespace nf
