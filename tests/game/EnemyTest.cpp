// The enemy core: the damage contract, one death, effects, rewards and the ground line,
// in a small scene built in code and run for real frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/data/Prefabs.h"
#include "game/economy/Coin.h"
#include "game/economy/Money.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/enemies/Enemy_Tank.h"
#include "game/enemies/Ground.h"
#include "game/fx/ExplosionParticleColorChanger.h"
#include "game/player/RandomBoost.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Checks what a hit does to an enemy: the value returned, its label, pulse, effects, reward and
// the events raised at its death. The first fixture builds the managers, stand-alone effect
// templates and one enemy template in code, and its tests shape that template before cloning it,
// then call TakeDamage or raise events directly. Static events feed the fixture's lists, so a test
// can count deaths and compare their order with victory. The second fixture loads the game's own
// enemy, effect and field data instead, and plays it until the ground line ends the run. In both,
// hit points must be set between cloning an enemy and its first frame.
struct EnemyTest : ::testing::Test {
    Runtime rt{7};
    InGameSettings* settings = nullptr;
    InGameResources* res = nullptr;
    LevelController* lc = nullptr;
    Money* money = nullptr;
    GameObject* enemyTemplate = nullptr;
    std::vector<Enemy*> destroyed;
    // Both handlers append to this one list, so a test can tell which of the two events came
    // first, which separate counters could not show.
    std::vector<std::string> order;
    // Declared after the vectors so that they are destroyed before them; the handlers capture this
    // fixture and write to those vectors.
    Subscription onDestroyed, onVictory;

    // The enemy explosions carry a tint, as in the game's effects.
    GameObject* Effect(const std::string& name, bool tinted = false) {
        GameObject* fx = rt.CreateTemplate(name);
        ParticleEffect* p = fx->AddComponent<ParticleEffect>();
        p->playOnAwake = false;
        if (tinted) fx->AddComponent<ExplosionParticleColorChanger>()->particle = p;
        return fx;
    }

    void SetUp() override {
        lc = rt.CreateObject("LevelController")->AddComponent<LevelController>();
        settings = rt.CreateObject("InGameSettings")->AddComponent<InGameSettings>();
        // With this mode on and coins not collected, a kill adds its reward straight to the figure
        // GetMoneyLevel returns. Most reward checks below read that figure without running another
        // frame.
        settings->incrementalMode = true;
        money = rt.CreateObject("Money")->AddComponent<Money>();
        res = rt.CreateObject("InGameResources")->AddComponent<InGameResources>();
        res->particle_DestroyEnemy = Effect("FX_DestroyEnemy", true);
        res->particle_DestroyEnemyRocket = Effect("FX_DestroyEnemyRocket", true);
        res->particle_DestroyBullet = Effect("FX_DestroyBullet");
        res->particle_DestroyBoss = Effect("FX_DestroyBoss");
        res->particle_DamageBoss = Effect("FX_DamageBoss");
        res->particle_DamageBossBlackHole = Effect("FX_DamageBossBlackHole");
        res->particle_DestroyRocket = Effect("FX_DestroyRocket");
        res->particle_DestroyPlanet = Effect("FX_DestroyPlanet");
        GameObject* coinTemplate = rt.CreateTemplate("Coin");
        res->coinPrefab = coinTemplate->AddComponent<Coin>();

        enemyTemplate = rt.CreateTemplate("Enemy");
        enemyTemplate->tag = "Enemy";
        Enemy* e = enemyTemplate->AddComponent<Enemy>();
        GameObject* sprite = rt.CreateObject("Sprite", enemyTemplate);
        SpriteRenderer* sr = sprite->AddComponent<SpriteRenderer>();
        sr->color = Color{0.2f, 0.8f, 0.4f, 1};
        // A size other than 1 lets the pulse test see that the sprite swells relative to its own
        // scale and returns to it: the peak is 2 * 1.4 = 2.8, not 1.4.
        sprite->SetLocalScale({2, 2, 1});
        GameObject* label = rt.CreateObject("Label", enemyTemplate);
        e->spriteRenderer = sr;
        e->healthText = label->AddComponent<TextLabel>();

        // The stored pointers serve for counting only. A killed enemy is removed at the end of the
        // frame, so an entry must not be followed after that.
        onDestroyed = Enemy::OnEnemyDestroyed.Add([this](Enemy* en) {
            destroyed.push_back(en);
            order.push_back("destroyed");
        });
        onVictory = LevelController::OnVictory.Add([this] { order.push_back("victory"); });
        rt.Frame(); // the managers' first frame: the bank starts at 0
    }

