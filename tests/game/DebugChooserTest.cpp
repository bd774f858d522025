// The debug level chooser on the game's own scene: real frames, its buttons
// pressed with a scripted finger, the save files read back from disk.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"
#include "game/data/SaveRecords.h"
#include "game/economy/ChooseLevel.h"
#include "game/economy/UpgradeLimits.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

using test::ReadRecord;

// Written in the form Find expects: a leading slash, the root object's name, then the path below
// it.
constexpr const char* kChooser = "/DebugCanvas/Chooser";

// Each test gets its own save folder and a running session. The folder is declared before the
// session, so it outlives it. The script is declared last and would be destroyed before the
// session, which is why TearDown detaches it and ends the session itself.
struct DebugChooserTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    // Can be called again within a test to act as a relaunch: the folder stays the same, so the
    // new session loads what the old one saved. The old session is ended before the new one is
    // built, so two never share the folder. The debug flag is set before the scene is built, and
    // the script is attached before the first frames run.
    void Launch(bool debug) {
        DebugOnly::allowed = debug;
        session.reset();
        SessionConfig c;
        c.seed = 3;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    void SetUp() override { Launch(true); }
    // The input script, the debug flag and the start wave are kept outside the session. Left as
    // they are, they would carry over into the next test.
    void TearDown() override {
        DeviceSystem::Get().script = nullptr;
        session.reset();
        DebugOnly::allowed = false;
        ChooseLevel::startWave = 0;
    }
    Runtime& rt() { return session->runtime(); }
    // Splits "/DebugCanvas/Chooser/Stage" into the root "DebugCanvas" and the rest
    // "Chooser/Stage"; the search starts at 1 to skip the leading slash. An unknown root gives
    // null. Inactive roots are found too, which the test without the debug flag relies on.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* root = session->content().loader().SceneObject(rootName);
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    GameObject* Part(const std::string& child) { return Find(std::string(kChooser) + "/" + child); }
    // Looked up again on each call, because loading the scene again replaces the object. The
    // chooser must exist, as the result is dereferenced unchecked.
    ChooseLevel& chooser() { return *Find(kChooser)->GetComponent<ChooseLevel>(); }
    std::string Value(const std::string& row) { return Part(row + "/Value")->GetComponent<UIText>()->text; }
    // Being active is not enough: a chooser that is transparent or does not take presses counts as
    // hidden.
    bool ChooserShown() {
        CanvasGroup* g = Find(kChooser)->GetComponent<CanvasGroup>();
        return Find(kChooser)->activeInHierarchy() && g->alpha == 1 && g->interactable && g->blocksRaycasts;
    }
    // A finger press on a control, lifted on the next frame.
    void Tap(GameObject* b, int times = 1) {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < times; ++i) {
            Vec3 p = b->position();
            // The touch is set for the next frame, since the current one has already run. Three
            // frames then cover the press, the lift and one more, which keeps repeated taps apart.
            script.Tap(static_cast<int>(rt().time.frameCount) + 1, 0, {p.x, p.y});
            session->RunFrames(3);
        }
    }
    void Press(const std::string& row, bool plus, int times = 1) { Tap(Part(row + (plus ? "/Plus" : "/Minus")), times); }
    // Presses a control that loads the scene again, and waits for the new scene.
    void TapAndReload(GameObject* b) {
        // The Ref turns false when the old scene's controller is destroyed, which proves the
        // reload took place. Pointers into the old scene, the pressed button among them, must not
        // be used afterwards.
        Ref<LevelController> before = LevelController::instance();
        Tap(b);
        session->RunFrames(2);
        ASSERT_FALSE(before) << "the scene was loaded again";
    }
    // These three read the files anew on each call, so the checks see what was saved and not what
    // the session holds in memory.
    PlayerData Progress() { return ReadRecord<PlayerData>(data / "save_02.dat"); }
    UpgradesDataInFile Upgrades() { return ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat"); }
    std::uint64_t Bank() { return ReadRecord<MoneyDataInFile>(data / "money_data.dat").moneyGeneral; }
};

