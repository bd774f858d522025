// The end-of-stage reward on the game's own scene: real frames, the panel's
// controls pressed with a scripted finger, the money and upgrade files read
// back from disk.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/data/SaveRecords.h"
#include "game/economy/CollectMoneyPanel.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/fx/FlyingUIText.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

using test::ReadRecord;

// The leading slash and the first segment name the scene root, the rest is a path below it; Find
// depends on that shape, and Part appends its child path to it.
constexpr const char* kPanel = "/RewardCanvas/CollectMoney";

// The session uses the temporary folder, the shared analytics object and the scripted input. The
// input is declared after the session and so would be destroyed first, which is why TearDown lets
// go of both by hand rather than leaving it to member order.
struct RewardTest : ::testing::Test {
    test::TempDir data;
    std::shared_ptr<MemoryAnalytics> analytics = std::make_shared<MemoryAnalytics>();
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    void SetUp() override {
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.analytics = analytics;
        session = std::make_unique<GameSession>(c);
        // The device system gets a raw pointer to a fixture member, so it has to be cleared again
        // before the fixture goes away. The two frames that follow let the new scene run before a
        // test touches it.
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    void TearDown() override {
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    // Splits at the second slash: in "/RewardCanvas/CollectMoney" it sits at index 13, giving the
    // root "RewardCanvas" and the child path "CollectMoney". A path with one segment returns the
    // root itself, and an unknown root returns null, which most callers here dereference
    // unchecked.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* root = session->content().loader().SceneObject(rootName);
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    GameObject* Part(const std::string& child) { return Find(std::string(kPanel) + "/" + child); }
    CollectMoneyPanel& panel() { return *Find(kPanel)->GetComponent<CollectMoneyPanel>(); }
    // A hidden panel still exists in the scene, so visibility is read from its CanvasGroup: fully
    // opaque, interactable and blocking rays must hold together. A half-faded panel therefore
    // counts as not shown.
    bool Shown(const std::string& path) {
        CanvasGroup* g = Find(path)->GetComponent<CanvasGroup>();
        return g->alpha == 1 && g->interactable && g->blocksRaycasts;
    }
    bool PanelShown() { return Shown(kPanel); }
    std::string Text(GameObject* o) { return o->GetComponent<UIText>()->text; }
    // The press is scheduled for the frame after the current count, and three frames run so that
    // it is delivered and its effects can follow. The assertion for a missing object leaves only
    // this helper; the calling test goes on.
    void Tap(GameObject* b) {
        ASSERT_NE(b, nullptr);
        Vec3 p = b->position();
        script.Tap(static_cast<int>(rt().time.frameCount) + 1, 0, {p.x, p.y});
        session->RunFrames(3);
    }
    // Counts 60 frames to the second. The cast drops any fraction, so one extra frame guards
    // against ending early: 3 seconds run as 181 frames.
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    // Play pressed, the stage's coins earned at once.
    void PlayAndEarn(std::uint64_t coins) {
        rt().FindObjectOfType<PanelMenu>()->Play();
        session->Frame();
        // With zero the money object isn't called at all, which is how tests set up a run that
        // earned nothing.
        if (coins) Money::instance()->AddMoneyDuringGame(coins);
    }
    // The file is decoded again on every call, so the tests check what would survive a restart,
    // not the value held in memory. The file must already exist in a readable form.
    std::uint64_t Bank() { return ReadRecord<MoneyDataInFile>(data / "money_data.dat").moneyGeneral; }
    UpgradesDataInFile Upgrades() { return ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat"); }
    int SavedStage() { return ReadRecord<PlayerData>(data / "save_02.dat").currentStage; }
    // True once the scene was loaded again (the run's controller is gone).
    bool Reloaded(const Ref<LevelController>& before) { return !before; }
};

TEST_F(RewardTest, AVictoryShowsTheCoinsEvolvesTheShipBanksThemAndGoesToTheNextStage) {
    PlayAndEarn(1234);
    // Taken before the run ends, because the reference turns empty when the scene is loaded again
    // and the controller destroyed. That is what Reloaded looks for.
    Ref<LevelController> run = LevelController::instance();
    run->TriggerVictory();
    // The two waits bracket the panel's appearance: still hidden after about 1.9 seconds, shown by
    // about 2.3.
    RunSeconds(1.9f);
    EXPECT_FALSE(PanelShown()) << "the boss's explosion plays first";
    RunSeconds(0.4f);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Text(Part("Title")), "VICTORY!");
    EXPECT_EQ(Text(Part("Card/Amount")), "1.23 K");
    EXPECT_TRUE(Part("NextStage")->activeSelf());
    EXPECT_FALSE(Part("Replay")->activeSelf());
    EXPECT_FALSE(Part("DoubleCoins")->activeSelf()) << "a victory never offers doubling";
    EXPECT_FALSE(Part("Bonus")->activeSelf());
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 1) << "the ship evolves before the player collects";

    // The button's whole group is gone right after the tap, while the banking and the announcement
    // are checked only three seconds later.
    Tap(Part("NextStage/ContinueButton"));
    EXPECT_FALSE(Part("NextStage")->activeSelf());
    RunSeconds(3);
    EXPECT_EQ(Bank(), 1234u);
    EXPECT_TRUE(Shown("/Canvas/NewShip")) << "the new ship is announced";
    Player* player = rt().FindObjectOfType<Player>();
    EXPECT_EQ(Text(Find("/Canvas/NewShip/Name")), player->currentShip->shipName);
    // Coins and ship are already on disk here, but the stage is not advanced until the
    // announcement's own button is pressed, so the saved stage moves from 1 to 2 only after the
    // next tap.
    EXPECT_EQ(SavedStage(), 1);

    Tap(Find("/Canvas/NewShip/ContinueButton"));
    EXPECT_TRUE(Reloaded(run));
    EXPECT_EQ(SavedStage(), 2);
    EXPECT_EQ(Bank(), 1234u) << "banked once";
    // Checked in memory as well as on disk, since the money object was asked again after the
    // reload and must agree with the file.
    EXPECT_EQ(Money::instance()->HowMuchMoneyDoIHave(), 1234u);
    EXPECT_EQ(UpgradesSaveFiles::instance()->level_Upgrade_Ship, 1);
}

TEST_F(RewardTest, InTheBuyShipModeAVictoryKeepsTheShipAndGoesStraightOn) {
    InGameSettings::Instance()->buyShipMode = true;
    PlayAndEarn(50);
    Ref<LevelController> run = LevelController::instance();
    run->TriggerVictory();
    RunSeconds(2.3f);
    Tap(Part("NextStage/ContinueButton"));
    RunSeconds(3);
    // One tap is enough in this mode: the scene reloads without a second button, as there is no
    // ship announcement to dismiss.
    EXPECT_TRUE(Reloaded(run));
    EXPECT_FALSE(Shown("/Canvas/NewShip"));
    EXPECT_EQ(SavedStage(), 2);
    EXPECT_EQ(Bank(), 50u);
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 0);
}