    // Writes the type into the shared template, so each call sets it afresh and the default
    // returns the template to Swarm_Vertical. Components a test has added to the template stay
    // there for every later spawn in that test. The enemy returned has already lived one frame, so
    // its label and currentHealth are filled in.
    Enemy* Spawn(double health, EnemyType type = EnemyType::Swarm_Vertical, Vec3 at = {1, 4, 0}) {
        enemyTemplate->GetComponent<Enemy>()->enemyType = type;
        Enemy* e = rt.Instantiate(enemyTemplate->GetComponent<Enemy>(), at, Quat::identity());
        e->Health = health; // as the spawners do, before the first frame
        rt.Frame();
        return e;
    }

    // Counts by the name a clone gets, which leaves the template itself out, and skips clones
    // already marked for removal.
    int Clones(const std::string& templateName) {
        int n = 0;
        for (ParticleEffect* p : rt.FindObjectsOfType<ParticleEffect>())
            if (p->gameObject()->name == templateName + "(Clone)" && !p->gameObject()->destroyPending()) ++n;
        return n;
    }
    // Unlike Clones, this keeps effects that are pending removal. Callers index the result in the
    // order of the hits, so it relies on the search returning older clones first.
    std::vector<Vec3> ClonePositions(const std::string& templateName) {
        std::vector<Vec3> out;
        for (ParticleEffect* p : rt.FindObjectsOfType<ParticleEffect>())
            if (p->gameObject()->name == templateName + "(Clone)") out.push_back(p->gameObject()->position());
        return out;
    }
    // The coin template made in SetUp is not part of this count: one dropped coin gives exactly 1.
    int Coins() { return static_cast<int>(rt.FindObjectsOfType<Coin>().size()); }
};

TEST_F(EnemyTest, FirstFrameTakesTheHitPointsShowsThemAndAnnouncesTheEnemy) {
    std::vector<Enemy*> announced;
    // Must be in place before Spawn, because the announcement comes during the first frame, which
    // Spawn runs itself.
    Subscription s = Enemy::OnInstantiatingEnemy.Add([&](Enemy* e) { announced.push_back(e); });
    Enemy* e = Spawn(42);
    EXPECT_EQ(e->currentHealth, 42);
    EXPECT_EQ(e->healthText->text, "42");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], e);
    // The scale remembered is that of the sprite child, not of the enemy's root object.
    EXPECT_EQ(e->originalScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(e->particle_DestroyEnemy.get(), res->particle_DestroyEnemy.get()) << "effects come from the catalogue";
    EXPECT_FLOAT_EQ(e->lerpDuration, 0.2f);
    EXPECT_EQ(Spawn(12500)->healthText->text, "12.5 K") << "labels abbreviate large numbers";
}

