// The money labels on the real scene: each follows the money events it cares
// about, and the coin pictures (of the kills and of the reward) land on the
// in-run counter's coin.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/data/SaveRecords.h"
#include "game/economy/CoinUIAnimation.h"
#include "game/economy/FlyingCoinsUI.h"
#include "game/economy/Money.h"
#include "game/economy/MoneyDisplays.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// These tests run the whole game session headless and check that money changes reach the labels
// and coin pictures of the real scene. The fixture writes a progress save, starts a session on a
// temporary folder and finds scene objects by path. Labels are checked right after a call on
// Money, because its events update the text within that call. Coin flights need real frames, so
// those tests step the session and sample positions. Extra labels must be made after the launch
// and before the first frame that should fill them.
constexpr const char* kCounter = "/Canvas/LevelPanel/MoneyLevel/Counts/Amount";
constexpr const char* kDigits = "/Canvas/LevelPanel/MoneyLevel/Counts/Digits";
constexpr const char* kCounterCoin = "/Canvas/LevelPanel/MoneyLevel/Coin";

// The record takes the stage before the world, the reverse of this function's parameters.
void WriteProgressSave(const fs::path& file, int world, int stage) {
    std::vector<uint8_t> bytes = nrbf::Encode(PlayerData{stage, world});
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a session reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

struct MoneyDisplayTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    // No frame is run here, so a test can add its own labels first and see what the first frame
    // does to them.
    void Launch(int stage = 1) {
        WriteProgressSave(data / "save_02.dat", 1, stage);
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        // The device system keeps a pointer to the fixture's script, which TearDown has to take
        // away again before the fixture dies.
        DeviceSystem::Get().script = &script;
    }
    void TearDown() override {
        // A test may get here without a session, and the stage loop calls this itself before its
        // first launch.
        if (!session) return;
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    // Splits at the second slash: "/Canvas/LevelPanel/MoneyLevel/Coin" looks up the root "Canvas",
    // then "LevelPanel/MoneyLevel/Coin" below it. The path therefore needs at least one part under
    // the root.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root ? root->Find(path.substr(slash + 1)) : nullptr;
    }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<UIText>()->text; }
    // A label of each kind, made beside the scene's own ones.
    template <class Display> UIText* Label(Ref<UIText> Display::*field) {
        // The pointer to member says which text slot of the display receives the new label, so one
        // helper serves every display type used here.
        GameObject* o = rt().CreateObject("Label");
        UIText* t = o->AddComponent<UIText>();
        // A marker no display would write, which tells an untouched label from one that was set to
        // "0".
        t->text = "before";
        (o->AddComponent<Display>()->*field) = t;
        return t;
    }
};

TEST_F(MoneyDisplayTest, TheBankLabelsFollowGrowthAndOnlyPanelMoneyFollowsPurchases) {
    Launch();
    UIText* panel = Label(&PanelMoney::moneyGeneralText);
    UIText* total = Label(&TotalGems::text);
    session->RunFrames(2);
    EXPECT_EQ(panel->text, "0") << "the bank from the money file on the first frame";
    EXPECT_EQ(total->text, "before") << "nothing until the bank grows";

    // The two labels format the same 1250 differently: shortened to "1.25 K" on the panel, plain
    // digits in the total.
    Money::instance()->AddMoneyToGeneral(1250);
    EXPECT_EQ(panel->text, "1.25 K");
    EXPECT_EQ(total->text, "1250");
    // 1250 - 300 leaves 950, which is below a thousand and so is shown without a suffix.
    ASSERT_TRUE(Money::instance()->BuyStuff(300));
    EXPECT_EQ(panel->text, "950");
    EXPECT_EQ(total->text, "1250") << "purchases do not reach it";
    EXPECT_FALSE(Money::instance()->BuyStuff(5000));
    EXPECT_EQ(panel->text, "950") << "a refused purchase changes nothing";
}

