/*
 * Runs an enemy from spawn to reward. SetEnemy gives it hit points and a path, and Start collects
 * effects and the sprite's look before announcing it. TakeDamage then either passes a hit to the
 * enemy's kind or, once, goes through Die, which raises the death event, pays the reward and
 * removes the object. Update shrinks the sprite after a hit, timed by the stamp TakeDamage leaves.
 * Money leaves through the EnemyHooks pointers, as coins or paid directly, after the coins booster
 * has been applied.
 */
#include "game/enemies/Enemy.h"

#include <cmath>
#include <limits>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/core/RunEvents.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/economy/Saturating.h"
#include "game/enemies/EnemyHooks.h"
#include "game/enemies/EnemyKind.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"

namespace nf {

void Enemy::OnEnable() {
    // An enemy only learns of coins boosters that start or end while it exists.
    Listen(BoostEvents::OnTriggerBooster, [this](RandomBoostType type, float value) { OnTriggerBoosterListener(type, value); });
    Listen(BoostEvents::OnBoosterOver, [this](RandomBoostType type) { OnBoosterOverListener(type); });
}

void Enemy::Start() {
    if (Loading* l = Loading::instance()) worldIndex = l->currentWorld;
    // SetEnemy and SetHealth write both fields, so hit points given before Start survive this
    // line.
    currentHealth = Health;

    if (InGameResources* res = InGameResources::Instance()) {
        particle_DestroyEnemy = res->particle_DestroyEnemy;
        particle_DamageBoss = res->particle_DamageBoss;
        particle_DestroyBoss = res->particle_DestroyBoss;
        particle_DestroyBonusMoney = res->particle_DestroyBonusMoney;
        particle_DestroyBonusMoneyMega = res->particle_DestroyBonusMoneyMega;
        particle_DamageBossBlackHole = res->particle_DamageBossBlackHole;
        particle_DestroyEnemyRocket = res->particle_DestroyEnemyRocket;
        particle_DestroyBullet = res->particle_DestroyBullet;
        particle_DestroyRocket = res->particle_DestroyRocket;
        coin = res->coinPrefab;
    }
    ps_part_DestroyBoss = particle_DestroyBoss ? particle_DestroyBoss->GetComponent<ParticleEffect>() : nullptr;

    if (SpriteRenderer* sr = spriteRenderer.get()) {
        spriteColor = sr->color;
        spRendTrans = sr->gameObject();
        // The resting size that every pulse starts from and returns to. Without a renderer
        // spRendTrans stays empty and Update does nothing.
        originalScale = sr->gameObject()->localScale();
    }
    lerpDuration = 0.2f;

    UpdateHealthText();
    // Raised after the effects, colour and label are set, so listeners get an enemy that is ready
    // to use.
    OnInstantiatingEnemy.Raise(this);
    StartCoroutine(GetColor());
}

void Enemy::Update() {
    GameObject* sprite = spRendTrans.get();
    if (!sprite) return;
    const float t = static_cast<float>(rt().time.time - damageTimestamp);
    if (t >= lerpDuration) {
        // Written on every frame outside a pulse, so a scale set on the sprite from elsewhere does
        // not last.
        sprite->SetLocalScale(originalScale);
        return;
    }
    if (!Kind().SwellsWhenHit()) return;
    // Each hit makes the sprite jump to 1.4 times its size and shrink back linearly.
    const float k = mathf::Clamp01(t / lerpDuration);
    const Vec3 big = originalScale * 1.4f;
    // With a resting size of 1 the sprite is 1.4 at the hit, 1.2 after 0.1 s and 1 again at 0.2 s.
    sprite->SetLocalScale(big + (originalScale - big) * k);
}

double Enemy::TakeDamage(double _damage, Vec3 positionImpact, Vec3 positionBullet, BulletType _bulletType) {
    const double previous = currentHealth;
    currentHealth -= _damage;
    damageTimestamp = static_cast<float>(rt().time.time);

    // An enemy with 30 hit points hit for 50 dies here and the call returns 30. A further hit in
    // that frame fails the isDestroyed test and returns 0.
    if (currentHealth <= 0 && !isDestroyed) {
        Die(_bulletType, positionImpact);
        return previous;
    }

    // A hit that does not kill, or one that lands after the death in the same frame.
    Kind().OnHit(*this, _bulletType, _damage, positionImpact, positionBullet);
    UpdateHealthText();
    return previous;
}

EnemyKind& Enemy::Kind() const {
    // Looked up on each call and not cached, so a kind component added after the enemy is still
    // found.
    if (EnemyKind* own = GetComponent<EnemyKind>()) return *own;
    return EnemyKind::Ordinary();
}

void Enemy::Die(BulletType bulletType, Vec3 positionImpact) {
    // Drops the overshoot of the last hit, so the kind, the label and the event's listeners see 0
    // and not, say, -20.
    currentHealth = 0;
    // Runs while isDestroyed is still false, so OnDeath must not damage this same enemy: that
    // would enter Die again.
    Kind().OnDeath(*this, bulletType, positionImpact);
    UpdateHealthText();
    // Set before the event, so a listener that hits this enemy again cannot kill it twice.
    isDestroyed = true;
    OnEnemyDestroyed.Raise(this);
    PayReward();
    rt().Destroy(gameObject());
}

void Enemy::PayReward() {
    const std::uint64_t amount = Kind().Reward(*this);
    // A booster of 2.5 pays double, not two and a half times.
    const float m = std::trunc(multiplierMoneyBooster);
    // Zero, a negative value or NaN gives 0; converting a negative float to an unsigned type would
    // be undefined. A booster of 0.5 also truncates to 0 and pays nothing.
    const std::uint64_t multiplier = m > 0 ? static_cast<std::uint64_t>(m) : 0;
    const std::uint64_t reward = SaturatingProduct(amount, multiplier);

    InGameSettings* settings = InGameSettings::Instance();
    if (!settings) return;
    if (settings->coinsAreCollected) {
        DropCoins(reward, settings);
        return;
    }
    if (EnemyHooks::pay) EnemyHooks::pay(reward, settings->survivorMode, settings->incrementalMode);
}

void Enemy::DropCoins(std::uint64_t reward, const InGameSettings* settings) {
    // One coin per mode that pays; with neither mode on the ship still banks the
    // coin (as money of the run), so turning coin collection on loses no reward.
    int coins = (settings->survivorMode ? 1 : 0) + (settings->incrementalMode ? 1 : 0);
    if (coins == 0) coins = 1;
    const Vec3 here = gameObject()->position();
    // Each coin carries the whole reward, not a share: with both modes on, a reward of 200 drops
    // two coins of 200.
    for (int i = 0; i < coins; ++i) {
        if (EnemyHooks::dropCoin && EnemyHooks::dropCoin(coin, here, reward)) continue;
        // No coin to drop: paid at once, where the ship would have put it.
        if (EnemyHooks::pay) EnemyHooks::pay(reward, settings->survivorMode, !settings->survivorMode);
    }
}

void Enemy::SetEnemy(std::int64_t _health, PathWaveType _pathWaveType, Vec3 startingPosition, std::vector<Vec3> _newPath,
                     float speed) {
    // Health is set too, because Start copies it into currentHealth.
    currentHealth = Health = static_cast<double>(_health);
    waveType = _pathWaveType;
    gameObject()->SetPosition(startingPosition);

    float length = 0;
    for (std::size_t i = 1; i < _newPath.size(); ++i) length += Vec3::Distance(_newPath[i - 1], _newPath[i]);
    // Points (0,0), (3,4) and (3,10) give 5 + 6 = 11 units, so speed 2 takes 5.5 s. A speed of 0
    // or less avoids the division and leaves the enemy practically still. The sum uses straight
    // segments, so on a curved path, which is longer, the enemy moves a little faster than speed.
    const float duration = speed > 0 ? length / speed : std::numeric_limits<float>::max();

    switch (_pathWaveType) {
        case PathWaveType::Stairs:
        case PathWaveType::SquareZigzag:
        case PathWaveType::ZigZagScreen:
            Tweens::Path(gameObject(), _newPath, duration, PathType::Linear).SetEase(Ease::Linear);
            break;
        case PathWaveType::vertical:
            Log::Write("Enemy goes vertical down");
            // This kind uses neither the path nor the duration, only the speed.
            StartCoroutine(GoVerticalDown(speed));
            break;
        default:
            Tweens::Path(gameObject(), _newPath, duration, PathType::CatmullRom).SetEase(Ease::Linear);
            break;
    }
    UpdateHealthText();
}

void Enemy::SetHealth(std::int64_t health) {
    // Also refills an enemy that has already been damaged.
    currentHealth = Health = static_cast<double>(health);
    UpdateHealthText();
}

void Enemy::UpdateHealthText() {
    if (TextLabel* label = healthText.get()) label->text = NumberAbbreviator::AbbreviateNumber(currentHealth);
}

void Enemy::TakeABump() { gameObject()->Translate({0, 1, 0}, TransformSpace::World); }

Routine Enemy::GoVerticalDown(float _speed) {
    // Has no exit of its own; the step is scaled by the frame time, so the speed does not depend
    // on the frame rate.
    for (;;) {
        gameObject()->Translate({0, -_speed * rt().time.deltaTime, 0}, TransformSpace::World);
        co_await NextFrame{};
    }
}

Routine Enemy::FlashColorWhenTouched(float duration, Color touchedColor) {
    SpriteRenderer* sr = spriteRenderer.get();
    if (sr) sr->color = touchedColor;
    if (TextLabel* label = healthText.get()) label->color = touchedColor;
    if (Kind().SwellsWhenHit())
        if (GameObject* s = spRendTrans.get()) s->SetLocalScale(originalScale * 1.15f);
    co_await WaitForSeconds(duration);
    // The references are fetched again after the wait, since the sprite or label may have gone
    // meanwhile.
    if (GameObject* s = spRendTrans.get()) s->SetLocalScale(originalScale);
    if (SpriteRenderer* r = spriteRenderer.get()) r->color = spriteColor;
    if (TextLabel* label = healthText.get()) label->color = spriteColor;
}

Routine Enemy::GetColor() {
    // A colour chosen by another component on the same first frame (the boss's
    // look) is the one that tints the explosion.
    co_await WaitForSeconds(0.01f);
    if (SpriteRenderer* sr = spriteRenderer.get()) spriteColor = sr->color;
}

void Enemy::OnTriggerBoosterListener(RandomBoostType type, float value) {
    // A new value replaces the old one and does not stack: 2 followed by 3 pays three times, not
    // six.
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = value;
}

void Enemy::OnBoosterOverListener(RandomBoostType type) {
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = 1;
}

// The theme's lookup, here where the enemy type is complete (see InGameResources.cpp).
Enemy* GraphicThemeSO::GetEnemyWithType(EnemyType type) const {
    // A type the theme lacks gives null, so callers must check the result.
    auto it = enemies.find(type);
    return it == enemies.end() ? nullptr : it->second.get();
}

} // namespace nf
