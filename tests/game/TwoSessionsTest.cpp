// Two launches of the real game in one process: each session's runtime keeps
// its own run controller, progress keeper, money, events and analytics, and the
// one left plays on when the other is gone.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/economy/Money.h"

using namespace nf;

namespace {

struct Launch {
    std::shared_ptr<MemoryAnalytics> analytics = std::make_shared<MemoryAnalytics>();
    std::unique_ptr<GameSession> session;
    LevelController* run = nullptr;
    Loading* progress = nullptr;
    Money* money = nullptr;

    explicit Launch(const std::filesystem::path& data) {
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data; // one folder: two launches of one player
        c.analytics = analytics;
        session = std::make_unique<GameSession>(c);
        session->RunFrames(2);
        run = LevelController::instance();
        progress = Loading::instance();
        money = Money::instance();
    }
    // Code that calls into a session between its frames makes its runtime current first.
    void Play() {
        session->runtime().MakeCurrent();
        session->runtime().FindObjectOfType<PanelMenu>()->Play();
        session->Frame();
    }
};

TEST(TwoSessions, EachPlaysItsOwnRunAndTheOneLeftPlaysOn) {
    test::TempDir data;
    auto a = std::make_unique<Launch>(data.path());
    Launch b(data.path());
    ASSERT_TRUE(a->run && a->progress && a->money && b.run && b.progress && b.money);
    EXPECT_NE(a->progress, b.progress) << "each launch has its own progress keeper, which outlives its scene loads";
    EXPECT_NE(a->run, b.run);

    int victoriesInB = 0;
    Subscription inB = LevelController::OnVictory.Add([&] { ++victoriesInB; }); // b is current

    a->Play();
    EXPECT_EQ(LevelController::instance(), a->run);
    EXPECT_TRUE(a->run->gameStarted);
    EXPECT_FALSE(b.run->gameStarted);
    Money::instance()->AddMoneyDuringGame(1234);
    EXPECT_EQ(a->money->GetMoneyLevel(), 1234u);
    EXPECT_EQ(b.money->GetMoneyLevel(), 0u);
    a->run->TriggerVictory();
    a->session->RunFrames(10);
    EXPECT_EQ(victoriesInB, 0) << "a's victory is raised in a only";
    ASSERT_EQ(a->analytics->events.size(), 2u);
    EXPECT_EQ(a->analytics->events[1].status, ProgressionStatus::Complete);
    EXPECT_TRUE(b.analytics->events.empty());

    a.reset();
    b.session->RunFrames(2);
    EXPECT_EQ(LevelController::instance(), b.run);
    b.Play();
    EXPECT_TRUE(b.run->gameStarted);
    b.run->TriggerVictory();
    EXPECT_EQ(victoriesInB, 1);
    ASSERT_EQ(b.analytics->events.size(), 2u);
    EXPECT_EQ(b.analytics->events[0].name, "1.1");
}

} // namespace
