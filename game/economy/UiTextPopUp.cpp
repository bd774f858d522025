/*
 * Listens for destroyed enemies and, for money bonuses alone, puts the paid amount on screen where
 * the enemy died. The world position is clamped sideways, turned into a screen point and given to
 * a copy of the prefab, which then fades and removes itself.
 */
#include "game/economy/UiTextPopUp.h"

#include "game/economy/NumberAbbreviator.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/fx/FlyingUIText.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

void UiTextPopUp::OnEnable() {
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
}

void UiTextPopUp::OnEnemyDestroyedListener(Enemy* enemy) {
    if (!enemy || enemy->enemyType != EnemyType::MoneyBonus) return;
    Vec3 position = enemy->transform()->position();
    // The number stays on screen even when the enemy died beyond the side.
    position.x = mathf::Clamp(position.x, -4.5f, 4.5f);
    // A bonus enemy without this component still gets a number, which then reads 0.
    Enemy_MoneyBonus* bonus = enemy->GetComponent<Enemy_MoneyBonus>();
    InstantiateNewFloatingUI(position, bonus ? bonus->moneyAmount : 0);
}

FlyingUIText* UiTextPopUp::InstantiateNewFloatingUI(Vec3 position, std::int64_t amount) {
    FlyingUIText* prefab = flyingUIText.get();
    SceneCamera* cam = SceneCamera::main();
    if (!prefab || !cam) return nullptr;
    Vec3 screen = cam->WorldToScreenPoint(position);
    FlyingUIText* floating =
        rt().Instantiate(prefab, Vec3{screen.x, screen.y, 0}, Quat::identity(), gameObject());
    UIText* text = floating->UIText.get();
    if (!text) return floating;
    text->text = NumberAbbreviator::AbbreviateNumber(static_cast<double>(amount));
    // The tween outlasts this call, so it holds a checked reference: if the object goes first,
    // get() yields null and nothing is destroyed twice.
    Ref<GameObject> handle = floating->gameObject();
    // Half a second at full strength, then a three-second fade: the object is destroyed after 3.5
    // seconds.
    Tweens::Sequence()
        .AppendInterval(0.5f)
        .Append(Tweens::Fade(text, 0.0f, 3.0f))
        .OnComplete([handle] {
            if (GameObject* o = handle.get()) rt().Destroy(o);
        });
    return floating;
}

} // namespace nf
