#include "game/enemies/Enemy.h"

#include <cmath>
#include <limits>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/economy/Coin.h"
#include "game/economy/Money.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/fx/ExplosionParticleColorChanger.h"
#include "game/fx/SoundManager.h"
#include "game/player/RandomBoost.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"

namespace nf {

namespace {

SoundManager* Sound() { return SoundManager::instance(); }

GameObject* Clone(const Ref<GameObject>& effect, Vec3 at) {
    if (!effect) return nullptr;
    return rt().Instantiate(effect.get(), at, Quat::identity());
}

} // namespace

void Enemy::OnEnable() {
    // An enemy only learns of coins boosters that start or end while it exists.
    Listen(RandomBoost::OnTriggerBooster, [this](RandomBoostType type, float value) { OnTriggerBoosterListener(type, value); });
    Listen(RandomBoost::OnBoosterOver, [this](RandomBoostType type) { OnBoosterOverListener(type); });
}

void Enemy::Start() {
    if (Loading* l = Loading::instance()) worldIndex = l->currentWorld;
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
        originalScale = sr->gameObject()->localScale();
    }
    lerpDuration = 0.2f;

    UpdateHealthText();
    OnInstantiatingEnemy.Raise(this);
    StartCoroutine(GetColor());
}

void Enemy::Update() {
    GameObject* sprite = spRendTrans.get();
    if (!sprite) return;
    const float t = static_cast<float>(rt().time.time - damageTimestamp);
    if (t >= lerpDuration) {
        sprite->SetLocalScale(originalScale);
        return;
    }
    if (enemyType == EnemyType::Boss) return;
    // Each hit makes the sprite jump to 1.4 times its size and shrink back linearly.
    const float k = mathf::Clamp01(t / lerpDuration);
    const Vec3 big = originalScale * 1.4f;
    sprite->SetLocalScale(big + (originalScale - big) * k);
}

double Enemy::TakeDamage(double _damage, Vec3 positionImpact, Vec3 positionBullet, BulletType _bulletType) {
    const double previous = currentHealth;
    currentHealth -= _damage;
    damageTimestamp = static_cast<float>(rt().time.time);

    if (currentHealth <= 0 && !isDestroyed) {
        Die(_bulletType, positionImpact);
        return previous;
    }

    // A hit that does not kill, or one that lands after the death in the same frame.
    if (IsChargedWeapon(_bulletType) && enemyType == EnemyType::Tank) TakeABump();
    HitEffects(_bulletType, _damage, positionImpact, positionBullet);
    UpdateHealthText();
    return previous;
}

void Enemy::Die(BulletType bulletType, Vec3 positionImpact) {
    currentHealth = 0;
    const Vec3 here = gameObject()->position();
    InGameResources* res = InGameResources::Instance();

    if (enemyType != EnemyType::Boss) {
        const Ref<GameObject>& explosion = IsChargedWeapon(bulletType) ? particle_DestroyEnemyRocket : particle_DestroyEnemy;
        if (GameObject* fx = Clone(explosion, here))
            if (auto* tint = fx->GetComponent<ExplosionParticleColorChanger>()) tint->ChangeColor(spriteColor);
        if (res && res->materialExplosionEnemy) res->materialExplosionEnemy->color = spriteColor;
        if (SoundManager* s = Sound()) s->PlaySoundBulletHitDestroy(here.x);
        Clone(particle_DestroyBullet, positionImpact);
    } else {
        Clone(particle_DestroyBoss, here);
        if (SoundManager* s = Sound()) s->PlaySound_DestroyBoss(here.x);
        if (Haptics* h = DeviceSystem::Get().haptics.get()) h->Pulse(HapticPulse::Success);
        if (LevelController* lc = LevelController::instance()) lc->TriggerVictory();
    }

    if (enemyType == EnemyType::MoneyBonus) {
        if (SoundManager* s = Sound()) s->PlaySound_coins(here.x);
        Enemy_MoneyBonus* bonus = GetComponent<Enemy_MoneyBonus>();
        if (bonus && bonus->isMegaBonus) {
            Clone(particle_DestroyBonusMoneyMega, here);
            if (SoundManager* s = Sound()) s->PlaySound_MoneyBonusMega(here.x);
        } else {
            Clone(particle_DestroyBonusMoney, here);
            if (SoundManager* s = Sound()) s->PlaySound_MoneyBonus(here.x);
        }
    }

    UpdateHealthText();
    isDestroyed = true;
    OnEnemyDestroyed.Raise(this);
    PayReward();
    rt().Destroy(gameObject());
}

void Enemy::PayReward() {
    std::uint64_t amount = 0;
    if (enemyType == EnemyType::Boss) {
        amount = 0;
    } else if (enemyType == EnemyType::MoneyBonus) {
        Enemy_MoneyBonus* bonus = GetComponent<Enemy_MoneyBonus>();
        amount = bonus && bonus->moneyAmount > 0 ? static_cast<std::uint64_t>(bonus->moneyAmount) : 0;
    } else if (Health > 0) {
        // Truncated to a whole number, and held at the largest amount for a hit-point count beyond it.
        amount = Health >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                  : static_cast<std::uint64_t>(Health);
    }
    // A booster of 2.5 pays double, not two and a half times.
    const float m = std::trunc(multiplierMoneyBooster);
    const std::uint64_t multiplier = m > 0 ? static_cast<std::uint64_t>(m) : 0;
    const std::uint64_t reward = Money::SaturatingMultiply(amount, multiplier);

    InGameSettings* settings = InGameSettings::Instance();
    if (!settings) return;
    if (settings->coinsAreCollected) {
        DropCoins(reward, settings);
        return;
    }
    Money* money = Money::instance();
    if (!money) return;
    if (settings->survivorMode) money->AddMoneyToGeneral(reward);
    if (settings->incrementalMode) money->AddMoneyDuringGame(reward);
}

