/*
 * Turns enemy deaths and coin pick-ups into coin pictures that travel across the screen. Both
 * listeners filter by the settings and then hand a world position to FlyCoin, which takes a
 * picture from the pool, places it at the matching screen point and starts a tween towards the
 * active money counter. The tween's completion gives the picture back, so each flight borrows one
 * pooled object until it lands.
 */
#include "game/economy/CoinUIAnimation.h"

#include "game/core/InGameSettings.h"
#include "game/enemies/Enemy.h"
#include "game/fx/SoundManager.h"
#include "game/player/Ship.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"

namespace nf {

void CoinUIAnimation::Awake() { cam = SceneCamera::main(); }

void CoinUIAnimation::OnEnable() {
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
    Listen(Ship::OnCollectingCoin, [this](Vec3 p) { OnCoinCollectedListener(p); });
}

void CoinUIAnimation::Start() {
    pooledCoinUI = ObjectPool<Ref<GameObject>>(
        [this] { return CreateCoinUI(); }, [this](Ref<GameObject> c) { ActionOnGet(c); },
        [this](Ref<GameObject> c) { ActionOnRelease(c); }, [this](Ref<GameObject> c) { ActionOnDestroy(c); },
        true, 100, 1000);
}

Ref<GameObject> CoinUIAnimation::CreateCoinUI() {
    GameObject* prefab = coinUiPrefab.get();
    // Without a prefab an empty object is pooled, so the flight and its completion still run, only
    // with nothing to see.
    if (!prefab) return rt().CreateObject("CoinUI", gameObject());
    // This position matters only until FlyCoin sets the real starting point.
    return rt().Instantiate(prefab, Vec3{0, -2000, 0}, Quat::identity(), gameObject());
}

void CoinUIAnimation::ActionOnGet(Ref<GameObject> coin) {
    if (GameObject* c = coin.get()) c->SetActive(true);
}

void CoinUIAnimation::ActionOnRelease(Ref<GameObject> coin) {
    if (GameObject* c = coin.get()) c->SetActive(false);
}

void CoinUIAnimation::ActionOnDestroy(Ref<GameObject> coin) {
    if (GameObject* c = coin.get()) rt().Destroy(c);
}

void CoinUIAnimation::OnEnemyDestroyedListener(Enemy* enemy) {
    // Missing settings count as "show coins": the test below then fails only for a null enemy.
    InGameSettings* s = InGameSettings::Instance();
    // Collected coins fly from the pick-up instead.
    if (!enemy || (s && (s->dontShowCoins || s->coinsAreCollected))) return;
    FlyCoin(enemy->transform()->position());
}

void CoinUIAnimation::OnCoinCollectedListener(Vec3 positionCoin) {
    InGameSettings* s = InGameSettings::Instance();
    if (s && s->dontShowCoins) return;
    FlyCoin(positionCoin);
}

// Incremental mode wins if both modes are on. With neither mode, no settings or an unset counter,
// the coin flies to the origin.
Vec3 CoinUIAnimation::Destination() const {
    InGameSettings* s = InGameSettings::Instance();
    const Ref<GameObject>* counter = nullptr;
    if (s && s->incrementalMode) counter = &positionCoinInUILevelMoney;
    else if (s && s->survivorMode) counter = &positionCoinInUIGeneralMoney;
    GameObject* o = counter ? counter->get() : nullptr;
    return o ? o->position() : Vec3{0, 0, 0};
}

void CoinUIAnimation::FlyCoin(Vec3 worldPosition) {
    if (!cam) cam = SceneCamera::main();
    SceneCamera* camera = cam.get();
    // Checked before the pool is asked, so a missing camera does not take a picture that nothing
    // would release.
    if (!camera) return;
    Ref<GameObject> coin = pooledCoinUI.Get();
    GameObject* c = coin.get();
    if (!c) return;
    Vec3 screen = camera->WorldToScreenPoint(worldPosition);
    c->SetPosition({screen.x, screen.y, 0});
    // The tween can finish after this component is gone, so the callback holds a Ref and tests it
    // before touching the pool.
    Ref<CoinUIAnimation> self = this;
    const bool click = withSound;
    // The target is read once at launch; a counter that moves during the flight is not followed.
    Tweens::Move(c, Destination(), coinToUI_Duration).OnComplete([self, coin, click] {
        CoinUIAnimation* owner = self.get();
        if (!owner) return;
        if (click)
            if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Click();
        owner->pooledCoinUI.Release(coin);
    });
}

} // namespace nf