TEST_F(RewardTest, ADefeatWithCoinsIsCollectedAndTheSameStageReplays) {
    InGameSettings::Instance()->resetUpgradesWhenDefeat = true; // only for defeats with nothing to collect
    // Saved before the run so that the file holds 3. The reset setting is on, yet the 3 must
    // survive because this defeat has coins to collect; the defeat without coins below shows the
    // same setting clearing it.
    UpgradesSaveFiles::instance()->level_Upgrade_Power = 3;
    UpgradesSaveFiles::instance()->SaveData();
    PlayAndEarn(1234);
    Ref<LevelController> run = LevelController::instance();
    run->TriggerDefeat();
    RunSeconds(1.9f);
    EXPECT_FALSE(PanelShown());
    // The title is already set while the panel is still hidden, so reading it says nothing about
    // visibility.
    EXPECT_EQ(Text(Part("Title")), "DEFEAT!");
    RunSeconds(0.2f);
    ASSERT_TRUE(PanelShown());
    EXPECT_TRUE(Part("Replay")->activeSelf());
    EXPECT_FALSE(Part("NextStage")->activeSelf());
    EXPECT_FALSE(panel().victory());

    Tap(Part("Replay/ContinueButton"));
    RunSeconds(3);
    EXPECT_TRUE(Reloaded(run)) << "no new ship after a defeat";
    EXPECT_EQ(SavedStage(), 1);
    EXPECT_EQ(Bank(), 1234u);
    UpgradesDataInFile u = Upgrades();
    EXPECT_EQ(u._level_Upgrade_Ship, 0);
    EXPECT_EQ(u._level_Upgrade_Power, 3);
}