void Enemy::DropCoins(std::uint64_t reward, const InGameSettings* settings) {
    // One coin per mode that pays; with neither mode on the ship still banks the
    // coin (as money of the run), so turning coin collection on loses no reward.
    int coins = (settings->survivorMode ? 1 : 0) + (settings->incrementalMode ? 1 : 0);
    if (coins == 0) coins = 1;
    const Vec3 here = gameObject()->position();
    for (int i = 0; i < coins; ++i) {
        if (Coin* c = rt().Instantiate(coin.get(), here, Quat::identity())) {
            c->SetCoin(reward);
            continue;
        }
        // No coin to drop: paid at once, where the ship would have put it.
        if (Money* money = Money::instance()) {
            if (settings->survivorMode) money->AddMoneyToGeneral(reward);
            else money->AddMoneyDuringGame(reward);
        }
    }
}

void Enemy::HitEffects(BulletType bulletType, double damage, Vec3 positionImpact, Vec3 positionBullet) {
    if (enemyType != EnemyType::Boss || bulletType == BulletType::basic) {
        Clone(particle_DestroyBullet, bulletType == BulletType::blackHole ? positionImpact : positionBullet);
        if (SoundManager* s = Sound()) s->PlaySoundBulletHit(positionImpact.x);
        return;
    }
    // The boss hit by a charged weapon: its final explosion bursts as many
    // particles as the last charged hit dealt (the burst count is 16-bit).
    if (ParticleEffect* burst = ps_part_DestroyBoss.get()) {
        const double clamped = std::clamp(std::trunc(damage), 0.0, 65535.0);
        burst->burstMin = burst->burstMax = static_cast<int>(clamped);
    }
    if (auto* boss = GetComponent<Enemy_Boss_Behavior>()) boss->TriggerBump(bulletType);
    if (bulletType == BulletType::blackHole) {
        Clone(particle_DamageBossBlackHole, positionImpact);
        if (SoundManager* s = Sound()) s->PlaySound_HitBossBlackHole(positionImpact.x);
    } else {
        Clone(particle_DamageBoss, positionImpact);
        if (SoundManager* s = Sound()) s->PlaySound_HitBoss(positionImpact.x);
    }
    if (InGameResources* res = InGameResources::Instance())
        if (res->materialDamageBoss) res->materialDamageBoss->color = spriteColor;
    if (bulletType == BulletType::rocket) Clone(particle_DestroyRocket, positionBullet);
}

void Enemy::SetEnemy(std::int64_t _health, PathWaveType _pathWaveType, Vec3 startingPosition, std::vector<Vec3> _newPath,
                     float speed) {
    currentHealth = Health = static_cast<double>(_health);
    waveType = _pathWaveType;
    gameObject()->SetPosition(startingPosition);

    float length = 0;
    for (std::size_t i = 1; i < _newPath.size(); ++i) length += Vec3::Distance(_newPath[i - 1], _newPath[i]);
    const float duration = speed > 0 ? length / speed : std::numeric_limits<float>::max();

    switch (_pathWaveType) {
        case PathWaveType::Stairs:
        case PathWaveType::SquareZigzag:
        case PathWaveType::ZigZagScreen:
            Tweens::Path(gameObject(), _newPath, duration, PathType::Linear).SetEase(Ease::Linear);
            break;
        case PathWaveType::vertical:
            Log::Write("Enemy goes vertical down");
            StartCoroutine(GoVerticalDown(speed));
            break;
        default:
            Tweens::Path(gameObject(), _newPath, duration, PathType::CatmullRom).SetEase(Ease::Linear);
            break;
    }
    UpdateHealthText();
}

void Enemy::SetHealth(std::int64_t health) {
    currentHealth = Health = static_cast<double>(health);
    UpdateHealthText();
}

void Enemy::UpdateHealthText() {
    if (TextLabel* label = healthText.get()) label->text = NumberAbbreviator::AbbreviateNumber(currentHealth);
}

void Enemy::TakeABump() { gameObject()->Translate({0, 1, 0}, TransformSpace::World); }

Routine Enemy::GoVerticalDown(float _speed) {
    for (;;) {
        gameObject()->Translate({0, -_speed * rt().time.deltaTime, 0}, TransformSpace::World);
        co_await NextFrame{};
    }
}

Routine Enemy::FlashColorWhenTouched(float duration, Color touchedColor) {
    SpriteRenderer* sr = spriteRenderer.get();
    if (sr) sr->color = touchedColor;
    if (TextLabel* label = healthText.get()) label->color = touchedColor;
    if (enemyType != EnemyType::Boss)
        if (GameObject* s = spRendTrans.get()) s->SetLocalScale(originalScale * 1.15f);
    co_await WaitForSeconds(duration);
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
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = value;
}

void Enemy::OnBoosterOverListener(RandomBoostType type) {
    if (type == RandomBoostType::BoosterCoins) multiplierMoneyBooster = 1;
}

} // namespace nf