TEST_F(DebugChooserTest, WithoutTheDebugFlagNoneOfItIsReachable) {
    // Replaces the session SetUp started with the flag on.
    Launch(false);
    GameObject* root = Find("/DebugCanvas");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->activeInHierarchy());
    // The canvas is in the scene but inactive, so the type search does not return its components.
    EXPECT_EQ(rt().FindObjectOfType<ChooseLevel>(), nullptr);
    EXPECT_EQ(rt().FindObjectOfType<CheatButton>(), nullptr);
    // Presses where the hidden button and the stage control would be change nothing.
    Tap(Find("/DebugCanvas/Tab"));
    Tap(Part("Stage/Plus"), 2);
    EXPECT_EQ(Progress().currentStage, 1);
    EXPECT_FALSE(ChooserShown());
}

TEST_F(DebugChooserTest, TheChooserIsOnTheMenuAndGoesAwayWhenARunStarts) {
    EXPECT_TRUE(ChooserShown());
    EXPECT_EQ(Value("World"), "1");
    EXPECT_EQ(Value("Stage"), "1");
    EXPECT_EQ(Value("Ship"), "1");
    EXPECT_EQ(Value("Coins"), "0");
    Tap(Find("/Canvas/Menu/PlayButton"));
    EXPECT_TRUE(LevelController::instance()->gameStarted) << "the chooser leaves Play free";
    EXPECT_FALSE(Find("/DebugCanvas")->activeInHierarchy());
}

TEST_F(DebugChooserTest, ChoosingAStageSetsTheShipAndIsOnDiskAtOnceAndInPlayAfterReplay) {
    // Three presses go from stage 1 to 4. The saved ship level counts from 0, so stage 4 stores 3
    // and the row shows 4.
    Press("Stage", true, 3);
    EXPECT_EQ(Value("Stage"), "4");
    EXPECT_EQ(Progress().currentStage, 4);
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 3) << "stage 4 brings the fourth ship";
    EXPECT_EQ(Value("Ship"), "4");
    EXPECT_EQ(Find("/Canvas/Menu/StageCard/Stage")->GetComponent<UIText>()->text, "Stage 1")
        << "the running scene keeps its values until it is loaded again";

    TapAndReload(Part("Buttons/Replay"));
    EXPECT_EQ(Find("/Canvas/Menu/StageCard/Stage")->GetComponent<UIText>()->text, "Stage 4");
    EXPECT_EQ(Value("Stage"), "4");
    EXPECT_EQ(Progress().currentStage, 4);

    Press("Stage", false, 3);
    EXPECT_EQ(Progress().currentStage, 1);
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 0) << "stage 1 goes back to the first ship";
    Press("Stage", false);
    EXPECT_EQ(Progress().currentStage, 1) << "stage 0 is never played";
    // Eight presses from stage 1 would reach 9; the stage stops at 5, and the ship level at 4 with
    // it.
    Press("Stage", true, 8);
    EXPECT_EQ(Progress().currentStage, 5) << "world 1 has five stages";
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 4);
}

TEST_F(DebugChooserTest, WorldsAreBoundedAndTheStageStaysOneOfTheWorlds) {
    // Set in memory so that the step of -5 starts from 2 and would land on -3. The result is held
    // at 1, and the step of 5000 from there is held at 1000.
    Loading::instance()->currentWorld = 2;
    chooser().UpdateWorld(-5);
    EXPECT_EQ(Progress().currentWorld, 1);
    chooser().UpdateWorld(5000);
    EXPECT_EQ(Progress().currentWorld, 1000);
    EXPECT_EQ(Value("World"), "1000");
    Press("World", true);
    EXPECT_EQ(Progress().currentWorld, 1000);
    Press("World", false);
    EXPECT_EQ(Progress().currentWorld, 999);

    // A relaunch plays it: the record is not taken for a damaged one.
    session.reset();
    Launch(true);
    EXPECT_EQ(Loading::instance()->currentWorld, 999);
    EXPECT_EQ(Value("World"), "999");
    EXPECT_TRUE(fs::exists(data / "save_02.dat"));
    // A record refused on loading would leave a file with ".damaged-" in its name.
    for (auto& e : fs::directory_iterator(data.path()))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
}

