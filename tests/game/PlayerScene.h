// A small game scene built in code for the player and projectile tests: the
// run controller, the catalogue with one test ship, the pool, the lessons, the
// main camera of the real game (orthographic size 8 centred at y 5, so 60
// pixels per world unit and x from −4.5 to 4.5), and a scripted finger fed
// through the real touch layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/InGameResources.h"
#include "game/art/GameArt.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/enemies/Enemy.h"
#include "game/player/BulletPool.h"
#include "game/player/Bullet_BasicShot.h"
#include "game/player/Bullet_BlackHole.h"
#include "game/player/Bullet_Boomerang.h"
#include "game/player/Bullet_Homing_Missile.h"
#include "game/player/Bullet_Rocket.h"
#include "game/player/FireWeapon.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "game/player/Tutorial.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf::test {

struct PlayerScene {
    static constexpr float kPixelsPerUnit = 60;
    static constexpr float kPlayerY = -1;

    TempDir dir;
    std::unique_ptr<Runtime> runtime;
    ScriptedInput script;
    LevelController* lc = nullptr;
    InGameSettings* settings = nullptr;
    Player* player = nullptr;
    BulletPool* pool = nullptr;
    Tutorial* tutorial = nullptr;
    GameObject* releaseUI = nullptr;
    GameObject* shipTemplate = nullptr;
    GameObject* shotTemplate = nullptr;
    GameObject* rocketTemplate = nullptr;

    // `barrels` basic-shot origins (straight up, 0.3 apart) and charged launch points of these kinds and delays;
    // `beforeFirstFrame` runs in the scene's runtime once it is built (to listen to its events).
    explicit PlayerScene(int barrels = 1, std::vector<std::pair<BulletType, float>> launchPoints = {{BulletType::rocket, 0}},
                         const std::function<void()>& beforeFirstFrame = {}) {
        DataFolder::Use(dir.path());
        runtime = std::make_unique<Runtime>(1);
        Runtime& rt = *runtime;
        RegisterGameArt(rt);
        Prefs::Open(dir / "prefs.json");
        Prefs::DeleteAll();
        DeviceSystem::Get().script = &script;

        GameObject* camera = rt.CreateObject("Main Camera");
        camera->SetPosition({0, 5, -10});
        camera->AddComponent<SceneCamera>()->orthographicSize = 8;
        settings = rt.CreateObject("Settings")->AddComponent<InGameSettings>();
        rt.CreateObject("Loading")->AddComponent<Loading>();
        lc = rt.CreateObject("LevelController")->AddComponent<LevelController>();
        GameObject* keepers = rt.CreateObject("Upgrades");
        keepers->AddComponent<UpgradesSaveFiles>();
        keepers->AddComponent<UpgradesShipSaveFile>();

        MakeTemplates(barrels, launchPoints);
        auto* res = rt.CreateObject("Resources")->AddComponent<InGameResources>();
        GraphicThemeSO theme;
        theme.weapons[BulletType::basic] = shotTemplate->GetComponent<Bullet_BasicShot>();
        theme.weapons[BulletType::rocket] = rocketTemplate->GetComponent<Bullet_Rocket>();
        ShipFleet fleet;
        fleet.shipsOfThisWorld.push_back(shipTemplate->GetComponent<Ship>());
        theme.shipsPrefabs = {fleet, fleet, fleet};
        res->allGraphicThemes.push_back(theme);

        tutorial = rt.CreateObject("Tutorial")->AddComponent<Tutorial>();
        releaseUI = rt.CreateObject("ReleaseUI");
        releaseUI->SetActive(false);
        pool = rt.CreateObject("BulletPool")->AddComponent<BulletPool>();
        pool->bulletPrefab = shotTemplate->GetComponent<Bullet_BasicShot>();

        GameObject* p = rt.CreateObject("Player");
        p->SetPosition({0, kPlayerY, 0});
        player = p->AddComponent<Player>();
        player->basicBulletPool = pool;
        player->tutorial = tutorial;
        player->releaseUI = releaseUI;
        player->multiplierSpeed = 1;
        player->noMovesWhenPressingOnButtons = true;
        player->numberOfReleaseUIToShow = 3;
        player->timer_needToHoldToDisappear = 1;
        if (beforeFirstFrame) beforeFirstFrame();
        rt.Frame(); // first frame: the ship is installed
    }