// The cases share one session and one bank, so the expected total grows: 2468, 4936, 7404, then
// 8638 after the last case, which adds only 1234.
TEST_F(RewardTest, DoublingDoublesOnceWhateverIsPressed) {
    struct Case {
        const char* what;
        std::function<void(RewardTest&)> press;
    };
    const Case cases[] = {
        {"the x2 button", [](RewardTest& t) { t.Tap(t.Part("DoubleCoins")); }},
        {"a multiplier of 3", [](RewardTest& t) { t.panel().MultiplyAndAddMoney(3); }},
        {"x2 pressed twice", [](RewardTest& t) {
             // The second tap lands where the button was, and the direct call goes round the
             // button altogether, so the panel itself has to refuse a further doubling.
             t.Tap(t.Part("DoubleCoins"));
             t.Tap(t.Part("DoubleCoins"));
             t.panel().PressDoubleCoinsButton();
         }},
        {"x2 after collect", [](RewardTest& t) {
             t.Tap(t.Part("Replay/ContinueButton"));
             t.panel().PressDoubleCoinsButton();
         }},
    };
    std::uint64_t expectedBank = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case is recognised by its text, so renaming it in the table without changing this
        // line would make the test expect 2468 from it.
        const bool plain = std::string(c.what) == "x2 after collect";
        PlayAndEarn(1234);
        Ref<LevelController> run = LevelController::instance();
        run->TriggerDefeat();
        RunSeconds(2.1f);
        // Whether the button is offered depends on a draw, so it is switched on by hand to make
        // the outcome the same on each run.
        Part("DoubleCoins")->SetActive(true); // the first-frame draw offers it
        c.press(*this);
        if (!plain) {
            // 2468 is rounded to two decimals, not cut: cutting would give 2.46. A multiplier of 3
            // must show the same amount, so the request is held to a doubling.
            EXPECT_EQ(Text(Part("Card/Amount")), "2.47 K");
        }
        EXPECT_FALSE(Part("DoubleCoins")->activeSelf());
        RunSeconds(3);
        ASSERT_TRUE(Reloaded(run));
        expectedBank += plain ? 1234 : 2468;
        EXPECT_EQ(Bank(), expectedBank);
        session->RunFrames(2);
    }
}

TEST_F(RewardTest, ADefeatWithoutCoinsReplaysAfterTwoSecondsWithoutThePanel) {
    // Both rounds use the same session, so the upgrade values are set and saved afresh at the top;
    // the second round would otherwise start from whatever the first left.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "upgrades reset on defeat" : "upgrades kept");
        InGameSettings::Instance()->resetUpgradesWhenDefeat = reset;
        UpgradesSaveFiles::instance()->level_Upgrade_Power = 2;
        UpgradesSaveFiles::instance()->unlock = true;
        UpgradesSaveFiles::instance()->SaveData();
        PlayAndEarn(0);
        Ref<LevelController> run = LevelController::instance();
        run->TriggerDefeat();
        RunSeconds(1.9f);
        EXPECT_EQ(Text(Part("Title")), "DEFEAT!");
        EXPECT_FALSE(PanelShown());
        EXPECT_FALSE(Reloaded(run));
        // No button is pressed between the defeat and the reload, which happens by itself between
        // about 1.9 and 2.1 seconds.
        RunSeconds(0.2f);
        EXPECT_TRUE(Reloaded(run));
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(SavedStage(), 1);
        EXPECT_EQ(Bank(), 0u);
        UpgradesDataInFile u = Upgrades();
        EXPECT_EQ(u._level_Upgrade_Power, reset ? 0 : 2);
        EXPECT_EQ(u._unlock, !reset);
        session->RunFrames(2);
    }
}

