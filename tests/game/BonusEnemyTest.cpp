// The enemies manager and the money bonus enemy on the game's real scene:
// when a bonus comes, what it is worth, how it flies, the running count in the
// preferences file on disk, and the lowest enemy the autopilot follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "FieldScene.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/Stage.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"

using namespace nf;

namespace {

// Both helpers leave out objects whose destruction is pending, because a search can still return
// them until they are really removed.
struct BonusEnemy : test::FieldScene {
    std::vector<Enemy_MoneyBonus*> Bonuses() {
        std::vector<Enemy_MoneyBonus*> out;
        for (Enemy_MoneyBonus* b : rt().FindObjectsOfType<Enemy_MoneyBonus>())
            if (!b->gameObject()->destroyPending()) out.push_back(b);
        return out;
    }
    int ObjectsNamed(const std::string& name) {
        int n = 0;
        for (ParticleEffect* p : rt().FindObjectsOfType<ParticleEffect>())
            n += p->gameObject()->name == name + "(Clone)" && !p->gameObject()->destroyPending();
        return n;
    }
};

TEST_F(BonusEnemy, OnlyTheThirdToTheThirteenthWaveMayReleaseOneAndNeverInVideoMode) {
    // Wave numbers start at 0, so 2 is the third wave and 12 the thirteenth. At a chance of 0.3,
    // two hundred raises without a bonus would be next to impossible for a wave that may bring
    // one.
    for (int num : {0, 1, 13, 14, 30})
        for (int k = 0; k < 200; ++k) Stage::OnWaveSentOver.Raise(num);
    EXPECT_TRUE(Bonuses().empty()) << "waves 0, 1 and 13 onward";

    settings().videoMode = true;
    // These are the waves that may bring a bonus, raised 660 times in all. The chance must still
    // be 0.3 afterwards, since only a released bonus lowers it.
    for (int k = 0; k < 60; ++k)
        for (int num = 2; num <= 12; ++num) Stage::OnWaveSentOver.Raise(num);
    EXPECT_TRUE(Bonuses().empty()) << "a recording has no bonus enemies";
    EXPECT_FLOAT_EQ(manager().bonusChance(), 0.3f);

    settings().videoMode = false;
    // Each bonus multiplies the chance by 0.7, so it goes from 0.3 to 0.21 and then to 0.147.
    const float expected[] = {0.3f * 0.7f, 0.3f * 0.7f * 0.7f};
    for (float chance : expected) {
        const std::size_t before = Bonuses().size();
        int num = 2, sent = 0;
        // Stops at the first new bonus. The limit of 1000 waves turns a bonus that never comes
        // into a failure instead of an endless loop.
        while (Bonuses().size() == before && sent < 1000) {
            Stage::OnWaveSentOver.Raise(num);
            // Goes round through waves 2 to 12, so no raise is spent on a wave that cannot bring a
            // bonus.
            num = num == 12 ? 2 : num + 1;
            ++sent;
        }
        ASSERT_EQ(Bonuses().size(), before + 1) << "at most one per wave";
        EXPECT_FLOAT_EQ(manager().bonusChance(), chance);
    }
    EXPECT_NEAR(manager().bonusChance(), 0.15f, 0.005f) << "after two bonuses";

    // Listed at once, before its own first frame announces it again.
    Enemy* last = Bonuses().back()->GetComponent<Enemy>();
    EXPECT_EQ(std::count_if(manager().allEnemies.begin(), manager().allEnemies.end(),
                            [&](const Ref<Enemy>& e) { return e.get() == last; }),
              1);
    // The bonus announces itself in its first frame and is listed a second time. Code that walks
    // allEnemies must therefore expect duplicates.
    session->Frame();
    EXPECT_EQ(std::count_if(manager().allEnemies.begin(), manager().allEnemies.end(),
                            [&](const Ref<Enemy>& e) { return e.get() == last; }),
              2);
}

TEST_F(BonusEnemy, EveryFifthIsAMegaBonusAndTheStageMultipliesTheReward) {
    struct Case {
        int n;
        std::int64_t reward;
        bool mega;
    };
    // An ordinary bonus is worth 5 times its number, and every fifth one five times that again:
    // number 4 gives 20, number 5 gives 5 * 5 * 5 = 125, and number 6 is back to 30.
    const Case cases[] = {{1, 5, false},    {2, 10, false},   {4, 20, false}, {5, 125, true},
                          {6, 30, false},   {10, 250, true},  {15, 375, true}, {16, 80, false}};
    for (int stage : {1, 2, 3}) {
        // Set before the bonus is made, because the reward is worked out then.
        Loading::instance()->currentStage = stage;
        const std::int64_t m = settings().GetMultiplierLevel_CurrentStage();
        // The multipliers are pinned here, so the products below rest on known numbers. In stage 3
        // the fifth bonus is worth 125 * 10000 = 1,250,000.
        ASSERT_EQ(m, stage == 1 ? 1 : stage == 2 ? 100 : 10000);
        for (const Case& c : cases) {
            Enemy_MoneyBonus* b = Bonus(c.n)->GetComponent<Enemy_MoneyBonus>();
            EXPECT_EQ(b->moneyAmount, c.reward * m) << "n = " << c.n << ", stage " << stage;
            EXPECT_EQ(b->isMegaBonus, c.mega) << "n = " << c.n;
        }
    }
}

TEST_F(BonusEnemy, ShotDownItPaysItsRewardWithItsOwnEffectAndSound) {
    struct Case {
        int n;
        std::uint64_t paid;
        const char* effect;
        const char* sound;
    };
    const Case cases[] = {{1, 5, "FX_DestroyBonusMoney", "sound_MoneyBonus"},
                          {5, 125, "FX_DestroyBonusMoneyMega", "sound_MoneyBonusMega"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Enemy* e = Bonus(c.n);
        session->Frame();
        // Only the sounds of the kill may be counted below, not those of the bonus's arrival.
        audio().ClearPlayed();
        const std::uint64_t before = Money::instance()->GetMoneyLevel();
        const double hp = e->currentHealth;
        // The blow equals the remaining hit points, so it kills with nothing left over, and
        // TakeDamage returns the full amount.
        EXPECT_EQ(e->TakeDamage(hp, e->gameObject()->position(), e->gameObject()->position(), BulletType::basic), hp);
        // A difference is compared, since the money of the first case is still there in the
        // second.
        EXPECT_EQ(Money::instance()->GetMoneyLevel() - before, c.paid) << "money of the run (incremental mode)";
        EXPECT_EQ(ObjectsNamed(c.effect), 1);
        EXPECT_EQ(PlayedCount(c.sound), 1);
        EXPECT_EQ(PlayedCount(SoundManager::instance()->sound_Coins), 1);
        session->Frame();
    }
    // Counted again after the mega bonus: its death must not have left an ordinary effect too.
    EXPECT_EQ(ObjectsNamed("FX_DestroyBonusMoney"), 1) << "each kind once";
}

TEST_F(BonusEnemy, HitPointsFollowTheSavedPowerLevelWithinTheirBounds) {
    for (int power : {0, 7}) {
        for (int stage : {1, 2}) {
            // Power and stage must both be set before Bonus is called, because the hit points are
            // drawn while it is being made.
            UpgradesSaveFiles::instance()->level_Upgrade_Power = power;
            Loading::instance()->currentStage = stage;
            const std::int64_t m = settings().GetMultiplierLevel_CurrentStage();
            // The two start at opposite extremes, so the first draw replaces both.
            std::int64_t lo = INT64_MAX, hi = 0;
            for (int k = 0; k < 200; ++k) {
                Enemy* e = Bonus(1);
                const std::int64_t hp = e->GetComponent<Enemy_MoneyBonus>()->hp;
                lo = std::min(lo, hp);
                hi = std::max(hi, hp);
                EXPECT_EQ(e->currentHealth, static_cast<double>(hp));
                EXPECT_EQ(e->Health, static_cast<double>(hp));
                // Each bonus is marked for removal after its draw, and the frame after the loop
                // clears them away before the next setting.
                rt().Destroy(e->gameObject());
            }
            // With power 7 the draws run from 41 to 44, and in stage 2 from 4100 to 4400. Both
            // ends must turn up among the 200 draws, so a range that is too narrow fails as well
            // as one that is too wide.
            EXPECT_EQ(lo, (5 * power + 6) * m) << "power " << power << ", stage " << stage;
            EXPECT_EQ(hi, (5 * power + 9) * m) << "power " << power << ", stage " << stage;
            session->Frame();
        }
    }
    // Back to the first stage and no upgrades, which gives 6 to 9 hit points.
    Loading::instance()->currentStage = 1;
    UpgradesSaveFiles::instance()->level_Upgrade_Power = 0;
    Enemy* shown = Bonus(1);
    EXPECT_EQ(shown->healthText->text, std::to_string(static_cast<int>(shown->currentHealth))) << "the label shows them";
}

TEST_F(BonusEnemy, ItEntersOneOfFourWaysWithTheirOdds) {
    struct Way {
        Vec3 start;
        float xSign, ySign;
        double odds;
    };
    // The bonus starts beyond one side and flies towards the other, climbing from y 2 or sinking
    // from y 10. The odds add up to 1: 8, 12, 9 and 3 parts of 32.
    const std::array<Way, 4> ways = {{{{8.5f, 2, 0}, -1, 1, 1.0 / 4},
                                      {{8.5f, 10, 0}, -1, -1, 3.0 / 8},
                                      {{-8.5f, 2, 0}, 1, 1, 9.0 / 32},
                                      {{-8.5f, 10, 0}, 1, -1, 3.0 / 32}}};
    std::array<int, 4> seen{};
    const int draws = 4000;
    for (int k = 0; k < draws; ++k) {
        Enemy* e = Bonus(1);
        auto* b = e->GetComponent<Enemy_MoneyBonus>();
        // Text left over from before must be cleared by the call itself and not merely happen to
        // be empty.
        b->textAmount->text = "stale";
        b->InitializeRewardAndSpawnPos(1);
        EXPECT_EQ(b->textAmount->text, "");
        const Vec3 at = e->gameObject()->position();
        // Starts are compared exactly, so the four points have no random spread. Only the sideways
        // speed varies, from 2 to 3.5.
        auto way = std::find_if(ways.begin(), ways.end(), [&](const Way& w) { return w.start == at; });
        ASSERT_NE(way, ways.end()) << "started at " << at.x << ", " << at.y;
        EXPECT_EQ(std::copysign(1.0f, b->xSpeed), way->xSign);
        EXPECT_EQ(std::copysign(1.0f, b->ySpeed), way->ySign);
        EXPECT_GE(std::abs(b->xSpeed), 2.0f);
        EXPECT_LE(std::abs(b->xSpeed), 3.5f);
        EXPECT_EQ(std::abs(b->ySpeed), 1.5f);
        ++seen[static_cast<std::size_t>(way - ways.begin())];
        rt().Destroy(e->gameObject());
        // Destroyed objects go away with a frame. One every 500 draws keeps them from piling up
        // without slowing the test with 4000 frames.
        if (k % 500 == 0) session->Frame();
    }
    // With 4000 draws a share of 3/8 has a standard deviation of about 0.0077, so the tolerance of
    // 0.025 is a little over three of them.
    for (std::size_t i = 0; i < ways.size(); ++i)
        EXPECT_NEAR(seen[i] / double(draws), ways[i].odds, 0.025) << "way " << i;
}

TEST_F(BonusEnemy, ItCrossesTheFieldOnlyDuringARunNeverLosesItAndIsGoneOnceItFlewOff) {
    int defeats = 0;
    // The subscription is held for the whole test, as its handler writes to the local count.
    Subscription d = LevelController::OnDefeat.Add([&] { ++defeats; });
    // The lowest way across: the slowest bonus entering high on the right and flying down.
    Enemy* e = Bonus(1);
    auto* b = e->GetComponent<Enemy_MoneyBonus>();
    // Empties when the bonus is removed. The plain pointers e and b must not be used after that.
    Ref<GameObject> object = e->gameObject();
    object->SetPosition({8.5f, 10, 0});
    b->xSpeed = -2;
    b->ySpeed = -1.5f;
    RunSeconds(1);
    EXPECT_EQ(object->position(), (Vec3{8.5f, 10, 0})) << "still until the run starts";

    run().gameStarted = true; // the run without its waves: only the bonus on the field
    RunSeconds(1);
    // One second at -2 and -1.5 leads from (8.5, 10) to (6.5, 8.5). The tolerance covers an extra
    // frame, which moves it 2 / 60 = 0.033 sideways.
    EXPECT_NEAR(object->position().x, 6.5f, 0.05f);
    EXPECT_NEAR(object->position().y, 8.5f, 0.05f);
    float lowestInView = 100;
    for (int f = 0; f < 60 * 10 && object; ++f) {
        session->Frame();
        // The object is tested again because the frame just run may have removed it. At these
        // speeds it leaves the view at x -4.8 after 6.65 seconds, at a height of about 10 - 9.98 =
        // 0.02, the lowest a bonus gets in view.
        if (object && std::abs(object->position().x) < 4.8f) lowestInView = std::min(lowestInView, object->position().y);
    }
    EXPECT_FALSE(object) << "removed once it had crossed the field";
    EXPECT_EQ(defeats, 0);
    EXPECT_TRUE(run().gameStarted);
    EXPECT_GT(lowestInView - 0.45f, shipPosition().y + 0.42f) << "it passes above the ship's row";
    // The search also drops the entries of removed enemies, so it has to run before the list is
    // checked.
    manager().GetEnemyWithLowestYPosition();
    EXPECT_TRUE(std::none_of(manager().allEnemies.begin(), manager().allEnemies.end(),
                             [](const Ref<Enemy>& r) { return !r; }))
        << "its entries are dropped";

    // Even placed on the ground line it is no threat; a row enemy there is.
    Enemy* onTheLine = Bonus(1);
    onTheLine->GetComponent<Enemy_MoneyBonus>()->xSpeed = 0;
    onTheLine->GetComponent<Enemy_MoneyBonus>()->ySpeed = 0;
    onTheLine->gameObject()->SetPosition({2, -1.9f, 0});
    session->RunFrames(3);
    EXPECT_EQ(defeats, 0);
    // A row enemy at the same point does lose the run. This shows that the point is on the line,
    // and that the bonus was spared for what it is and not for where it stood.
    Clone(theme().enemies.at(EnemyType::Swarm_Vertical), {2, -1.9f, 0}, 10);
    session->RunFrames(3);
    EXPECT_EQ(defeats, 1);
}

TEST_F(BonusEnemy, TheRunningCountLivesInThePreferencesFile) {
    EXPECT_EQ(PrefsOnDisk().value("levelBonusMoneyEnemy", -1), 1) << "written on the first launch";
    // Far more damage than any bonus here can take, with a frame before it to let the bonus start
    // and one after it to remove it.
    auto shootDown = [&] {
        Enemy* e = manager().InstanciateNewBonusEnemy(4);
        session->Frame();
        e->TakeDamage(1e9, {}, {}, BulletType::basic);
        session->Frame();
        return e;
    };
    shootDown();
    shootDown();
    // The count starts at 1 and holds the number of the next bonus, so two bonuses bring it to 3.
    EXPECT_EQ(manager().bonusCount(), 3);
    EXPECT_EQ(PrefsOnDisk().value("levelBonusMoneyEnemy", -1), 3);

    run().TriggerDefeat();
    RunSeconds(0.5f);
    EXPECT_EQ(PrefsOnDisk().value("levelBonusMoneyEnemy", -1), 3) << "a defeat keeps the count";
    Launch();
    EXPECT_EQ(manager().bonusCount(), 3) << "and the next launch reads it";
    Enemy* third = manager().InstanciateNewBonusEnemy(4);
    // The restored count decides the reward: the third bonus is worth 5 * 3 = 15 in the first
    // stage.
    EXPECT_EQ(third->GetComponent<Enemy_MoneyBonus>()->moneyAmount, 15);

    run().TriggerVictory();
    // No frame has run since the victory, so the reset and its writing to disk happen within
    // TriggerVictory.
    EXPECT_EQ(manager().bonusCount(), 1);
    EXPECT_EQ(PrefsOnDisk().value("levelBonusMoneyEnemy", -1), 1) << "a won stage starts the count again";

    // A count never stored is not created by a victory.
    Prefs::DeleteKey("levelBonusMoneyEnemy");
    run().TriggerVictory();
    EXPECT_FALSE(PrefsOnDisk().contains("levelBonusMoneyEnemy"));
}

TEST_F(BonusEnemy, TheLowestEnemySkipsBonusAndDeadEnemies) {
    Enemy* high = Clone(theme().enemies.at(EnemyType::Swarm_Vertical), {-2, 8, 0}, 10);
    Enemy* low = Clone(theme().enemies.at(EnemyType::Swarm_Vertical), {1, 5, 0}, 10);
    Enemy* middle = Clone(theme().enemies.at(EnemyType::Scatter_Tiny), {3, 6, 0}, 10);
    Enemy* bonus = Bonus(1);
    // The bonus is the lowest of the four at y 1, yet the search must pass over it and return the
    // enemy at y 5.
    bonus->gameObject()->SetPosition({0, 1, 0});
    session->Frame();
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), low->gameObject());