TEST_F(EnemyTest, AnExactKillDiesOncePaysAndASecondHitInTheSameFrameTakesTheHitPath) {
    Enemy* e = Spawn(10);
    // A Ref turns false once its object is removed, so it can still be asked after the last frame,
    // when the raw pointer e can no longer be used.
    Ref<GameObject> obj = e->gameObject();
    // The two points differ in height so that the position of an effect tells which one was used:
    // the killing hit puts it at the impact, the later hit at the bullet.
    const Vec3 impact{1, 3.5f, 0}, bullet{1, 3.2f, 0};

    EXPECT_EQ(e->TakeDamage(10, impact, bullet, BulletType::basic), 10) << "the hit points the hit had to get through";
    EXPECT_TRUE(e->isDestroyed);
    EXPECT_EQ(e->currentHealth, 0);
    EXPECT_EQ(e->healthText->text, "0");
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(money->GetMoneyLevel(), 10u);
    EXPECT_EQ(Clones("FX_DestroyEnemy"), 1);
    EXPECT_EQ(ClonePositions("FX_DestroyEnemy")[0], (Vec3{1, 4, 0}));
    EXPECT_EQ(ClonePositions("FX_DestroyBullet"), std::vector<Vec3>{impact});
    ParticleEffect* boom = nullptr;
    for (ParticleEffect* p : rt.FindObjectsOfType<ParticleEffect>())
        if (p->gameObject()->name == "FX_DestroyEnemy(Clone)") boom = p;
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->startColor, (Color{0.2f, 0.8f, 0.4f, 1})) << "the explosion takes the enemy's colour";

    // Another shot reaches it before the end of the frame removes it.
    EXPECT_EQ(e->TakeDamage(5, impact, bullet, BulletType::basic), 0);
    // Hit points are not held at 0: the second hit takes 0 - 5 = -5, and the label follows. What
    // stops a second death and reward is the enemy already being destroyed, not its hit points.
    EXPECT_EQ(e->currentHealth, -5);
    EXPECT_EQ(e->healthText->text, "-5");
    EXPECT_EQ(destroyed.size(), 1u) << "no second death";
    EXPECT_EQ(money->GetMoneyLevel(), 10u) << "no second reward";
    EXPECT_EQ(ClonePositions("FX_DestroyBullet").size(), 2u);
    EXPECT_EQ(ClonePositions("FX_DestroyBullet")[1], bullet) << "the plain hit effect sits at the shot";

    rt.Frame();
    EXPECT_FALSE(obj) << "removed at the end of the frame";
}

TEST_F(EnemyTest, AHitThatDoesNotKillReturnsTheHitPointsBeforeItAndPulsesTheSprite) {
    Enemy* e = Spawn(100);
    GameObject* sprite = e->spRendTrans.get();
    ASSERT_NE(sprite, nullptr);
    rt.RunFrames(20); // past the pulse a first frame may show
    EXPECT_EQ(sprite->localScale(), (Vec3{2, 2, 1}));

    EXPECT_EQ(e->TakeDamage(30, {}, {}, BulletType::basic), 100);
    // Follows the first hit without a frame between, so the damage must be applied inside the
    // call: 100 becomes 70, then 40, and each call returns the value before its own hit.
    EXPECT_EQ(e->TakeDamage(30, {}, {}, BulletType::basic), 70);
    EXPECT_EQ(e->healthText->text, "40");
    EXPECT_FALSE(e->isDestroyed);
    rt.Frame(); // one frame after the hit: k = (1/60) / 0.2
    // One frame is 1/12 of the pulse, so k is about 0.083 and the sprite has shrunk from 2.8 to
    // about 2.73.
    const float k = (1.0f / 60.0f) / 0.2f;
    EXPECT_NEAR(sprite->localScale().x, 2 * 1.4f + (2 - 2 * 1.4f) * k, 1e-4);
    // Thirteen frames after the hit, about 0.217 s, the 0.2 s pulse has ended, so the next check
    // can ask for the exact scale.
    rt.RunFrames(12);
    EXPECT_EQ(sprite->localScale(), (Vec3{2, 2, 1})) << "back to size after 0.2 s";
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(money->GetMoneyLevel(), 0u);
}

