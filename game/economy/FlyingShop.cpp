/*
 * Drops shops into the field and reports the ship's touch. The spawner creates one at its own
 * position, either when a wave event arrives or when its play timer runs out, and hands it the
 * falling speed. The shop then moves down each frame until the ship touches it, which raises
 * OnTouchingShopLine, or until it has left the view at the bottom; both ends destroy it.
 */
#include "game/economy/FlyingShop.h"

#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/RunEvents.h"
#include "game/player/Player.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// A shop this far below the bottom of the view is out of sight for good.
constexpr float kBelowViewMargin = 1.5f;
constexpr float kFloorWithoutCamera = -10.0f;

float BottomOfView() {
    SceneCamera* cam = SceneCamera::main();
    // Without a camera the margin is added here because Update subtracts it again: -10 + 1.5 - 1.5
    // puts the limit at -10.
    return cam ? cam->ScreenToWorldPoint({0, 0, 0}).y : kFloorWithoutCamera + kBelowViewMargin;
}
} // namespace

// ------------------------------------------------------------ FlyingShop

void FlyingShop::Update() {
    gameObject()->Translate({0, -speed * rt().time.deltaTime, 0}, TransformSpace::World);
    // Missed shops do not fall for ever.
    if (gameObject()->position().y < BottomOfView() - kBelowViewMargin) rt().Destroy(gameObject());
}

void FlyingShop::OnTriggerEnter2D(Collider2D& other) {
    // A second contact while the destruction is still pending must not raise the event twice.
    if (!other.CompareTag("Ship") || gameObject()->destroyPending()) return;
    OnTouchingShopLine.Raise();
    rt().Destroy(gameObject());
}

// ------------------------------------------------------------ FlyingShopSpawner

void FlyingShopSpawner::OnEnable() {
    Listen(StageEvents::OnSpawningWave, [this](int index, int count) { OnSpawningNewWave(index, count); });
}

// With a waveInterval of 3, the wave indices 3, 6 and 9 bring a shop; the zero check also keeps
// the remainder from dividing by zero.
void FlyingShopSpawner::OnSpawningNewWave(int _waveNumber, int waveNumber) {
    Log::Write("Flying shop: wave " + std::to_string(_waveNumber) + " of " + std::to_string(waveNumber));
    InGameSettings* settings = InGameSettings::Instance();
    if (!settings || !settings->survivorMode) return;
    // The first wave never brings a shop; an interval of 0 brings none.
    if (_waveNumber != 0 && waveInterval != 0 && _waveNumber % waveInterval == 0) SpawnOneFlyingShop();
}

void FlyingShopSpawner::Update() {
    // This timer does not look at survivor mode, and both ways of spawning can run side by side.
    if (!isTimeIntervalBased) return;
    Player* p = player.get();
    if (!p || p->gameIsStopped) return;
    currentTimeInterval += rt().time.deltaTime;
    if (currentTimeInterval >= timeInterval) {
        SpawnOneFlyingShop();
        currentTimeInterval = 0;
    }
}

FlyingShop* FlyingShopSpawner::SpawnOneFlyingShop() {
    FlyingShop* shop = rt().Instantiate(flyingShopPrefab.get(), gameObject()->position(), Quat{});
    if (shop) shop->SetFlyingShop(speed);
    return shop;
}

// ------------------------------------------------------------ ShopLine

void ShopLine::OnTriggerEnter2D(Collider2D&) {
    if (gameObject()->destroyPending()) return;
    OnTouchingShopLine.Raise();
    rt().Destroy(gameObject());
}

} // namespace nf
