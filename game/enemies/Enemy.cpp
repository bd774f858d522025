#include "game/enemies/Enemy.h"

namespace nf {

void Enemy::OnEnable() {}
void Enemy::Start() { currentHealth = Health; }
void Enemy::Update() {}
double Enemy::TakeDamage(double _damage, Vec3, Vec3, BulletType) {
    double previous = currentHealth;
    currentHealth -= _damage;
    return previous;
}
void Enemy::SetEnemy(std::int64_t _health, PathWaveType _pathWaveType, Vec3, std::vector<Vec3>, float) {
    currentHealth = Health = static_cast<double>(_health);
    waveType = _pathWaveType;
}
void Enemy::SetHealth(std::int64_t health) { currentHealth = Health = static_cast<double>(health); }
void Enemy::UpdateHealthText() {}
void Enemy::TakeABump() { gameObject()->Translate({0, 1, 0}, TransformSpace::World); }
Routine Enemy::GoVerticalDown(float) { co_return; }
Routine Enemy::FlashColorWhenTouched(float, Color) { co_return; }
Routine Enemy::GetColor() { co_return; }
void Enemy::OnTriggerBoosterListener(RandomBoostType type, float value) {
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = value;
}
void Enemy::OnBoosterOverListener(RandomBoostType type) {
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = 1;
}
void Enemy::Die(BulletType, Vec3) {}
void Enemy::PayReward() {}
void Enemy::HitEffects(BulletType, double, Vec3, Vec3) {}

} // namespace nf