TEST_F(EnemyTest, KillingTheBossCallsVictoryFirstAndPays0) {
    // Turns the reward into a dropped coin, which makes a reward of 0 visible: paid directly, it
    // could not be told from no payment at all.
    settings->coinsAreCollected = true;
    // Added to the template, not to a clone, so that the boss has it from its first frame.
    enemyTemplate->AddComponent<Enemy_Boss_Behavior>();
    Enemy* boss = Spawn(500, EnemyType::Boss);
    rt.RunFrames(20);
    GameObject* sprite = boss->spRendTrans.get();
    // Leaves 499 of 500 hit points, so the 499 dealt further down is an exact kill.
    boss->TakeDamage(1, {}, {}, BulletType::basic);
    rt.Frame();
    EXPECT_EQ(sprite->localScale(), (Vec3{2, 2, 1})) << "the boss has no hit pulse";

    // The run has to be on for the check that victory ends it to mean anything.
    lc->StartGame();
    boss->TakeDamage(499, {}, {}, BulletType::basic);
    EXPECT_EQ(order, (std::vector<std::string>{"victory", "destroyed"}));
    // The cast gives null if the haptics device is of another kind, and the assertion then stops
    // the test before the pulses are read.
    auto* haptics = dynamic_cast<NullHaptics*>(DeviceSystem::Get().haptics.get());
    ASSERT_NE(haptics, nullptr);
    EXPECT_EQ(haptics->Pulses(), std::vector<HapticPulse>{HapticPulse::Success});
    EXPECT_FALSE(lc->gameStarted);
    EXPECT_EQ(Clones("FX_DestroyBoss"), 1);
    EXPECT_EQ(Clones("FX_DestroyEnemy"), 0);
    EXPECT_EQ(Coins(), 1) << "a coin worth 0 is still dropped when coins are collected";
    EXPECT_EQ(money->GetMoneyLevel(), 0u);
}

TEST_F(EnemyTest, ChargedHitsOnTheBossBumpItAndFeedItsExplosionBasicShotsDoNot) {
    enemyTemplate->AddComponent<Enemy_Boss_Behavior>();
    Enemy* boss = Spawn(1e6, EnemyType::Boss);
    auto* behavior = boss->GetComponent<Enemy_Boss_Behavior>();
    // The hit changes the burst count on the catalogue's template, not on an effect already in the
    // scene, so the explosion cloned at the boss's death is the one that grows.
    ParticleEffect* burst = res->particle_DestroyBoss->GetComponent<ParticleEffect>();
    const int burstBefore = burst->burstMax;
    const Vec3 impact{0.5f, 9, 0}, bullet{0.5f, 8.5f, 0};

    boss->TakeDamage(300, impact, bullet, BulletType::basic);
    EXPECT_FALSE(behavior->isBumping);
    EXPECT_EQ(burst->burstMax, burstBefore);
    EXPECT_EQ(ClonePositions("FX_DestroyBullet"), std::vector<Vec3>{bullet});
    EXPECT_EQ(Clones("FX_DamageBoss"), 0);

    // The fraction is dropped, so 1234.9 damage gives 1234. Minimum and maximum get the same
    // value, which fixes the burst size rather than leaving a range.
    boss->TakeDamage(1234.9, impact, bullet, BulletType::rocket);
    EXPECT_TRUE(behavior->isBumping);
    EXPECT_FLOAT_EQ(behavior->bumpHeight, 0.1f);
    EXPECT_EQ(burst->burstMin, 1234);
    EXPECT_EQ(burst->burstMax, 1234);
    EXPECT_EQ(ClonePositions("FX_DamageBoss"), std::vector<Vec3>{impact});
    EXPECT_EQ(ClonePositions("FX_DestroyRocket"), std::vector<Vec3>{bullet}) << "rockets burst at the shot";
}

TEST_F(EnemyTest, ABlackHoleHitOnTheBossUsesItsOwnEffectAndTheSmallBump) {
    enemyTemplate->AddComponent<Enemy_Boss_Behavior>();
    Enemy* boss = Spawn(1e6, EnemyType::Boss);
    auto* behavior = boss->GetComponent<Enemy_Boss_Behavior>();
    const Vec3 impact{0.5f, 9, 0}, bullet{0.5f, 8.5f, 0};
    // The damage of 100000 is chosen above 65535 so that the same hit also shows the burst count
    // being capped.
    boss->TakeDamage(1e5, impact, bullet, BulletType::blackHole);
    EXPECT_FLOAT_EQ(behavior->bumpHeight, 0.01f);
    EXPECT_EQ(ClonePositions("FX_DamageBossBlackHole"), std::vector<Vec3>{impact});
    EXPECT_EQ(Clones("FX_DamageBoss"), 0);
    EXPECT_EQ(Clones("FX_DestroyRocket"), 0);
    EXPECT_EQ(res->particle_DestroyBoss->GetComponent<ParticleEffect>()->burstMax, 65535)
        << "the burst count is 16-bit: a bigger hit bursts the most it can";
}

