// A coin picture that flies from each destroyed enemy (or collected coin) to
// the money counter, so the coins earned have a visible path. Only a picture:
// the money was added by the death or the pick-up itself.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy;
class SceneCamera;

class CoinUIAnimation : public Behaviour<CoinUIAnimation> {
public:
    Ref<GameObject> coinUiPrefab;
    ObjectPool<Ref<GameObject>> pooledCoinUI;
    Ref<GameObject> positionCoinInUILevelMoney;
    Ref<GameObject> positionCoinInUIGeneralMoney;
    float coinToUI_Duration = 0.6f;
    bool withSound = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void OnEnemyDestroyedListener(Enemy* enemy);
    void OnCoinCollectedListener(Vec3 positionCoin);

    Ref<GameObject> CreateCoinUI();
    void ActionOnGet(Ref<GameObject> coin);
    void ActionOnRelease(Ref<GameObject> coin);
    void ActionOnDestroy(Ref<GameObject> coin);

private:
    void FlyCoin(Vec3 worldPosition);
    Vec3 Destination() const;
    Ref<SceneCamera> cam;
};

} // namespace nf
