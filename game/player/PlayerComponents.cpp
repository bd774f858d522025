// Data-file names and fields of the player's components.
#include "game/data/Kinds.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/player/BulletPool.h"
#include "game/player/Bullet_BasicShot.h"
#include "game/player/FireWeapon.h"
#include "game/player/LessonHints.h"
#include "game/player/OutlineHighlight.h"
#include "game/player/Player.h"
#include "game/player/RandomBoost.h"
#include "game/player/ScreenAnchor.h"
#include "game/player/Ship.h"
#include "game/player/Tutorial.h"
#include "game/player/TutorialHand.h"
#include "game/player/TutorialPrompts.h"
#include "game/player/UpgradeValues.h"
#include "game/spawning/EnemiesManager.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

// The quoted names are the keys of the data files, so a renamed member may keep its old key, while
// a changed key no longer matches existing data. Run-time values such as basicShotInterval and
// rocketInterval are not read here: OnStartingGameListener takes them from upgradesManager when a
// run starts.
void FillPlayer(Player& p, FieldReader& r) {
    r.get("mode3D", p.mode3D);
    r.get("shouldNotFire", p.shouldNotFire);
    r.get("noMovesWhenPressingOnButtons", p.noMovesWhenPressingOnButtons);
    r.get("multiplierSpeed", p.multiplierSpeed);
    r.get("smoothTime", p.smoothTime);
    r.get("basicShotAutofire", p.basicShotAutofire);
    r.get("autoPilot", p.autoPilot);
    r.get("speedAutopilot", p.speedAutopilot);
    r.get("latenceAutopilotRocket", p.latenceAutopilotRocket);
    // ChargeByFrameTick uses this wait only while latenceAutopilotRocket is true; otherwise a full
    // gauge is released at once.
    r.get("latenceRocketAutoPilot", p.latenceRocketAutoPilot);
    r.ref("cam", p.cam);
    r.ref("upgradesManager", p.upgradesManager);
    r.ref("basicBulletPool", p.basicBulletPool);
    r.ref("tutorial", p.tutorial);
    r.ref("releaseUI", p.releaseUI);
    // CheckGaugeFull compares this limit with a count that automatic releases raise too.
    r.get("numberOfReleaseUIToShow", p.numberOfReleaseUIToShow);
    r.ref("hint_Begining", p.hint_Begining);
    r.get("timer_needToHoldToDisappear", p.timer_needToHoldToDisappear);
    r.ref("enemiesManager", p.enemiesManager);
}

// Fills one charged-weapon record; FillShip hands this function to the reader for the list
// chargedWeaponSettings. Power, duration and distance each come as an upgrade value, a base value
// and a highest level, while interval has no upgrade value. Unlock and autofire have a price only.
void FillWeaponSettings(ShipChargedWeaponSettings& w, FieldReader& r) {
    r.get("chargedWeaponBulletType", w.chargedWeaponBulletType);
    r.get("interval", w.interval);
    r.get("max_Level_Interval", w.max_Level_Interval);
    r.get("upgrade_power", w.upgrade_power);
    r.get("power", w.power);
    r.get("max_Level_Power", w.max_Level_Power);
    r.get("upgrade_duration", w.upgrade_duration);
    r.get("duration", w.duration);
    r.get("max_Level_Duration", w.max_Level_Duration);
    r.get("upgrade_distance", w.upgrade_distance);
    r.get("distance", w.distance);
    r.get("max_Level_Distance", w.max_Level_Distance);
    r.get("unlock_Price", w.unlock_Price);
    r.get("interval_Price", w.interval_Price);
    r.get("power_Price", w.power_Price);
    r.get("autofire_Price", w.autofire_Price);
    r.get("duration_Price", w.duration_Price);
    r.get("distance_Price", w.distance_Price);
}

// Fills a ship, which also serves as a template: Player::InstallShip clones it under the player,
// so launch points and the gauge belong to the ship and change with it.
void FillShip(Ship& s, FieldReader& r) {
    r.get("shipName", s.shipName);
    r.get("spriteShip", s.spriteShip);
    r.ref("ship_SpriteRend", s.ship_SpriteRend);
    r.get("colorShipSprite", s.colorShipSprite);
    r.get("multiplierPrice", s.multiplierPrice);
    r.get("basicShotInitial_Interval", s.basicShotInitial_Interval);
    r.get("basicShotInitial_Power", s.basicShotInitial_Power);
    r.get("basicShotInitial_Price", s.basicShotInitial_Price);
    r.get("max_Level_Upgrade_basicShot", s.max_Level_Upgrade_basicShot);
    r.records<ShipChargedWeaponSettings>("chargedWeaponSettings", s.chargedWeaponSettings, FillWeaponSettings);
    // One volley takes one pooled shot per origin, each with the full shot power: three origins at
    // power 10 send three shots of 10.
    r.refs("basicShotOrigins", s.basicShotOrigins);
    // These are FireWeapon components, not bare objects, because each launch point carries its own
    // weapon type and delay.
    r.refs("chargedWeaponOrigins", s.chargedWeaponOrigins);
    // The player's gauge code checks this link, so a ship without a gauge can still charge and
    // release; gaugeFill then reports 0.
    r.ref("imageGauge", s.imageGauge);
}