TEST_F(RewardTest, InVideoModeADefeatReplaysWithoutCollecting) {
    InGameSettings::Instance()->videoMode = true;
    PlayAndEarn(900);
    Ref<LevelController> run = LevelController::instance();
    run->TriggerDefeat();
    // The same wait at which other defeats with coins show the panel. Here the scene has already
    // reloaded, and the 900 coins are lost with the run.
    RunSeconds(2.1f);
    EXPECT_TRUE(Reloaded(run));
    EXPECT_EQ(Bank(), 0u) << "coins not collected are not banked";
    EXPECT_EQ(SavedStage(), 1);
}

TEST_F(RewardTest, InSurvivorModeADefeatEmptiesTheBankAndTheUpgradesAndOnlyTheCollectedCoinsRemain) {
    Money::instance()->AddMoneyToGeneral(5000);
    UpgradesSaveFiles::instance()->level_Upgrade_Interval = 4;
    UpgradesSaveFiles::instance()->SaveData();
    InGameSettings::Instance()->survivorMode = true;
    PlayAndEarn(300);
    Ref<LevelController> run = LevelController::instance();
    run->TriggerDefeat();
    // A single frame is enough for the wipe to reach the disk, long before the panel appears. The
    // later collect must then leave 300, not 5300, which would mean that an old balance was kept
    // in memory.
    session->Frame();
    EXPECT_EQ(Bank(), 0u);
    EXPECT_EQ(Upgrades()._level_Upgrade_Interval, 0);
    RunSeconds(2.1f);
    Tap(Part("Replay/ContinueButton"));
    RunSeconds(3);
    EXPECT_TRUE(Reloaded(run));
    EXPECT_EQ(Bank(), 300u) << "the old bank is not written back by the collect";
}

TEST_F(RewardTest, LeavingARunOffersItsCoinsOrReplaysAtOnce) {
    // The counters run on across both exits: the first, without coins, raises both, and the
    // second, with 70 coins, raises only the quit count.
    int quits = 0, withoutCoins = 0;
    auto q = CollectMoneyPanel::OnQuitGamePanel.Add([&] { ++quits; });
    auto w = CollectMoneyPanel::OnFinishingGameWithoutCoins.Add([&] { ++withoutCoins; });

    PlayAndEarn(0);
    Ref<LevelController> run = LevelController::instance();
    panel().ShowPanelDoubleMoneyWhenQuitGame();
    // Leaving with nothing earned reloads within one frame, without the two-second wait that
    // follows a defeat.
    session->Frame();
    EXPECT_TRUE(Reloaded(run));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(withoutCoins, 1);

    session->Frame();
    PlayAndEarn(70);
    run = LevelController::instance();
    Tap(Find("/Canvas/InGame/StopButton"));
    Tap(Find("/Canvas/Quit/QuitButton"));
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(withoutCoins, 1);
    // The run has stopped but its controller is still there; the reload waits until the coins are
    // collected.
    EXPECT_FALSE(run->gameStarted);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Text(Part("Title")), "");
    EXPECT_TRUE(Part("Replay")->activeSelf());
    Tap(Part("Replay/ContinueButton"));
    RunSeconds(3);
    EXPECT_TRUE(Reloaded(run));
    EXPECT_EQ(Bank(), 70u);
    EXPECT_EQ(SavedStage(), 1);
}

