// The game screens as the player meets them: the real screen file on a small
// core scene, buttons pressed with a scripted finger, real frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelLoading.h"
#include "game/core/PanelMenu.h"
#include "game/core/Panel_NewShip_Unlocked_UI.h"
#include "game/core/WorldOverPanel.h"
#include "game/core/World.h"
#include "game/data/Prefabs.h"
#include "game/data/SaveRecords.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/fx/TextFlasher.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Plays the game's screens from the menu to the end of a run and checks which panels are visible,
// what they say and what reached the save file. SetUp only lays out an asset folder; Launch builds
// the session on it, and the lookups, Tap and RunSeconds all work through that session, so a test
// calls Launch before anything else. A tap is queued in the shared script by frame number and
// takes effect only as frames run. Panels, the level controller and other scene objects are
// replaced when the scene loads again, so tests look them up afresh or hold them through a Ref.
struct ScreensTestSpawner : Behaviour<ScreensTestSpawner, BB_Spawner> {};

// A decode that fails is recorded with the file's name but does not stop the test; the caller
// still gets d, holding whatever was filled in by then.
PlayerData ReadSavedProgress(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take the raw bytes without skipping whitespace, and the extra
    // parentheses keep the line from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PlayerData d;
    EXPECT_TRUE(nrbf::Decode(bytes, d).ok) << file;
    return d;
}

struct ScreensTest : ::testing::Test {
    test::TempDir data;
    test::TempDir assets;
    std::unique_ptr<GameSession> session;
    // The devices hold a plain pointer to this member, so it must stay in place for as long as a
    // session runs.
    ScriptedInput script;