TEST_F(DebugChooserTest, UpgradeLevelsStayWithinZeroAndWhatTheSaveTakesBack) {
    const UpgradeLimits caps = UpgradeLimits::FromContent();
    // Pairs a row's buttons with the method behind them, the saved field they change and that
    // field's highest level, so one loop can check all the upgrades.
    struct Row {
        const char* row;
        void (ChooseLevel::*op)(int);
        int UpgradesDataInFile::*saved;
        int cap;
    };
    const Row rows[] = {
        {"BasicShot", &ChooseLevel::UpdateBasicShotUpgradeLevel, &UpgradesDataInFile::_level_Upgrade_BasicShotInterval,
         caps.basicShotInterval},
        {"Rocket", &ChooseLevel::UpdateRocketUpgradeLevel, &UpgradesDataInFile::_level_Upgrade_Interval, caps.interval},
        {"RocketPower", &ChooseLevel::UpdateRocketPowerUpgradeLevel, &UpgradesDataInFile::_level_Upgrade_Power, caps.power},
        {"Duration", &ChooseLevel::UpdateDurationUpgradeLevel, &UpgradesDataInFile::_level_Upgrade_Duration, caps.duration},
        {"Distance", &ChooseLevel::UpdateDistanceUpgradeLevel, &UpgradesDataInFile::_level_Upgrade_Distance, caps.distance},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // Each row still starts at 0 although the rows before it were left at their caps, so this
        // also shows that one upgrade does not move another.
        Press(r.row, false);
        EXPECT_EQ(Upgrades().*r.saved, 0) << "level 0 keeps 0";
        Press(r.row, true, 2);
        EXPECT_EQ(Upgrades().*r.saved, 2);
        EXPECT_EQ(Value(r.row), "3") << "levels are shown from 1";
        (chooser().*r.op)(200000);
        EXPECT_EQ(Upgrades().*r.saved, r.cap) << "the highest level the file takes back";
        EXPECT_EQ(Value(r.row), std::to_string(r.cap + 1));
    }
    // All of it loads back as written.
    TapAndReload(Part("Buttons/Replay"));
    EXPECT_EQ(Value("BasicShot"), std::to_string(caps.basicShotInterval + 1));
    EXPECT_EQ(Upgrades()._level_Upgrade_Power, caps.power);
}

TEST_F(DebugChooserTest, AShipChangeStartsTheShipFromNothingAndStaysInTheFleet) {
    // Gives the ship change something to clear; the levels would otherwise be 0 already.
    chooser().UpdateBasicShotUpgradeLevel(4);
    chooser().UpdateRocketPowerUpgradeLevel(3);
    Press("Ship", true);
    UpgradesDataInFile u = Upgrades();
    EXPECT_EQ(u._level_Upgrade_Ship, 1);
    EXPECT_EQ(u._level_Upgrade_BasicShotInterval, 0);
    EXPECT_EQ(u._level_Upgrade_Power, 0);
    EXPECT_FALSE(u._unlock);
    EXPECT_EQ(Value("Ship"), "2");
    EXPECT_EQ(Value("BasicShot"), "1");

    // Six presses from level 1 would reach 7; the level stops at 4, the fifth ship counted from 0.
    Press("Ship", true, 6);
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 4) << "the fleet has five ships";
    // Raised again so that the way back to the first ship also has a level to clear.
    chooser().UpdateBasicShotUpgradeLevel(2);
    Press("Ship", false, 5);
    u = Upgrades();
    EXPECT_EQ(u._level_Upgrade_Ship, 0);
    EXPECT_EQ(u._level_Upgrade_BasicShotInterval, 0) << "the first ship starts from nothing too";
    const auto ships = ReadRecord<UpgradesShipInFile>(data / "upgrades_Ship_data.dat");
    EXPECT_FALSE(ships.shipDatas.empty());
}

TEST_F(DebugChooserTest, CoinsAreAddedByTheStageMultiplierAndZeroed) {
    // The multiplier is 100 to the power of the stage less one: at stage 3 the button for 10 adds
    // 10 x 10000 = 100000.
    Loading::instance()->currentStage = 3;
    Tap(Part("CoinButtons/Add10"));
    EXPECT_EQ(Bank(), 100000u) << "10 x 100^2";
    EXPECT_EQ(Value("Coins"), "100000");
    chooser().AddMoney(-5);
    EXPECT_EQ(Bank(), 100000u) << "no negative amounts";
    Tap(Part("CoinButtons/Zero"));
    EXPECT_EQ(Bank(), 0u);
    EXPECT_EQ(Value("Coins"), "0");
}