TEST_F(EnemyTest, ATankIsPushedUpByChargedHitsThatDoNotKillIt) {
    struct Case {
        BulletType type;
        double damage;
        float expectedRise;
    };
    // The last row deals exactly the tank's 100 hit points: it kills, so even a rocket gives no
    // push. The basic row covers the other exception, a shot that is not charged.
    const Case cases[] = {
        {BulletType::rocket, 10, 1}, {BulletType::blackHole, 10, 1}, {BulletType::boomerang, 10, 1},
        {BulletType::homing_missile, 10, 1}, {BulletType::basic, 10, 0}, {BulletType::rocket, 100, 0},
    };
    // Spawned before Enemy_Tank is added to the template, so this enemy has neither the tank's
    // type nor its component.
    Enemy* other = Spawn(100, EnemyType::Scatter_Tiny, {0, 5, 0});
    other->TakeDamage(10, {}, {}, BulletType::rocket);
    EXPECT_FLOAT_EQ(other->gameObject()->position().y, 5) << "only tanks are bumped";
    enemyTemplate->AddComponent<Enemy_Tank>();
    for (const Case& c : cases) {
        Enemy* tank = Spawn(100, EnemyType::Tank, {0, 5, 0});
        // The position is read with no frame in between, so the push of one unit has to happen
        // within the call.
        tank->TakeDamage(c.damage, {}, {}, c.type);
        EXPECT_FLOAT_EQ(tank->gameObject()->position().y, 5 + c.expectedRise)
            << EnumName(c.type) << " dealing " << c.damage;
    }
}

TEST_F(EnemyTest, TheCoinsBoosterMultipliesByItsWholePart) {
    struct Case {
        float booster;
        std::uint64_t paid;
    };
    // The booster is cut to its whole part before multiplying: 2.5 counts as 2 and pays 7 * 2 =
    // 14, while 1.9 counts as 1 and pays 7.
    for (Case c : {Case{2, 14}, Case{1.9f, 7}, Case{2.5f, 14}, Case{1, 7}}) {
        // The bank keeps growing through the loop, so each case compares the difference.
        const std::uint64_t before = money->GetMoneyLevel();
        Enemy* e = Spawn(7.9); // the reward is the hit points truncated: 7
        // Raised after Spawn because an enemy learns of a booster only from the event; one created
        // afterwards keeps a multiplier of 1, as checked below.
        RandomBoost::OnTriggerBooster.Raise(RandomBoostType::BoosterCoins, c.booster);
        // Deals far more than the 7.9 hit points to show that the reward follows the enemy's hit
        // points and not the damage.
        e->TakeDamage(100, {}, {}, BulletType::basic);
        EXPECT_EQ(money->GetMoneyLevel() - before, c.paid) << "booster " << c.booster;
    }
    RandomBoost::OnBoosterOver.Raise(RandomBoostType::BoosterCoins);
    Enemy* e = Spawn(7);
    RandomBoost::OnTriggerBooster.Raise(RandomBoostType::BoosterPower, 3);
    EXPECT_EQ(e->multiplierMoneyBooster, 1) << "other boosters are not about coins";
    RandomBoost::OnTriggerBooster.Raise(RandomBoostType::BoosterCoins, 3);
    EXPECT_EQ(e->multiplierMoneyBooster, 3);
    Enemy* late = Spawn(7);
    EXPECT_EQ(late->multiplierMoneyBooster, 1) << "an enemy created during a booster pays normally";
    RandomBoost::OnBoosterOver.Raise(RandomBoostType::BoosterPower);
    EXPECT_EQ(e->multiplierMoneyBooster, 3);
    RandomBoost::OnBoosterOver.Raise(RandomBoostType::BoosterCoins);
    EXPECT_EQ(e->multiplierMoneyBooster, 1);
}