    void SetUp() override {
        // The test's core scene with the game's own screen file.
        fs::copy(test::Fixture("screens"), assets.path(), fs::copy_options::recursive);
        // These copies come after the fixture because they need its scene and templates folders.
        // copy_file refuses to overwrite, so the fixture must not carry files of the same names.
        fs::copy_file(fs::path(NF_SOURCE_DIR) / "assets/scene/60_ui.json", assets / "scene/60_ui.json");
        // The settings panel its SETTINGS buttons open.
        fs::copy_file(fs::path(NF_SOURCE_DIR) / "assets/scene/69_settings.json", assets / "scene/69_settings.json");
        // The reward panel the screens lead to after a run, and its coin pictures.
        fs::copy_file(fs::path(NF_SOURCE_DIR) / "assets/scene/65_reward.json", assets / "scene/65_reward.json");
        fs::copy_file(fs::path(NF_SOURCE_DIR) / "assets/templates/reward.json", assets / "templates/reward.json");
    }
    void TearDown() override {
        // The pointer is taken back while the session still exists. The script would otherwise be
        // destroyed before the session, since members go in reverse order. A test that never
        // launched has nothing to undo.
        if (session) DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    void Launch() {
        SessionConfig c;
        // Gives the loader the test's own spawner type, under the name by which scene data can ask
        // for it.
        c.registerComponents = [] { PrefabLoader::Register<ScreensTestSpawner>("ScreensTestSpawner", nullptr); };
        c.dataDir = data.path();
        c.assetsDir = assets.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        // The old session goes first: a plain assignment would build the new one while the old is
        // still alive, and both would meet in the same global instances.
        session.reset();
        session = std::make_unique<GameSession>(c);
        // Taps are keyed by frame number and a new session counts from the start again, so taps
        // left from an earlier session must not carry over.
        script = ScriptedInput{};
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    Runtime& rt() { return session->runtime(); }
    // Splits an absolute path into a scene root and the rest. For "/Canvas/Menu/PlayButton" the
    // second slash is at 7, so the root is "Canvas" and the rest "Menu/PlayButton"; "/Confettis"
    // has no second slash and gives the root itself. A root the loader does not know gives null.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* root = session->content().loader().SceneObject(rootName);
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    // The path must exist; Shown and Hidden also need a CanvasGroup on that very object, not on a
    // parent.
    CanvasGroup* Group(const std::string& path) { return Find(path)->GetComponent<CanvasGroup>(); }
    // Visibility and both input flags must agree. A panel halfway through a fade is neither Shown
    // nor Hidden, so the two are not opposites and a test asks for the one it means.
    bool Shown(const std::string& path) {
        CanvasGroup* g = Group(path);
        return g->alpha == 1 && g->interactable && g->blocksRaycasts;
    }
    bool Hidden(const std::string& path) {
        CanvasGroup* g = Group(path);
        return g->alpha == 0 && !g->interactable && !g->blocksRaycasts;
    }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<UIText>()->text; }
    // A finger taps the centre of a button and the frames run for the click.
    void Tap(const std::string& path) {
        GameObject* b = Find(path);
        // A failed ASSERT leaves only this helper; the calling test goes on without the tap.
        ASSERT_NE(b, nullptr) << path;
        Vec3 p = b->position();
        // The current frame has already run, so the tap is set for the one after it. At frame
        // count 2 it is set for frame 3, and the three frames run below cover the press and its
        // click.
        int next = static_cast<int>(rt().time.frameCount) + 1;
        script.Tap(next, 0, {p.x, p.y});
        session->RunFrames(3);
    }
    // Counts frames at 60 a second, whatever the time scale. The cast drops a fraction, so one
    // frame is added to reach the full time: 3 seconds give 181 frames.
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    LevelController& lc() { return *LevelController::instance(); }
};

// The data folder starts empty, so world 1 and stage 1 are what a player without a save gets.
TEST_F(ScreensTest, TheMenuShowsWorldAndStageAndPlayStartsTheRun) {
    Launch();
    EXPECT_EQ(Text("/Canvas/Menu/StageCard/World"), "World 1");
    EXPECT_EQ(Text("/Canvas/Menu/StageCard/Stage"), "Stage 1");
    EXPECT_TRUE(Shown("/Canvas/Menu"));
    EXPECT_EQ(Group("/Canvas/InGame")->alpha, 0);
    EXPECT_EQ(Group("/Canvas/LevelPanel")->alpha, 0);
    EXPECT_FALSE(Loading::instance()->firstSession);
    EXPECT_FALSE(lc().gameStarted);

    Tap("/Canvas/Menu/PlayButton");
    EXPECT_TRUE(lc().gameStarted);
    EXPECT_TRUE(Hidden("/Canvas/Menu"));
    EXPECT_TRUE(Shown("/Canvas/InGame"));
    // Only the alpha of the level panel is checked, before and after the tap, which leaves its
    // input flags open.
    EXPECT_EQ(Group("/Canvas/LevelPanel")->alpha, 1);
    EXPECT_FALSE(Find("/Canvas/Menu/Background")->activeSelf());
    EXPECT_TRUE(Find("/Canvas/PromptsHelpAndTuto/HoldToFire")->activeSelf()) << "first launch: the move-and-fire lesson";
    EXPECT_FALSE(Find("/Canvas/PromptsHelpAndTuto/HoldToCharge")->activeSelf()) << "the charged weapon is not owned";
}

TEST_F(ScreensTest, TheChargeLessonWaitsForTheChargedWeaponAndLearnedLessonsStayAway) {
    Launch();
    // Both values are set before Play is tapped, because the tap decides which lesson appears.
    // With the first lesson learned and the weapon owned, the charge lesson takes its turn.
    UpgradesSaveFiles::instance()->unlock = true;
    Prefs::SetInt("tutoGradToMove", 1);
    Tap("/Canvas/Menu/PlayButton");
    EXPECT_FALSE(Find("/Canvas/PromptsHelpAndTuto/HoldToFire")->activeSelf());
    EXPECT_TRUE(Find("/Canvas/PromptsHelpAndTuto/HoldToCharge")->activeSelf());

    Prefs::SetInt("tutoHoldToFire", 1);
    GameManager* gm = rt().FindObjectOfType<GameManager>();
    gm->ReplayGame();
    // The replay needs these frames to bring the menu back before its button can be found and
    // tapped again.
    session->RunFrames(2);
    Tap("/Canvas/Menu/PlayButton");
    EXPECT_FALSE(Find("/Canvas/PromptsHelpAndTuto/HoldToCharge")->activeSelf());
}

TEST_F(ScreensTest, AVictoryIsCollectedAndTheNewShipLeadsToTheNextStage) {
    Launch();
    Tap("/Canvas/Menu/PlayButton");
    lc().TriggerVictory();
    session->Frame();
    EXPECT_FALSE(Find("/Canvas/InGame/StopButton")->activeSelf()) << "the stop button goes once the run is over";
    // The two waits bracket the panel's delay: still hidden after about 1.9 seconds, shown by
    // about 2.3. A change to that delay has to stay within this window or move both numbers.
    RunSeconds(1.9f);
    EXPECT_TRUE(Hidden("/RewardCanvas/CollectMoney")) << "the boss's explosion plays first";
    RunSeconds(0.4f);
    EXPECT_TRUE(Shown("/RewardCanvas/CollectMoney"));
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Title"), "VICTORY!");
    EXPECT_TRUE(Find("/Confettis")->activeSelf());
    EXPECT_TRUE(Find("/RewardCanvas/CollectMoney/NextStage")->activeSelf());
    EXPECT_FALSE(Find("/RewardCanvas/CollectMoney/Replay")->activeSelf());
    EXPECT_FALSE(Find("/RewardCanvas/CollectMoney/DoubleCoins")->activeSelf()) << "a victory never offers doubling";

    Tap("/RewardCanvas/CollectMoney/NextStage/ContinueButton");
    EXPECT_FALSE(Find("/RewardCanvas/CollectMoney/NextStage")->activeSelf()) << "one collect only";
    RunSeconds(3);
    EXPECT_TRUE(Shown("/Canvas/NewShip")) << "ships are given after a won stage";
    EXPECT_TRUE(Hidden("/RewardCanvas/CollectMoney"));
    // Read from disk, not from memory: leaving the game at this point would bring the player back
    // to stage 1.
    EXPECT_EQ(ReadSavedProgress(data / "save_02.dat").currentStage, 1) << "not before the new ship is seen";

    Tap("/Canvas/NewShip/ContinueButton");
    // The tap has reloaded the scene by now. Find and lc() look up their objects on each call, so
    // the checks below see the new scene.
    EXPECT_EQ(ReadSavedProgress(data / "save_02.dat").currentStage, 2);
    EXPECT_EQ(Text("/Canvas/Menu/StageCard/Stage"), "Stage 2") << "the scene was loaded again";
    EXPECT_TRUE(Shown("/Canvas/Menu"));
    EXPECT_FALSE(lc().gameStarted);
}

TEST_F(ScreensTest, ADefeatWithoutCoinsReplaysTheSameStageByItself) {
    Launch();
    Tap("/Canvas/Menu/PlayButton");
    lc().TriggerDefeat();
    // A Ref turns false once its object is destroyed, which makes the reload visible. A plain
    // pointer would still look valid after the old scene is gone.
    Ref<LevelController> before = &lc();
    RunSeconds(1.9f);
    // The title is written even though the panel stays hidden, so the text alone does not show
    // that a player saw it.
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Title"), "DEFEAT!");
    EXPECT_TRUE(Hidden("/RewardCanvas/CollectMoney")) << "nothing to collect: no panel";
    EXPECT_TRUE(before);
    // The reload falls between about 1.9 and 2.1 seconds after the defeat, with no tap from the
    // player.
    RunSeconds(0.2f);
    EXPECT_FALSE(before) << "the scene was loaded again";
    EXPECT_EQ(ReadSavedProgress(data / "save_02.dat").currentStage, 1);
    EXPECT_EQ(Text("/Canvas/Menu/StageCard/Stage"), "Stage 1");
}

TEST_F(ScreensTest, TheQuitQuestionPausesAndResumesOrLeavesTheRun) {
    Launch();
    Tap("/Canvas/Menu/PlayButton");
    Tap("/Canvas/InGame/StopButton");
    EXPECT_TRUE(Shown("/Canvas/Quit"));
    EXPECT_EQ(rt().time.timeScale, 0);
    // Game time stops but frames are still counted, which is why the taps on the quit panel,
    // queued by frame number, work during the pause.
    double frozen = rt().time.time;
    session->RunFrames(30);
    EXPECT_EQ(rt().time.time, frozen) << "play stands still";

    lc().gameStarted = false; // carrying on makes the run live even if it was not
    Tap("/Canvas/Quit/ContinueButton");
    EXPECT_TRUE(Hidden("/Canvas/Quit"));
    EXPECT_TRUE(lc().gameStarted);
    EXPECT_EQ(rt().time.timeScale, 1.5f) << "back to the settings' default time scale";

    Tap("/Canvas/InGame/StopButton");
    Ref<LevelController> before = &lc();
    Tap("/Canvas/Quit/QuitButton");
    // The time scale has to be restored on this way out too, or the menu that follows would stand
    // still.
    EXPECT_EQ(rt().time.timeScale, 1.5f);
    EXPECT_FALSE(before) << "leaving goes back to the menu";
    EXPECT_TRUE(Shown("/Canvas/Menu"));
    EXPECT_EQ(ReadSavedProgress(data / "save_02.dat").currentStage, 1);
}

TEST_F(ScreensTest, TheBadgeFollowsTheUpgradesPanelAfterEveryShipSet) {
    Launch();
    PanelMenu* menu = Find("/Canvas/Menu")->GetComponent<PanelMenu>();
    // A panel made in code, with no rows set up, so it finds nothing to buy; the last checks rely
    // on that.
    UpgradesPanel* panel = rt().CreateObject("UpgradesPanel")->AddComponent<UpgradesPanel>();
    menu->upgradesPanel = panel;
    // True only when all four parts of the entry flash together.
    auto flashing = [&] {
        return Find("/Canvas/Menu/UpgradesEntry/Face")->GetComponent<ImageColorFlasher>()->isFlashing &&
               Find("/Canvas/Menu/UpgradesEntry/Icon")->GetComponent<ImageColorFlasher>()->isFlashing &&
               Find("/Canvas/Menu/UpgradesEntry/Pastille")->GetComponent<ImageColorFlasher>()->isFlashing &&
               Find("/Canvas/Menu/UpgradesEntry/Label")->GetComponent<TextFlasher>()->isFlashing;
    };
    // Turns the badge on without asking whether anything is affordable, so the ship event below
    // has something to turn off.
    menu->EnablePastille();
    EXPECT_TRUE(Find("/Canvas/Menu/UpgradesEntry/Pastille")->activeSelf());
    EXPECT_TRUE(flashing());
    UpgradesManager::OnShipSet.Raise();
    EXPECT_EQ(panel->redraws, 1);
    EXPECT_FALSE(panel->CanIBuyAnUpgrade());
    EXPECT_FALSE(Find("/Canvas/Menu/UpgradesEntry/Pastille")->activeSelf());
    // Asked of one part directly, since flashing() would already be false if any single part had
    // stopped.
    EXPECT_FALSE(Find("/Canvas/Menu/UpgradesEntry/Face")->GetComponent<ImageColorFlasher>()->isFlashing);
}

TEST_F(ScreensTest, TheLoadingCoverFillsByATenthOfTheGapAndLiftsAtTheEnd) {
    Launch();
    GameObject* cover = Find("/Canvas/Loading");
    cover->SetActive(true);
    PanelLoading* loading = cover->GetComponent<PanelLoading>();
    Image* bar = Find("/Canvas/Loading/Bar")->GetComponent<Image>();
    EXPECT_TRUE(Shown("/Canvas/Loading"));
    // The first frame moves the bar from 0 to 0.05, a tenth of 0.5. The second adds a tenth of the
    // remaining 0.45 and gives 0.095.
    loading->AddToLoading(0.5f);
    session->Frame();
    EXPECT_NEAR(bar->fillAmount, 0.05f, 1e-6f);
    session->Frame();
    EXPECT_NEAR(bar->fillAmount, 0.095f, 1e-6f);
    EXPECT_TRUE(Shown("/Canvas/Loading"));
    // The cover is hidden within this call, before a frame runs, while the bar goes on filling: a
    // tenth of the gap from 0.095 to 1 brings it to 0.1855.
    loading->AddToLoading(1.0f);
    EXPECT_TRUE(Hidden("/Canvas/Loading"));
    session->Frame();
    EXPECT_NEAR(bar->fillAmount, 0.095f + (1.0f - 0.095f) * 0.1f, 1e-6f);
}

TEST_F(ScreensTest, NewShipAndWorldOverPanels) {
    Launch();
    auto* newShip = Find("/Canvas/NewShip")->GetComponent<Panel_NewShip_Unlocked_UI>();
    Ship* ship = rt().CreateObject("Ship")->AddComponent<Ship>();
    ship->shipName = "Comet";
    ship->spriteShip = "ship_3";
    // Filling in the ship does not open the panel; showing it is a separate call.
    newShip->UpdateShip(ship);
    EXPECT_EQ(Text("/Canvas/NewShip/Name"), "Comet");
    EXPECT_EQ(Find("/Canvas/NewShip/Picture")->GetComponent<Image>()->sprite, "ship_3");
    EXPECT_TRUE(Hidden("/Canvas/NewShip"));
    newShip->ShowPanelUnlockNewShip();
    EXPECT_TRUE(Shown("/Canvas/NewShip"));

    EXPECT_TRUE(Hidden("/Canvas/WorldOver"));
    // The panel opens inside the event, so no frame is needed before the check.
    World::OnWorldOver.Raise();
    EXPECT_TRUE(Shown("/Canvas/WorldOver"));
    int closed = 0;
    // The handler writes to closed, so the counter is declared first and outlives the
    // subscription.
    Subscription s = WorldOverPanel::OnContinueAfterPanelWorldOverClosed.Add([&] { ++closed; });
    Tap("/Canvas/WorldOver/ContinueButton");
    EXPECT_TRUE(Hidden("/Canvas/WorldOver"));
    EXPECT_EQ(closed, 1);
}

} // namespace