    // The enemy is dead but not yet removed, as no frame has run. The search must skip it by its
    // state and not wait for it to vanish.
    low->TakeDamage(10, {}, {}, BulletType::basic);
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), middle->gameObject()) << "dying this frame";
    session->Frame();
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), middle->gameObject());

    // A tie keeps the first in the list.
    Enemy* twin = Clone(theme().enemies.at(EnemyType::Swarm_Vertical), {-3, 6, 0}, 10);
    session->Frame();
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), middle->gameObject());

    for (Enemy* e : {high, middle, twin}) e->TakeDamage(10, {}, {}, BulletType::basic);
    session->Frame();
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), nullptr) << "only a bonus enemy is left";
    // An empty list gives null as well, the same answer as a list with nothing to follow.
    manager().allEnemies.clear();
    EXPECT_EQ(manager().GetEnemyWithLowestYPosition(), nullptr);
}

TEST_F(BonusEnemy, TheAutopilotFollowsTheLowestEnemyAndHoldsStillWhenOnlyBonusEnemiesAreLeft) {
    Launch([this] { player().autoPilot = true; });
    run().gameStarted = true;
    // With a billion hit points it outlives the ship's fire while the ship moves under it.
    Enemy* target = Clone(theme().enemies.at(EnemyType::Swarm_Vertical), {3, 11, 0}, 1e9);
    RunSeconds(3);
    EXPECT_NEAR(player().gameObject()->position().x, 3, 0.1f) << "under the lowest enemy";

    Enemy* bonus = Bonus(1);
    // Placed on the other side of the field, so a ship that followed it would have to move
    // visibly.
    bonus->gameObject()->SetPosition({-3, 4, 0});
    target->TakeDamage(1e9, {}, {}, BulletType::basic);
    // Gives the manager time to let go of the dead target and the ship time to come to rest before
    // its position is noted.
    RunSeconds(0.4f);
    EXPECT_EQ(manager().lowestEnemy.get(), nullptr);
    const float x = player().gameObject()->position().x;
    RunSeconds(1);
    // Exact equality is meant: with no target the ship must not drift at all.
    EXPECT_EQ(player().gameObject()->position().x, x) << "a bonus enemy is not followed";
}

TEST_F(BonusEnemy, TheFreezeKeyWorksOnlyInDevelopmentRuns) {
    ScriptedInput script;
    DeviceSystem::Get().script = &script;
    run().gameStarted = true;
    // The press is set for the coming frame by its number, counted from the frames already run.
    script.KeyDown(static_cast<int>(rt().time.frameCount) + 1, SDLK_t);
    session->RunFrames(2);
    EXPECT_TRUE(run().gameStarted) << "a player's stray key does nothing";

    Log::SetForced(true);
    script.KeyDown(static_cast<int>(rt().time.frameCount) + 1, SDLK_t);
    session->RunFrames(2);
    Log::SetForced(false);
    // The script is local to this test, so the global pointer to it must be cleared before the
    // test ends.
    DeviceSystem::Get().script = nullptr;
    EXPECT_FALSE(run().gameStarted) << "--log: T freezes play";
}

} // namespace
