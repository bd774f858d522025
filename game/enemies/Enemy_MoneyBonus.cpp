#include "game/enemies/Enemy_MoneyBonus.h"

#include <cmath>

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyHooks.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
std::int64_t StageMultiplier() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings ? settings->GetMultiplierLevel_CurrentStage() : 1;
}
} // namespace

void Enemy_MoneyBonus::InitializeRewardAndSpawnPos(int n) {
    Random& random = rt().random;
    xSpeed = random.Range(2.0f, 3.5f);
    ySpeed = 1.5f;

    // Hit points follow the player's power: a few volleys at any upgrade level.
    const std::int64_t power = EnemyHooks::powerLevel ? EnemyHooks::powerLevel() : 0;
    hp = (power * 5 + 5 + random.Range(1, 5)) * StageMultiplier();
    if (Enemy* enemy = GetComponent<Enemy>()) {
        enemy->currentHealth = enemy->Health = static_cast<double>(hp);
        enemy->UpdateHealthText();
    }

    isMegaBonus = n % 5 == 0;
    moneyAmount = BaseReward(n);
    if (!isMegaBonus) Log::Write("Money bonus number " + std::to_string(n));
    moneyAmount *= StageMultiplier();

    // Four ways in, each test with a fresh draw: 1/4, 3/8, 9/32 and 3/32.
    Vec3 start;
    if (random.Value() < 0.25f) {
        xSpeed = -xSpeed; // from the right, left and up
        start = {kStartX, kLowStartY, 0};
    } else if (random.Value() < 0.5f) {
        xSpeed = -xSpeed; // from the right, left and down
        ySpeed = -ySpeed;
        start = {kStartX, kHighStartY, 0};
    } else if (random.Value() < 0.75f) {
        start = {-kStartX, kLowStartY, 0}; // from the left, right and up
    } else {
        ySpeed = -ySpeed; // from the left, right and down
        start = {-kStartX, kHighStartY, 0};
    }
    gameObject()->SetPosition(start);

    if (TextLabel* label = textAmount.get()) label->text = "";
}

void Enemy_MoneyBonus::Update() {
    LevelController* lc = LevelController::instance();
    if (!lc || !lc->gameStarted) return;
    const float dt = rt().time.deltaTime;
    gameObject()->Translate({xSpeed * dt, ySpeed * dt, 0}, TransformSpace::World);
    // Past the far start line it has left the field for good: left alone it
    // would fly on for ever, one more object each time a bonus is missed.
    const float x = gameObject()->position().x;
    if (x * xSpeed > 0 && std::abs(x) > kStartX && !gameObject()->destroyPending()) rt().Destroy(gameObject());
}

void Enemy_MoneyBonus::OnDeath(Enemy& enemy, BulletType bulletType, Vec3 positionImpact) {
    EnemyKind::OnDeath(enemy, bulletType, positionImpact);
    const Vec3 here = enemy.gameObject()->position();
    SoundManager* sound = SoundManager::instance();
    if (sound) sound->PlaySound_coins(here.x);
    if (isMegaBonus) {
        CloneEffect(enemy.particle_DestroyBonusMoneyMega, here);
        if (sound) sound->PlaySound_MoneyBonusMega(here.x);
    } else {
        CloneEffect(enemy.particle_DestroyBonusMoney, here);
        if (sound) sound->PlaySound_MoneyBonus(here.x);
    }
}

} // namespace nf
