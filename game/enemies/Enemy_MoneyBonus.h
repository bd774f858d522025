// The money bonus enemy: a weak enemy that flies diagonally across the field and
// pays coins when shot down. Every fifth one (by the enemies manager's running
// count) is a mega bonus, worth five times as much per count, with its own
// effect and sound. It never threatens the run: the ground line lets it pass,
// and it is removed once it has crossed the field.
//
// As a kind, it dies with the ordinary explosion plus its own coin burst and
// pays its own amount.
#pragma once

#include <cstdint>

#include "game/enemies/EnemyKind.h"
#include "platform/engine/Component.h"

namespace nf {

class TextLabel;

class Enemy_MoneyBonus : public Behaviour<Enemy_MoneyBonus>, public EnemyKind {
public:
    // Start lines of the flight: just outside the view on either side, low or high.
    static constexpr float kStartX = 8.5f;
    static constexpr float kLowStartY = 2.0f;
    static constexpr float kHighStartY = 10.0f;

    float xSpeed = 0;             // units per second, sign = direction
    float ySpeed = 0;             // units per second, sign = direction
    int currentWaveNumber = 0;    // the wave after which it came; stored only
    std::int64_t moneyAmount = 0; // paid on death
    std::int64_t hp = 0;
    bool isMegaBonus = false;
    Ref<TextLabel> textAmount;

    // Hit points from the saved power level, the reward from the running count
    // `numberOfMoneyBonusDestroyed` (from 1), the speed and where it enters.
    void InitializeRewardAndSpawnPos(int numberOfMoneyBonusDestroyed);
    void Update() override;

    // The reward before the stage multiplier: n × 5, or n × 25 for every fifth.
    static std::int64_t BaseReward(int n) { return n % 5 == 0 ? std::int64_t{n} * 25 : std::int64_t{n} * 5; }

    // --- the bonus's kind ---
    void OnDeath(Enemy& enemy, BulletType bulletType, Vec3 positionImpact) override;
    std::uint64_t Reward(const Enemy&) const override {
        return moneyAmount > 0 ? static_cast<std::uint64_t>(moneyAmount) : 0;
    }
};

} // namespace nf
