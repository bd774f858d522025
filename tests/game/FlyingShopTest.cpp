// The flying shop on the game's own scene: when shops come (waves in survivor
// mode, or time while playing), the ship touching one pauses the run under the
// shop, purchases reach the player at once, closing gives back the default time
// scale, and missed shops are cleared away.
#include "ShopSupport.h"

#include "game/core/AutoPlayer.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/core/Stage.h"
#include "game/economy/FlyingShop.h"
#include "game/economy/Money.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"

using namespace nf;

namespace {

struct FlyingShopTest : test::ShopScene {
    FlyingShopSpawner& spawner() { return *rt().FindObjectOfType<FlyingShopSpawner>(); }
    InGameSettings& settings() { return *InGameSettings::Instance(); }
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    int Shops() { return static_cast<int>(rt().FindObjectsOfType<FlyingShop>().size()); }
    void Play() { Tap(Find("/Canvas/Menu/PlayButton")); }
    // A shop dropped just above the ship, as if it had fallen there.
    Ref<FlyingShop> DropOnTheShip() {
        FlyingShop* shop = spawner().SpawnOneFlyingShop();
        shop->transform()->SetPosition(player().currentShip->transform()->position() + Vec3{0, 0.8f, 0});
        return shop;
    }
    // Frames until the shop opens (at most two seconds).
    bool RunUntilTheShopOpens() {
        for (int f = 0; f < 120 && !overlay().IsOpen(); ++f) session->Frame();
        return overlay().IsOpen();
    }
};

TEST_F(FlyingShopTest, InSurvivorModeShopsComeWithEveryFourthWaveButTheFirst) {
    Launch();
    ASSERT_EQ(spawner().waveInterval, 4);
    ASSERT_FALSE(spawner().isTimeIntervalBased) << "the scene's shops come with waves only";
    auto wavesWithAShop = [&] {
        std::vector<int> waves;
        for (int i = 0; i < 10; ++i) {
            const int before = Shops();
            Stage::OnSpawningWave.Raise(i, 10);
            if (Shops() > before) waves.push_back(i);
        }
        for (FlyingShop* s : rt().FindObjectsOfType<FlyingShop>()) rt().Destroy(s->gameObject());
        session->Frame();
        return waves;
    };
    EXPECT_TRUE(wavesWithAShop().empty()) << "outside survivor mode the shop is in the menu";
    settings().survivorMode = true;
    EXPECT_EQ(wavesWithAShop(), std::vector<int>({4, 8})) << "the fifth and the ninth wave";
    spawner().waveInterval = 0;
    EXPECT_TRUE(wavesWithAShop().empty()) << "an interval of 0 brings none";
}

TEST_F(FlyingShopTest, TimedShopsCountOnlyWhileThePlayerPlays) {
    Launch();
    spawner().isTimeIntervalBased = true;
    spawner().timeInterval = 1;
    session->RunFrames(90);
    EXPECT_EQ(Shops(), 0) << "the menu: the player is stopped";
    Play();
    session->RunFrames(58);
    EXPECT_EQ(Shops(), 0);
    session->RunFrames(4);
    EXPECT_EQ(Shops(), 1) << "one second of play, survivor mode or not";
    EXPECT_LT(spawner().currentTimeInterval, 0.1f) << "counting again from 0";
    FlyingShop* shop = rt().FindObjectsOfType<FlyingShop>().front();
    EXPECT_EQ(shop->fallSpeed(), spawner().speed);
    const float y = shop->transform()->position().y;
    session->RunFrames(60);
    EXPECT_NEAR(shop->transform()->position().y, y - spawner().speed, 0.05f) << "one second of falling";
}

TEST_F(FlyingShopTest, TouchingAShopPausesTheRunUnderTheShopAndClosingResumesIt) {
    Launch({1, 0, true, 10});
    settings().survivorMode = true;
    settings().defaultTimeScale = 1.5f;
    rt().time.timeScale = 1.5f;
    Play();
    ASSERT_TRUE(LevelController::instance()->gameStarted);
    const int redraws = panel().redraws;
    Ref<FlyingShop> shop = DropOnTheShip();
    ASSERT_TRUE(RunUntilTheShopOpens());
    EXPECT_EQ(rt().time.timeScale, 0);
    EXPECT_GT(panel().redraws, redraws) << "drawn afresh as it opens";
    session->Frame();
    EXPECT_FALSE(shop) << "the shop that was touched is gone";
    const double frozen = rt().time.time;
    session->RunFrames(30);
    EXPECT_EQ(rt().time.time, frozen) << "the game stands still";

    // A purchase made here reaches the ship at once.
    TapBuy(UpgradeType::basicShotInterval);
    EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 0u);
    EXPECT_FLOAT_EQ(player().basicShotInterval, 0.12f * 0.94f);
    Close();
    EXPECT_FALSE(overlay().IsOpen());
    EXPECT_EQ(rt().time.timeScale, 1.5f) << "the default time scale, not 1";
    EXPECT_TRUE(LevelController::instance()->gameStarted);
    session->Frame();
    EXPECT_GT(rt().time.time, frozen);

    // The next shop opens it again, and it stays open until closed.
    DropOnTheShip();
    ASSERT_TRUE(RunUntilTheShopOpens());
    EXPECT_EQ(rt().time.timeScale, 0);
    session->RunFrames(30);
    EXPECT_TRUE(overlay().IsOpen());
    Close();
    EXPECT_EQ(rt().time.timeScale, 1.5f);
}

TEST_F(FlyingShopTest, AShopTheShipMissesIsClearedOnceBelowTheView) {
    Launch();
    FlyingShop* shop = spawner().SpawnOneFlyingShop();
    shop->transform()->SetPosition({4, -2.5f, 0}); // beside the ship's row, not on it
    Ref<FlyingShop> missed = shop;
    session->RunFrames(30);
    EXPECT_TRUE(missed) << "still in sight";
    session->RunFrames(60);
    EXPECT_FALSE(missed);
    EXPECT_FALSE(overlay().IsOpen());
}

TEST_F(FlyingShopTest, ASurvivorRunDropsAShopWithTheFifthWave) {
    Launch();
    settings().survivorMode = true;
    int shopsAtFifthWave = -1;
    Subscription watch = Stage::OnSpawningWave.Add([&](int index, int) {
        if (index == 4) shopsAtFifthWave = Shops();
    });
    AutoPlayer scripted(*session, true, true); // plays the run as --autoplay does
    for (int f = 0; f < 60 * 120 && shopsAtFifthWave < 0; ++f) {
        scripted.BeforeFrame();
        session->Frame();
    }
    EXPECT_EQ(shopsAtFifthWave, 1);
    EXPECT_TRUE(LevelController::instance()->gameStarted) << "the first run is still on";
    watch.Reset();
}

} // namespace
