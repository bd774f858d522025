// Coins on the game's real scene: they fall, the ship collects them in every
// mode of pay (the bank on disk or the money of the run), they expire, and the
// boss's coin is worth nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "FieldScene.h"
#include "game/data/SaveRecords.h"
#include "game/economy/Coin.h"
#include "game/economy/Money.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Physics2D.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;

namespace {

// The callback set in SetUp fills collectedAt with the position passed to each collection event,
// so tests can check both how many pick-ups there were and where. onCollect is declared after
// collectedAt and is therefore destroyed first, while the vector its callback writes to still
// exists.
struct CoinTest : test::FieldScene {
    std::vector<Vec3> collectedAt;
    Subscription onCollect;

    void SetUp() override {
        FieldScene::SetUp();
        settings().coinsAreCollected = true;
        onCollect = Ship::OnCollectingCoin.Add([this](Vec3 at) { collectedAt.push_back(at); });
    }
    // Leaves out coins already marked for destruction, which the runtime can still find, so a
    // collected coin does not count as one on the field.
    std::vector<Coin*> Coins() {
        std::vector<Coin*> out;
        for (Coin* c : rt().FindObjectsOfType<Coin>())
            if (!c->gameObject()->destroyPending()) out.push_back(c);
        return out;
    }
    // Reads the file instead of asking Money, so comparing the two shows whether a payment was
    // really saved. A failed decode is reported without stopping the test, and the value returned
    // then means nothing.
    std::uint64_t BankOnDisk() {
        std::ifstream in(data / "money_data.dat", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        MoneyDataInFile r;
        EXPECT_TRUE(nrbf::Decode(bytes, r).ok);
        return r.moneyGeneral;
    }
    // A row enemy shot down straight above the ship.
    void KillAboveTheShip(double health) {
        // The damage equals the health, so one hit kills. The frame in between is needed because
        // an enemy takes its coin template on its first frame. Health also sets the reward: the
        // tests pass 40 and expect a coin of 40.
        Enemy* e = Clone(theme().enemies.at(EnemyType::Swarm_Vertical), shipPosition() + Vec3{0, 4, 0}, health);
        session->Frame();
        e->TakeDamage(health, {}, {}, BulletType::basic);
    }
};

TEST_F(CoinTest, ACoinFallsAtItsSpeedOutsideARunTooAndIsGoneTwentySecondsAfterItWasSet) {
    Coin* prefab = InGameResources::Instance()->coinPrefab.get();
    ASSERT_NE(prefab, nullptr) << "the content's coin";
    EXPECT_TRUE(prefab->gameObject()->tag == "Coin");
    Coin* coin = rt().Instantiate(prefab, Vec3{3, 12, 0}, Quat::identity()); // beside the ship, not above it
    coin->SetCoin(7);
    // The Ref turns false once the coin is destroyed, where the raw pointer would dangle.
    Ref<Coin> ref = coin;
    ASSERT_FALSE(run().gameStarted);
    RunSeconds(1);
    EXPECT_NEAR(ref->gameObject()->position().y, 12 - prefab->speedCoin, 0.05f);
    EXPECT_EQ(ref->gameObject()->position().x, 3);
    // 1 + 18.9 puts the coin at 19.9 s, and the next 0.2 s takes it to 20.1 s, one check on each
    // side of the limit.
    RunSeconds(18.9f);
    EXPECT_TRUE(ref) << "still there just before 20 s";
    RunSeconds(0.2f);
    EXPECT_FALSE(ref) << "gone after 20 s";
    EXPECT_TRUE(collectedAt.empty()) << "it fell past the ship";
    EXPECT_EQ(Money::instance()->GetMoneyLevel(), 0u);
}

TEST_F(CoinTest, TheShipCollectsTheCoinsOfAShotDownEnemyInEveryMode) {
    struct Case {
        const char* mode;
        bool survivor, incremental, video;
        std::uint64_t toBank, toRun; // per enemy worth 40
        std::size_t coins;
    };
    // With survivor and incremental both on, the enemy drops two coins of 40, so 80 goes to the
    // bank. Each other case drops one coin.
    const Case cases[] = {
        {"incremental", false, true, false, 0, 40, 1},
        {"survivor", true, false, false, 40, 0, 1},
        {"survivor and incremental", true, true, false, 80, 0, 2},
        {"neither", false, false, false, 0, 40, 1},
        {"video", false, true, true, 0, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        settings().survivorMode = c.survivor;
        settings().incrementalMode = c.incremental;
        settings().videoMode = c.video;
        collectedAt.clear();
        haptics().Clear();
        audio().ClearPlayed();
        // The cases share one session and its totals carry over, so each case measures the
        // difference from these starting values.
        const std::uint64_t bank = Money::instance()->HowMuchMoneyDoIHave();
        const std::uint64_t level = Money::instance()->GetMoneyLevel();

        KillAboveTheShip(40);
        std::vector<Coin*> coins = Coins();
        ASSERT_EQ(coins.size(), c.coins);
        EXPECT_EQ(coins[0]->coinAmount, 40u);
        EXPECT_EQ(Money::instance()->GetMoneyLevel(), level) << "nothing is paid before the pick-up";
        // Long enough for a coin to fall the four units down to the ship.
        RunSeconds(1.5f);

        EXPECT_TRUE(Coins().empty()) << "collected";
        ASSERT_EQ(collectedAt.size(), c.coins);
        EXPECT_NEAR(collectedAt[0].x, shipPosition().x, 0.01f);
        EXPECT_NEAR(collectedAt[0].y, shipPosition().y, 0.8f) << "where the ship met it";
        EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave() - bank, c.toBank);
        EXPECT_EQ(Money::instance()->GetMoneyLevel() - level, c.toRun);
        EXPECT_EQ(BankOnDisk(), Money::instance()->HowMuchMoneyDoIHave()) << "the bank is saved at once";
        EXPECT_EQ(PlayedCount(SoundManager::instance()->sound_moneyCollectInGame), static_cast<int>(c.coins));
        EXPECT_EQ(std::count(haptics().Pulses().begin(), haptics().Pulses().end(), HapticPulse::Medium),
                  static_cast<long>(c.coins));
    }
}

TEST_F(CoinTest, TheBossCoinIsWorthNothingButFallsAndIsCollected) {
    Enemy* boss = Clone(theme().enemies.at(EnemyType::Boss), shipPosition() + Vec3{0, 4, 0}, 500);
    session->Frame();
    const std::uint64_t level = Money::instance()->GetMoneyLevel();
    boss->TakeDamage(500, {}, {}, BulletType::basic);
    std::vector<Coin*> coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->coinAmount, 0u);
    RunSeconds(1.5f);
    EXPECT_TRUE(Coins().empty());
    // The pick-up event fires for a coin of 0 as well.
    EXPECT_EQ(collectedAt.size(), 1u);
    EXPECT_EQ(Money::instance()->GetMoneyLevel(), level);
}

TEST_F(CoinTest, WithoutACoinTemplateTheRewardIsPaidAtOnce) {
    // Has to come before the enemy is made, or the enemy would already hold a copy of the
    // template.
    InGameResources::Instance()->coinPrefab = nullptr;
    // Enemies copy the template on their first frame.
    const std::uint64_t level = Money::instance()->GetMoneyLevel();
    KillAboveTheShip(25);
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(Money::instance()->GetMoneyLevel() - level, 25u);
}

TEST_F(CoinTest, ACoinTouchedTwiceInAFramePaysOnce) {
    Coin* coin = rt().Instantiate(InGameResources::Instance()->coinPrefab.get(), shipPosition() + Vec3{0, 3, 0},
                                  Quat::identity());
    coin->SetCoin(9);
    Collider2D* collider = coin->GetComponent<Collider2D>();
    Ship* ship = player().currentShip.get();
    // Both contacts are delivered by hand with no frame between them, so the coin has not been
    // removed when the second arrives. Paying twice would give 18 instead of 9.
    ship->OnTriggerEnter2D(*collider);
    ship->OnTriggerEnter2D(*collider);
    EXPECT_EQ(Money::instance()->GetMoneyLevel(), 9u);
    EXPECT_EQ(collectedAt.size(), 1u);
}

} // namespace