// The boost values are the designers': a boost that never comes or never ends is a data mistake.
void FillRandomBoost(RandomBoost& b, FieldReader& r) {
    r.ref("randomBoostButton", b.randomBoostButton);
    r.ref("timeLeftText", b.timeLeftText);
    r.ref("nameBooster", b.nameBooster);
    r.ref("numberOfEnemiesKilled", b.numberOfEnemiesKilled);
    r.ref("imageBooster", b.imageBooster);
    r.ref("player", b.player);
    r.get("spriteCoin", b.spriteCoin);
    r.get("spriteSpeed", b.spriteSpeed);
    r.get("spritePower", b.spritePower);
    r.get("nameCoinBooster", b.nameCoinBooster);
    r.get("nameSpeedBooster", b.nameSpeedBooster);
    r.get("namePowerBooster", b.namePowerBooster);
    r.get("timerBoosterCoins", b.timerBoosterCoins);
    r.get("timerBoosterSpeed", b.timerBoosterSpeed);
    r.get("timerBoosterPower", b.timerBoosterPower);
    r.ref("sliderNextBooster", b.sliderNextBooster);
    r.get("enemyToKillToTriggerNext", b.enemyToKillToTriggerNext);
    r.ref("canvasGroup", b.canvasGroup);
    r.ref("announcement", b.announcement);
    r.ref("announcementText", b.announcementText);
    r.get("soundBoosterCoins", b.soundBoosterCoins);
    r.get("soundBoosterPower", b.soundBoosterPower);
    // The kill count needed for the next boost: 1 is the smallest value accepted, and 0 is
    // reported like a negative number.
    if (b.enemyToKillToTriggerNext < 1) r.fail("enemyToKillToTriggerNext", "must be at least 1");
    // The test includes 0, so a duration of exactly 0 is reported as well.
    if (b.timerBoosterCoins <= 0) r.fail("timerBoosterCoins", "must be more than 0 seconds");
    if (b.timerBoosterPower <= 0) r.fail("timerBoosterPower", "must be more than 0 seconds");
}

} // namespace

// Ties the component names used in the data files to the C++ types and to the functions that fill
// their fields. Short field lists are written as lambdas in place, longer ones are the Fill
// functions above. A new data field needs its line in the matching function, or the member keeps
// its default.
void RegisterPlayerComponents() {
    PrefabLoader::Register<Player>("Player", FillPlayer);
    PrefabLoader::Register<BulletPool>("BulletPool", [](BulletPool& p, FieldReader& r) {
        r.ref("bulletPrefab", p.bulletPrefab);
        r.get("collectionChecks", p.collectionChecks);
    });
    // The basic shot goes through RegisterKind instead of a plain Register, because it is also
    // listed under the BulletType kind name "basic" besides its component name.
    RegisterKind<BulletType, Bullet_BasicShot>("basic", "Bullet_BasicShot", [](Bullet_BasicShot& b, FieldReader& r) {
        r.get("bulletType", b.bulletType);
        r.get("speedBullet", b.speedBullet);
        r.get("lifeTime", b.lifeTime);
    });
    PrefabLoader::Register<Ship>("Ship", FillShip);
    // FireRocketWithDelay waits this delay twice, so 0.25 in the data launches half a second after
    // the release. A point whose bulletType does not pass IsChargedWeapon launches nothing in
    // FireRocket.
    PrefabLoader::Register<FireWeapon>("FireWeapon", [](FireWeapon& f, FieldReader& r) {
        r.get("bulletType", f.bulletType);
        r.get("delay", f.delay);
    });
    // No fill function is given, as the tutorial takes no fields from the data file.
    PrefabLoader::Register<Tutorial>("Tutorial", nullptr);
    PrefabLoader::Register<HoldToFireUI>("HoldToFireUI", [](HoldToFireUI& h, FieldReader& r) {
        r.ref("canvasGroup", h.canvasGroup);
        r.ref("imageGauge", h.imageGauge);
        r.ref("hand", h.hand);
    });
    // The capital H in the middle is part of the data name too, so the string must keep this
    // spelling to match the data.
    PrefabLoader::Register<HoldToCHargeUI>("HoldToCHargeUI", [](HoldToCHargeUI& h, FieldReader& r) {
        r.ref("canvasGroup", h.canvasGroup);
        r.ref("imageGauge", h.imageGauge);
    });
    PrefabLoader::Register<TutorialHand>("TutorialHand", [](TutorialHand& h, FieldReader& r) {
        r.ref("destinationHand", h.destinationHand);
        r.ref("positionInitialeHand", h.positionInitialeHand);
        r.ref("hand", h.hand);
    });
    PrefabLoader::Register<TutorialPrompts>("TutorialPrompts", [](TutorialPrompts& p, FieldReader& r) {
        r.refs("allPrompts", p.allPrompts);
        r.ref("canvasGroup", p.canvasGroup);
    });
    PrefabLoader::Register<RandomBoost>("RandomBoost", FillRandomBoost);
    PrefabLoader::Register<ScreenAnchor>("ScreenAnchor", [](ScreenAnchor& a, FieldReader& r) {
        r.ref("target", a.target);
        // The data holds a three-part vector but the anchor keeps two parts, so the value passes
        // through a temporary. It starts from the anchor's present offset, and z is dropped on the
        // way back: (3, 4, 5) is stored as (3, 4).
        Vec3 offset{a.offset.x, a.offset.y, 0};
        r.get("offset", offset);
        a.offset = {offset.x, offset.y};
    });
    PrefabLoader::Register<OutlineHighlight>("OutlineHighlight", [](OutlineHighlight& o, FieldReader& r) {
        r.get("outlineColor", o.outlineColor);
        r.get("outlineWidth", o.outlineWidth);
    });
}

} // namespace nf