TEST_F(RewardTest, CoinPicturesFlyFromEnemiesToTheCounterAndBonusAmountsFloat) {
    GameObject* flights = Find("/RewardCanvas/CoinsToCounter");
    GameObject* popUps = Find("/RewardCanvas/PopUps");
    Vec3 counter = Find("/Canvas/LevelPanel/MoneyLevel/Coin")->position();
    // Builds just enough of an enemy for the listeners, its type, position and bonus amount, and
    // raises the event by hand. No fight or frame is needed.
    auto dead = [&](Vec3 at, EnemyType type, std::int64_t amount) {
        GameObject* o = rt().CreateObject("DeadEnemy");
        o->SetActive(false); // only its event is wanted
        o->SetPosition(at);
        Enemy* e = o->AddComponent<Enemy>();
        e->enemyType = type;
        o->AddComponent<Enemy_MoneyBonus>()->moneyAmount = amount;
        Enemy::OnEnemyDestroyed.Raise(e);
    };
    // Coins that have arrived stay as inactive children for reuse, so counting the children would
    // overstate how many are in flight.
    auto flying = [&] {
        int n = 0;
        for (GameObject* c : flights->children()) n += c->activeSelf();
        return n;
    };

    dead({1, 6, 0}, EnemyType::Swarm_Vertical, 0);
    ASSERT_EQ(flying(), 1);
    // Coins live in screen space and the enemy in world space, so the start is compared after
    // projecting through the camera, to within half a pixel.
    Vec3 from = SceneCamera::main()->WorldToScreenPoint({1, 6, 0});
    Vec3 start = flights->children().front()->position();
    EXPECT_NEAR(start.x, from.x, 0.5f);
    EXPECT_NEAR(start.y, from.y, 0.5f);
    EXPECT_EQ(popUps->children().size(), 0u) << "only money bonus enemies show their amount";
    RunSeconds(0.3f);
    Vec3 mid = flights->children().front()->position();
    EXPECT_LT((mid - counter).Length(), (start - counter).Length());
    RunSeconds(0.4f);
    EXPECT_EQ(flying(), 0) << "back in the pool once it arrived";

    // The enemy stands at x 6, past the edge, and its number must appear where x 4.5 projects; y
    // stays at 4.
    dead({6, 4, 0}, EnemyType::MoneyBonus, 25000);
    ASSERT_EQ(popUps->children().size(), 1u);
    GameObject* number = popUps->children().front();
    EXPECT_EQ(number->GetComponent<FlyingUIText>()->UIText->text, "25 K");
    EXPECT_NEAR(number->position().x, SceneCamera::main()->WorldToScreenPoint({4.5f, 4, 0}).x, 0.5f)
        << "kept on screen";
    RunSeconds(3.6f);
    EXPECT_EQ(popUps->children().size(), 0u) << "faded and gone";

    InGameSettings::Instance()->coinsAreCollected = true;
    dead({0, 6, 0}, EnemyType::Swarm_Vertical, 0);
    EXPECT_EQ(flying(), 0) << "collected coins fly from the pick-up";
    Ship::OnCollectingCoin.Raise(Vec3{0, 2, 0});
    EXPECT_EQ(flying(), 1);
    InGameSettings::Instance()->dontShowCoins = true;
    // No frame runs between the two pick-ups, so the first coin is still flying. A count that
    // stays at 1 shows that the second launched nothing.
    Ship::OnCollectingCoin.Raise(Vec3{0, 2, 0});
    EXPECT_EQ(flying(), 1);
}

TEST_F(RewardTest, TheScriptedFingerCollectsAndWinsTheSecondStageWithTheEvolvedShip) {
    AutoPlayer finger(*session, true, true);
    auto has = [&](ProgressionStatus s, const std::string& name) {
        for (auto& e : analytics->events)
            if (e.status == s && e.name == name) return true;
        return false;
    };
    // Minus one means the second stage has not started; the level is sampled once, when its start
    // event is first seen.
    int shipLevelInStageTwo = -1;
    // The condition also drives the finger, so it has to be evaluated before each frame. It stops
    // when stage 1.2 ends either way, or after 36000 frames, ten minutes at 60 per second; the
    // checks below tell a win from a loss or a timeout.
    rt().RunUntil(
        [&] {
            finger.BeforeFrame();
            if (shipLevelInStageTwo < 0 && has(ProgressionStatus::Start, "1.2"))
                shipLevelInStageTwo = UpgradesSaveFiles::instance()->level_Upgrade_Ship;
            return has(ProgressionStatus::Complete, "1.2") || has(ProgressionStatus::Fail, "1.2");
        },
        60 * 60 * 10);
    EXPECT_TRUE(has(ProgressionStatus::Complete, "1.1"));
    EXPECT_TRUE(has(ProgressionStatus::Complete, "1.2"));
    EXPECT_EQ(shipLevelInStageTwo, 1);
    EXPECT_EQ(finger.runsFinished(), 1);
    EXPECT_GT(Bank(), 0u) << "the first stage's coins were collected";
}

} // namespace
