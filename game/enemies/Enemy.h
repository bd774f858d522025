// An enemy: its hit points and their label, the one damage contract every
// projectile uses (TakeDamage), the hit pulse, a single death with its effects,
// events and reward. Movement lives in a separate behaviour component; what a
// kind of enemy does differently when hit, killed or paid lives on its own
// component (EnemyKind.h).
//
// Death is guarded by isDestroyed: a second projectile that reaches the enemy
// in the frame it dies (its object is only removed at the end of the frame)
// takes the non-lethal path, so the death, its event and its reward happen once.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class Coin;
class EnemyKind;
class InGameSettings;
class SpriteRenderer;
class TextLabel;
class ParticleEffect;

class Enemy : public Behaviour<Enemy> {
public:
    static inline GameEvent<Enemy*> OnInstantiatingEnemy;
    static inline GameEvent<Enemy*> OnEnemyDestroyed;
    static inline GameEvent<Enemy*> OnEnemyTouched; // never raised

    EnemyType enemyType = EnemyType::Swarm_Vertical;
    PathWaveType waveType = PathWaveType::zigzag;
    double currentHealth = 0;
    double Health = 0;
    Color spriteColor;
    Color spriteColorWhenTouched;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<GameObject> spRendTrans;
    Ref<TextLabel> healthText;
    Vec3 originalScale{1, 1, 1};
    Ref<GameObject> particle_DestroyEnemy;
    Ref<GameObject> particle_DamageBoss;
    Ref<GameObject> particle_DestroyBoss;
    Ref<GameObject> particle_DestroyBonusMoney;
    Ref<GameObject> particle_DestroyBonusMoneyMega;
    Ref<GameObject> particle_DamageBossBlackHole;
    Ref<GameObject> particle_DestroyEnemyRocket;
    Ref<GameObject> particle_DestroyBullet;
    Ref<GameObject> particle_DestroyRocket;
    float damageTimestamp = 0;
    float lerpDuration = 0.2f;
    Ref<Coin> coin;
    int worldIndex = 0;
    Ref<ParticleEffect> ps_part_DestroyBoss;
    bool isDestroyed = false;
    float multiplierMoneyBooster = 1;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Returns the hit points the enemy had before this hit (unclamped).
    double TakeDamage(double _damage, Vec3 positionImpact, Vec3 positionBullet, BulletType _bulletType);
    void SetEnemy(std::int64_t _health, PathWaveType _pathWaveType, Vec3 startingPosition, std::vector<Vec3> _newPath,
                  float speed);
    void SetHealth(std::int64_t health);
    void UpdateHealthText();
    void TakeABump();
    Routine GoVerticalDown(float _speed);
    Routine FlashColorWhenTouched(float duration, Color touchedColor);
    Routine GetColor();
    void OnTriggerBoosterListener(RandomBoostType type, float value);
    void OnBoosterOverListener(RandomBoostType type);

    // The rules of this enemy's kind: its own EnemyKind component, or the ordinary ones.
    EnemyKind& Kind() const;

private:
    void Die(BulletType bulletType, Vec3 positionImpact);
    void PayReward();
    void DropCoins(std::uint64_t reward, const InGameSettings* settings);
};

} // namespace nf