TEST_F(EnemyTest, BothModesPayTwiceDirectlyOrAsTwoCoins) {
    settings->survivorMode = true;
    settings->incrementalMode = true;
    // Each mode pays into its own figure: survivor mode into HowMuchMoneyDoIHave, incremental mode
    // into GetMoneyLevel. With both on, the full 25 goes to each.
    Spawn(25)->TakeDamage(25, {}, {}, BulletType::basic);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 25u);
    EXPECT_EQ(money->GetMoneyLevel(), 25u);

    settings->incrementalMode = false;
    // Only the survivor figure moves, from 25 to 30.
    Spawn(5)->TakeDamage(5, {}, {}, BulletType::basic);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 30u) << "survivor mode alone banks at once";
    EXPECT_EQ(money->GetMoneyLevel(), 25u);

    settings->incrementalMode = true;
    settings->coinsAreCollected = true;
    // With both modes on, each one drops its own coin, and neither figure changes at the kill.
    Spawn(5)->TakeDamage(5, {}, {}, BulletType::basic);
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 30u) << "coins pay when the ship collects them";
}

TEST_F(EnemyTest, AHugeHitPointCountPaysTheLargestAmountInsteadOfWrapping) {
    // 1e30 is far beyond the 64-bit maximum of about 1.8e19. Converting such a double to an
    // integer is undefined in C++, so the amount must be limited before the conversion.
    Spawn(1e30)->TakeDamage(1e31, {}, {}, BulletType::basic);
    EXPECT_EQ(money->GetMoneyLevel(), std::numeric_limits<std::uint64_t>::max());
}

TEST_F(EnemyTest, AChargedKillUsesTheChargedExplosion) {
    // The boomerang counts as a charged shot, like the rocket, so the other explosion must not
    // appear beside it.
    Spawn(10)->TakeDamage(50, {}, {}, BulletType::boomerang);
    EXPECT_EQ(Clones("FX_DestroyEnemyRocket"), 1);
    EXPECT_EQ(Clones("FX_DestroyEnemy"), 0);
}

TEST_F(EnemyTest, SetEnemyPlacesItAndFollowsItsPathAtTheGivenSpeed) {
    Enemy* e = Spawn(1);
    // The path is 2 units down and 3 across, 5 in all, so it takes one second. The call comes
    // after the enemy's first frame, which is why it has to replace Health, currentHealth and the
    // label together.
    e->SetEnemy(300, PathWaveType::Stairs, {0, 10, 0}, {{0, 10, 0}, {0, 8, 0}, {3, 8, 0}}, 5);
    EXPECT_EQ(e->currentHealth, 300);
    EXPECT_EQ(e->Health, 300);
    EXPECT_EQ(e->healthText->text, "300");
    EXPECT_EQ(e->gameObject()->position(), (Vec3{0, 10, 0}));
    rt.RunFrames(30); // 0.5 s at 5 units/s: 2.5 units along the path
    // Of the 2.5 units travelled, 2 are spent on the way down and 0.5 on the way across, giving
    // (0.5, 8). The tolerance is a little more than one frame's step of 5 / 60.
    EXPECT_NEAR(e->gameObject()->position().x, 0.5f, 0.1f);
    EXPECT_NEAR(e->gameObject()->position().y, 8, 0.1f);
    // Brings the total to 1.5 s, past the end of the path, so the position can be compared
    // exactly.
    rt.RunFrames(60);
    EXPECT_EQ(e->gameObject()->position(), (Vec3{3, 8, 0})) << "left at the last point";

    Enemy* v = Spawn(1);
    // The vertical type needs no path points: it falls straight from its start, 10 - 3 = 7 after
    // one second. The tolerance allows for one frame's step of 0.05.
    v->SetEnemy(5, PathWaveType::vertical, {2, 10, 0}, {}, 3);
    rt.RunFrames(60);
    EXPECT_NEAR(v->gameObject()->position().y, 7, 0.06f);
    EXPECT_FLOAT_EQ(v->gameObject()->position().x, 2);
}