    ~PlayerScene() {
        runtime->Shutdown();
        runtime.reset();
    }

    void MakeTemplates(int barrels, const std::vector<std::pair<BulletType, float>>& launchPoints) {
        Runtime& rt = *runtime;
        shotTemplate = rt.CreateTemplate("Shot");
        auto* shot = shotTemplate->AddComponent<Bullet_BasicShot>();
        shot->speedBullet = 12;
        shot->lifeTime = 1.5f;
        shotTemplate->AddComponent<CircleCollider2D>()->radius = 0.1f;
        shotTemplate->AddComponent<Rigidbody2D>();

        rocketTemplate = rt.CreateTemplate("Rocket");
        rocketTemplate->AddComponent<Bullet_Rocket>()->lifeTime = 30; // stays in flight through a test
        rocketTemplate->AddComponent<CircleCollider2D>()->radius = 0.1f;
        rocketTemplate->AddComponent<Rigidbody2D>();

        shipTemplate = rt.CreateTemplate("Ship");
        shipTemplate->tag = "Ship";
        auto* ship = shipTemplate->AddComponent<Ship>();
        ship->shipName = "Test Ship";
        ship->chargedWeaponSettings.push_back({});
        shipTemplate->AddComponent<CircleCollider2D>()->radius = 0.4f;
        for (int i = 0; i < barrels; ++i) {
            GameObject* barrel = rt.CreateObject("Barrel" + std::to_string(i), shipTemplate);
            barrel->SetLocalPosition({0.3f * (static_cast<float>(i) - 0.5f * static_cast<float>(barrels - 1)), 0.5f, 0});
            ship->basicShotOrigins.push_back(barrel);
        }
        for (std::size_t i = 0; i < launchPoints.size(); ++i) {
            GameObject* point = rt.CreateObject("Launch" + std::to_string(i), shipTemplate);
            point->SetLocalPosition({0, 0.6f, 0});
            auto* fw = point->AddComponent<FireWeapon>();
            fw->bulletType = launchPoints[i].first;
            fw->delay = launchPoints[i].second;
            ship->chargedWeaponOrigins.push_back(fw);
        }
        GameObject* gauge = rt.CreateObject("Gauge", shipTemplate);
        ship->imageGauge = gauge->AddComponent<Image>();
    }

    // Starts the run and then gives the player these values (the run start reads the save files).
    void StartRun(float basicShotInterval = 0.2f, std::int64_t power = 1) {
        lc->StartGame();
        player->basicShotInterval = basicShotInterval;
        player->basicShotBulletPower = power;
    }
    void EnableCharge(float rocketInterval, bool autofire = false) {
        player->isRocketUnlocked = true;
        player->isRocketAutofireUnlocked = autofire;
        player->rocketInterval = rocketInterval;
    }

    // Screen pixels of a world point on the field.
    static Vec2 Screen(float worldX, float worldY) { return {(worldX + 4.5f) * kPixelsPerUnit, (worldY + 3) * kPixelsPerUnit}; }
    // Script actions take effect in the coming frame.
    int next() const { return static_cast<int>(runtime->time.frameCount) + 1; }
    void Press(int finger, float x, float y = 2) { script.Press(next(), finger, Screen(x, y)); }
    void Move(int finger, float x, float y = 2) { script.Move(next(), finger, Screen(x, y)); }
    void Lift(int finger) { script.Lift(next(), finger); }
    void Frame() { runtime->Frame(); }
    void Frames(int n) { runtime->RunFrames(n); }
    void Hold(int finger, float x, int frames) {
        Press(finger, x);
        Frames(frames);
        Lift(finger);
        Frame();
    }

    float shipX() const { return player->gameObject()->position().x; }
    // Charged launches so far, with basic fire switched off (shouldNotFire) by the test.
    std::size_t Launches() const { return player->allBullets.size(); }

    // An enemy with hit points and a round collider at a point.
    Enemy* MakeEnemy(Vec3 at, double health, float radius = 0.3f) {
        GameObject* o = runtime->CreateObject("Enemy");
        o->tag = "Enemy";
        o->SetPosition(at);
        o->AddComponent<CircleCollider2D>()->radius = radius;
        auto* e = o->AddComponent<Enemy>();
        e->Health = health;
        e->currentHealth = health;
        return e;
    }
};

} // namespace nf::test