TEST_F(DebugChooserTest, RunsStartAtTheChosenWave) {
    // The number of waves comes from the content, so the upper bound checked below follows changes
    // to the stage.
    const std::size_t waves = rt().FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[1]->waveConfigs.size();
    // The wave is kept from 0 and shown from 1: three presses make it 3, shown as 4.
    Press("Wave", true, 3);
    EXPECT_EQ(Value("Wave"), "4");
    chooser().UpdateStartWave(100);
    EXPECT_EQ(Value("Wave"), std::to_string(waves)) << "the last wave of stage 1 at most";
    chooser().UpdateStartWave(-100);
    EXPECT_EQ(Value("Wave"), "1");
    Press("Wave", true, 3);
    // The choice holds over a scene load, and the run starts there.
    TapAndReload(Part("Buttons/Replay"));
    EXPECT_EQ(Value("Wave"), "4");
    std::vector<int> sent;
    // Subscribed after the reload and before Play, so the first wave sent is caught. The vector is
    // declared first and so outlives the subscription.
    Subscription sub = Stage::OnWaveSentOver.Add([&](int i) { sent.push_back(i); });
    Tap(Find("/Canvas/Menu/PlayButton"));
    session->RunFrames(60);
    ASSERT_FALSE(sent.empty());
    // Index 3 is the wave shown as 4. A run that ignored the choice would send 0 first.
    EXPECT_EQ(sent.front(), 3);
    EXPECT_EQ(rt().FindObjectOfType<Stage>()->stageSpawnersInstantiated.front()->waveLevel, 3);
}

TEST_F(DebugChooserTest, ResetDeletesEverySaveButTheGemsAndPlayStartsAfresh) {
    {
        // The gems file is written directly, with a value that can be recognised after the reset.
        GemsDataInFile gems;
        gems.allGems = 7;
        auto bytes = nrbf::Encode(gems);
        std::ofstream(data / "GemsData.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                    static_cast<std::streamsize>(bytes.size()));
    }
    Press("Stage", true, 2);
    Tap(Part("CoinButtons/Add1000"));
    chooser().UpdateRocketPowerUpgradeLevel(2);
    // Makes sure there is progress to delete; without it the checks after the reset could pass
    // with nothing done.
    ASSERT_EQ(Progress().currentStage, 3);
    ASSERT_EQ(Upgrades()._level_Upgrade_Ship, 2);
    ASSERT_GT(Bank(), 0u);

    TapAndReload(Part("Buttons/ResetAll"));
    EXPECT_EQ(Progress().currentWorld, 1);
    EXPECT_EQ(Progress().currentStage, 1);
    EXPECT_EQ(Loading::instance()->currentStage, 1) << "the progress keeper starts again too";
    EXPECT_EQ(Bank(), 0u);
    EXPECT_EQ(Upgrades(), UpgradesDataInFile{});
    const auto ships = ReadRecord<UpgradesShipInFile>(data / "upgrades_Ship_data.dat");
    ASSERT_EQ(ships.shipDatas.size(), 1u) << "the list starts again with the first ship";
    EXPECT_EQ(ships.shipDatas[0], ShipData{});
    EXPECT_EQ(ReadRecord<GemsDataInFile>(data / "GemsData.dat").allGems, 7) << "the gems stay";
    EXPECT_EQ(Value("Stage"), "1");
    EXPECT_EQ(Find("/Canvas/Menu/StageCard/Stage")->GetComponent<UIText>()->text, "Stage 1");
    // No file set aside as damaged and no temporary file may be left in the folder after the
    // reset.
    for (auto& e : fs::directory_iterator(data.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

    // Progress after the reset is saved as usual.
    Press("Stage", true);
    EXPECT_EQ(Progress().currentStage, 2);
}

TEST_F(DebugChooserTest, TheHiddenButtonOpensTheChooserOnExactlyItsCountedPress) {
    CheatButton& button = *Find("/DebugCanvas/Tab")->GetComponent<CheatButton>();
    // The chooser is open after launch, so it has to be closed before its opening can be seen.
    Tap(Part("Buttons/Close"));
    EXPECT_FALSE(ChooserShown());
    // With a count of 3, two presses leave the chooser hidden and the third opens it and sets the
    // count back to 0. The single press after the second close therefore counts as 1 and opens
    // nothing.
    button.nOfClicks = 3;
    Tap(Find("/DebugCanvas/Tab"), 2);
    EXPECT_FALSE(ChooserShown());
    Tap(Find("/DebugCanvas/Tab"));
    EXPECT_TRUE(ChooserShown());
    EXPECT_EQ(button.clicks(), 0) << "the count starts again";
    Tap(Part("Buttons/Close"));
    Tap(Find("/DebugCanvas/Tab"));
    EXPECT_FALSE(ChooserShown());
    EXPECT_EQ(button.clicks(), 1);
}

} // namespace