TEST_F(MoneyDisplayTest, ABankFromAnEarlierLaunchIsShownAtOnce) {
    // The bank file has to be written before the launch, which reads it; Launch itself writes only
    // the progress save.
    std::vector<uint8_t> bytes = nrbf::Encode(MoneyDataInFile{2500000});
    std::ofstream(data / "money_data.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Launch();
    UIText* panel = Label(&PanelMoney::moneyGeneralText);
    session->RunFrames(1);
    EXPECT_EQ(panel->text, "2.5 M");
}

TEST_F(MoneyDisplayTest, TheInRunCounterStartsAtZeroWhicheverFirstFrameRunsFirst) {
    // The scene's counter, and one made after Money (so its first frame runs after Money's).
    Launch();
    UIText* late = Label(&InGameMoneyUI::inGameMoneyText);
    session->RunFrames(1);
    EXPECT_EQ(Text(kCounter), "0");
    EXPECT_EQ(late->text, "0");

    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    Money::instance()->AddMoneyDuringGame(12340);
    EXPECT_EQ(Text(kCounter), "12.34 K");
    // The event carries the running total, not the amount added: 12340 + 1000 shows as "13.34 K".
    Money::instance()->AddMoneyDuringGame(1000);
    EXPECT_EQ(late->text, "13.34 K");
}

TEST_F(MoneyDisplayTest, TheFullDigitsCountShowsFromStageSeven) {
    // World 1 has five stages: these numbers come from a longer world's record.
    for (int stage : {1, 6, 7}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // Launch builds the new session before it lets go of the old one, so the old one is ended
        // here first.
        TearDown();
        Launch();
        Loading::instance()->currentStage = stage; // as a longer world would have it
        // The scene is loaded again so that its objects start under the stage number just set;
        // anything looked up before this call belongs to the old scene.
        rt().LoadScene(0);
        session->RunFrames(2);
        GameObject* digits = Find(kDigits);
        EXPECT_EQ(digits->activeSelf(), stage >= 7);
        rt().FindObjectOfType<PanelMenu>()->Play();
        session->Frame();
        Money::instance()->AddMoneyDuringGame(12345);
        if (stage >= 7) {
            EXPECT_EQ(Text(kDigits), "12345");
        } else {
            // Still the "0" from the start, since the 12345 never reached the hidden label.
            EXPECT_EQ(Text(kDigits), "0") << "hidden and no longer listening";
        }
        session->RunFrames(60);
        EXPECT_EQ(digits->activeSelf(), stage >= 7) << "for the whole stage";
    }
}

TEST_F(MoneyDisplayTest, CoinPicturesOfKillsAndOfTheRewardLandOnTheCounter) {
    Launch();
    session->RunFrames(2);
    const Vec3 coin = Find(kCounterCoin)->position();
    EXPECT_LT(coin.x, 100);
    EXPECT_GT(coin.y, 860) << "top left, clear of the field";

    // A kill's coin picture ends its flight on the counter's coin.
    CoinUIAnimation* kills = rt().FindObjectOfType<CoinUIAnimation>();
    ASSERT_NE(kills, nullptr);
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    Vec3 last{};
    GameObject* flights = kills->gameObject();
    GameObject* dead = rt().CreateObject("DeadEnemy");
    dead->SetActive(false);
    // Away from the origin, so the picture has some way to fly to the counter.
    dead->SetPosition({2, 5, 0});
    // Raising the event by hand stands for a kill, with no fight to play out.
    Enemy::OnEnemyDestroyed.Raise(dead->AddComponent<Enemy>());
    // Positions are taken before each frame and only from active pictures, so the last one seen
    // before the picture is put away remains. Had nothing flown, it would stay at zero and miss
    // the coin, whose y is above 860.
    for (int i = 0; i < 60; ++i) {
        for (GameObject* c : flights->children())
            if (c->activeSelf()) last = c->position();
        session->Frame();
    }
    EXPECT_NEAR(last.x, coin.x, 1.0f);
    EXPECT_NEAR(last.y, coin.y, 1.0f);

    // The reward's burst streams into the same coin.
    FlyingCoinsUI* burst = rt().FindObjectOfType<FlyingCoinsUI>();
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(burst->target);
    EXPECT_EQ(burst->target.get(), Find(kCounterCoin));
    // At the first arrival the arriving coin stands where its flight ended.
    float closest = 1e9f;
    // Replaces the scene's own handlers. The lambda holds references to locals of this test, so
    // the burst must arrive before the test returns. With no arrival the distance stays at 1e9 and
    // the last check fails.
    burst->onFirstArrival = {[&] {
        for (GameObject* c : burst->gameObject()->children()) closest = std::min(closest, (c->position() - coin).Length());
    }};
    burst->onFinished.clear();
    burst->Play();
    // At most 240 frames, so a burst that never ends fails the next check instead of hanging the
    // test.
    for (int i = 0; i < 60 * 4 && burst->isPlaying(); ++i) session->Frame();
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_LT(closest, 1.0f) << "the coins reach the counter's coin";
}

} // namespace