TEST_F(EnemyTest, AnEnemyTouchingTheGroundLineExplodesThereAndLosesTheRun) {
    int defeats = 0;
    Subscription d = LevelController::OnDefeat.Add([&] { ++defeats; });
    GameObject* ground = rt.CreateObject("Ground");
    ground->SetPosition({-2, -1, 0});
    // Centred on y = -1 with a height of 1, the line reaches from -1.5 to -0.5.
    ground->AddComponent<BoxCollider2D>()->size = {20, 1};
    ground->AddComponent<Ground>();
    GameObject* rock = rt.CreateObject("Rock");
    rock->tag = "Untagged";
    rock->SetPosition({3, -0.5f, 0});
    // The rock spans y from -0.8 to -0.2 and so overlaps the ground from the start. The run
    // surviving this shows that a touch alone is not enough.
    rock->AddComponent<CircleCollider2D>()->radius = 0.3f;
    lc->StartGame();
    rt.RunFrames(3);
    EXPECT_EQ(defeats, 0) << "only enemies lose the run";

    Enemy* e = Spawn(10, EnemyType::Swarm_Vertical, {-2, -0.2f, 0});
    // The collider is added after Spawn, so the enemy's first frame passes without a touch and the
    // defeat falls within the two frames that follow.
    e->gameObject()->AddComponent<CircleCollider2D>()->radius = 0.5f;
    rt.RunFrames(2);
    EXPECT_EQ(defeats, 1);
    EXPECT_FALSE(lc->gameStarted);
    auto at = ClonePositions("FX_DestroyPlanet");
    ASSERT_EQ(at.size(), 1u);
    // Ground top at y = -0.5; the enemy's lowest point at y = -0.7: halfway between.
    EXPECT_NEAR(at[0].x, -2, 1e-4);
    EXPECT_NEAR(at[0].y, -0.6f, 1e-4);
    EXPECT_EQ(at[0].z, 0);
}

} // namespace

namespace {

// The real enemy, effect and field data, loaded on their own and played for real frames.
struct EnemyContentTest : ::testing::Test {
    test::TempDir dir; // the field's money keepers write their files here
    Runtime rt{11};
    // Built on rt and declared after it, so the loader is destroyed first.
    std::unique_ptr<PrefabLoader> loader;
    // Set while scene 0 is being built, so it is null until LoadScene has run.
    LevelController* lc = nullptr;

