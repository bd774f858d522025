// The fading number that shows what a money bonus enemy paid, where it died.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy;
class FlyingUIText;

class UiTextPopUp : public Behaviour<UiTextPopUp> {
public:
    Ref<FlyingUIText> flyingUIText;

    void OnEnable() override;
    void OnEnemyDestroyedListener(Enemy* enemy);
    // The number at the screen point of a world position; it fades and goes.
    FlyingUIText* InstantiateNewFloatingUI(Vec3 position, std::int64_t amount);
};

} // namespace nf
