// The money bonus enemy's reward data, read by the enemy's death.
// (Its flight and set-up come with the bonus enemy itself.)
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace nf {

class TextLabel;

class Enemy_MoneyBonus : public Behaviour<Enemy_MoneyBonus> {
public:
    float xSpeed = 0;
    float ySpeed = 0;
    int currentWaveNumber = 0;
    std::int64_t moneyAmount = 0;
    std::int64_t hp = 0;
    bool isMegaBonus = false;
    Ref<TextLabel> textAmount;
};

} // namespace nf