    void SetUp() override {
        // Comes before any content is loaded, so that whatever the field saves goes to the
        // temporary folder.
        ASSERT_TRUE(DataFolder::Use(dir.path()));
        loader = std::make_unique<PrefabLoader>(rt);
        const std::filesystem::path assets = std::filesystem::path(NF_SOURCE_DIR) / "assets";
        loader->LoadTemplates(assets / "templates/enemies.json");
        loader->LoadTemplates(assets / "templates/fx.json");
        // Links the templates among themselves; the scene loaded later brings references of its
        // own, so the call is repeated after it.
        loader->ResolveReferences();
        // The callback uses SetUp's local assets path by reference, so the scene is to be loaded
        // while SetUp is still running, as its last line does.
        rt.RegisterScene(0, [&](Runtime&) {
            lc = rt.CreateObject("LevelController")->AddComponent<LevelController>();
            loader->LoadScene(assets / "scene/30_field.json");
            loader->ResolveReferences();
            InGameResources* res = rt.CreateObject("InGameResources")->AddComponent<InGameResources>();
            res->particle_DestroyPlanet = loader->Template("FX_DestroyPlanet");
            res->particle_DestroyEnemy = loader->Template("FX_DestroyEnemy");
        });
        rt.LoadScene(0);
    }
};

TEST_F(EnemyContentTest, EnemyTemplatesCarryTheirKindALabelAndDistinctColours) {
    struct Kind {
        const char* name;
        EnemyType type;
    };
    std::vector<Color> colours;
    for (Kind k : {Kind{"Enemy_Swarm_Vertical", EnemyType::Swarm_Vertical}, Kind{"Enemy_Scatter_Tiny", EnemyType::Scatter_Tiny},
                   Kind{"Enemy_Boss", EnemyType::Boss}}) {
        Enemy* e = loader->TemplateComponent<Enemy>(k.name);
        ASSERT_NE(e, nullptr) << k.name;
        EXPECT_EQ(e->enemyType, k.type) << k.name;
        EXPECT_EQ(e->gameObject()->tag, "Enemy") << k.name;
        EXPECT_NE(e->gameObject()->GetComponent<Collider2D>(), nullptr) << k.name;
        ASSERT_TRUE(e->healthText) << k.name;
        ASSERT_TRUE(e->spriteRenderer) << k.name;
        EXPECT_NE(e->healthText->color, e->spriteRenderer->color) << k.name << ": the number must read on its body";
        // Each body colour is compared with those of all kinds before it, so by the end every pair
        // has been compared.
        for (Color c : colours) EXPECT_NE(c, e->spriteRenderer->color) << k.name;
        colours.push_back(e->spriteRenderer->color);
    }
    for (const char* fx : {"FX_DestroyEnemy", "FX_DestroyEnemyRocket", "FX_DestroyBullet", "FX_DamageBoss", "FX_DamageBossBlackHole",
                           "FX_DestroyRocket", "FX_DestroyBoss", "FX_DestroyBonusMoney", "FX_DestroyBonusMoneyMega",
                           "FX_DestroyPlanet", "FX_ExplosionShip"})
        EXPECT_NE(loader->TemplateComponent<ParticleEffect>(fx), nullptr) << fx;
    // The enemy templates have colliders too, yet are not counted: the search covers objects in
    // the scene only.
    EXPECT_EQ(rt.FindObjectsOfType<Collider2D>().size(), 5u) << "the ground line and four bullet destroyers";
    int destroyers = 0;
    for (Collider2D* c : rt.FindObjectsOfType<Collider2D>()) destroyers += c->CompareTag("BulletDestroyer") ? 1 : 0;
    EXPECT_EQ(destroyers, 4);
}

TEST_F(EnemyContentTest, ARowEnemyFallsFromTheSpawnLineAndLosesTheRunAtTheGroundLine) {
    int defeats = 0;
    Subscription d = LevelController::OnDefeat.Add([&] { ++defeats; });
    Enemy* e = rt.Instantiate(loader->TemplateComponent<Enemy>("Enemy_Swarm_Vertical"), Vec3{1, 18, 0}, Quat::identity());
    // Set before the first frame, which copies it into the current hit points.
    e->Health = 3;
    Ref<GameObject> enemy = e->gameObject();
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(enemy->position().y, 18) << "no movement before Play";
    lc->StartGame();
    // Returns the frames run, with a limit of 1200 or 20 s, so a run that is never lost fails the
    // checks instead of hanging. The fall is 18 + 1.18 = 19.18 units, about 10.1 s or 606 frames.
    const int frames = rt.RunUntil([&] { return defeats > 0; }, 60 * 20);
    EXPECT_EQ(defeats, 1);
    // From 18 down to the ground line's top at -1.7 (less the enemy's radius) at 1.9 units a second.
    EXPECT_NEAR(frames / 60.0, (18 - (-1.7 + 0.52)) / 1.9, 0.1);
    // The enemy's own explosion is also in the catalogue, so a count of 1 shows that reaching the
    // ground does not set it off as a kill would.
    EXPECT_EQ(rt.FindObjectsOfType<ParticleEffect>().size(), 1u) << "the planet's explosion";
}

} // namespace
