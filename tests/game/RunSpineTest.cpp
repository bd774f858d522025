// The run spine: run control, the catalogue and its multipliers, progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/data/Prefabs.h"
#include "game/data/SaveRecords.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Files.h"
#include "platform/nrbf/SaveFile.h"

using namespace nf;

namespace {

// Adds nothing to BB_Spawner; it exists so that the loader has a concrete type to create from the
// fixture's content.
struct TestSpawner : Behaviour<TestSpawner, BB_Spawner> {};

// A bare spawner for the fixture, beside the game's own types.
void RegisterTestTypes() {
    PrefabLoader::Register<TestSpawner>("TestSpawner", [](TestSpawner& s, FieldReader& r) { r.get("spawnerType", s.spawnerType); });
}

// The record is encoded in the game's own save format. The stream is a temporary that closes at
// the end of its statement, so the file is complete before a launch reads it.
void WriteProgressFile(const std::filesystem::path& file, int world, int stage) {
    PlayerData d;
    d.currentWorld = world;
    d.currentStage = stage;
    auto bytes = nrbf::Encode(d);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be decoded fails the test and names the path, but the record is still
// returned, so the caller's own checks run on as well.
PlayerData ReadProgressFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PlayerData d;
    EXPECT_TRUE(nrbf::Decode(bytes, d).ok) << file;
    return d;
}

// There is no SetUp: a test calls Launch itself, so that it can first place files in the folder.
// Folder and analytics outlive the session, which lets a second Launch stand for restarting the
// game on the same saves.
struct SpineTest : ::testing::Test {
    test::TempDir dir;
    std::shared_ptr<MemoryAnalytics> analytics = std::make_shared<MemoryAnalytics>();
    std::unique_ptr<GameSession> session;

    void Launch() {
        SessionConfig c;
        c.registerComponents = RegisterTestTypes;
        c.dataDir = dir.path();
        c.assetsDir = test::Fixture("spine");
        c.analytics = analytics;
        // The old session is destroyed before the new one is built. Assigning directly would
        // construct the new one first, and two sessions would be alive at once over the same
        // instances and files.
        session.reset();
        session = std::make_unique<GameSession>(c);
    }
    LevelController& lc() { return *LevelController::instance(); }
    Loading& progress() { return *Loading::instance(); }
    GameManager& gm() { return *session->runtime().FindObjectOfType<GameManager>(); }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (auto& e : analytics->events) out.push_back(std::string(ToString(e.status)) + " " + e.name);
        return out;
    }
};

TEST_F(SpineTest, ARunSendsStartThenEndsOnceWithCompleteOrFail) {
    Launch();
    int victories = 0, defeats = 0;
    Subscription v = LevelController::OnVictory.Add([&] { ++victories; });
    Subscription d = LevelController::OnDefeat.Add([&] { ++defeats; });
    lc().StartGame();
    EXPECT_TRUE(lc().gameStarted);
    lc().TriggerVictory();
    // Only the first trigger after StartGame counts. The two that follow must change neither
    // counter nor add an event, whichever outcome they ask for.
    lc().TriggerDefeat(); // an enemy reaching the ground after the boss died
    lc().TriggerVictory();
    EXPECT_FALSE(lc().gameStarted);
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(defeats, 0);
    // The same controller can be started again. Triggering an outcome doesn't advance progress by
    // itself, so the second run is reported as 1.1 too.
    lc().StartGame();
    lc().TriggerDefeat();
    lc().TriggerDefeat(); // two enemies on the ground line in one frame
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start 1.1", "Complete 1.1", "Start 1.1", "Fail 1.1"}));
    // Events were recorded although no frame has run yet; initialising waits for the first frame.
    EXPECT_EQ(analytics->initializeCount, 0);
    session->Frame();
    EXPECT_EQ(analytics->initializeCount, 1) << "initialised on the controller's first frame";
}

TEST_F(SpineTest, ASecondLevelControllerRemovesOnlyItsOwnComponent) {
    Launch();
    LevelController* first = &lc();
    GameObject* other = session->runtime().CreateObject("another");
    // The duplicate takes itself away within one frame. Its object must stay, since it may carry
    // other components, and the first controller must remain the instance.
    other->AddComponent<LevelController>();
    session->Frame();
    EXPECT_EQ(LevelController::instance(), first);
    EXPECT_EQ(other->GetComponent<LevelController>(), nullptr);
    EXPECT_FALSE(other->destroyPending());
}

TEST_F(SpineTest, ProgressCyclesContainersAndANewWorldStartsFromNothing) {
    Launch();
    // Container 1 has stages 1 and 2; container 2 has stage 1 only; worlds cycle 1, 2, 1, 2.
    struct Step { int world, stage; bool newWorld; };
    // Traced from world 1, stage 1: container 1 still has stage 2, then world 2 begins. Container
    // 2 has a single stage, so world 3 follows at once and plays container 1 again, with its two
    // stages, before worlds 4 and 5.
    const Step expected[] = {{1, 2, false}, {2, 1, true}, {3, 1, true}, {3, 2, false}, {4, 1, true}, {5, 1, true}};
    for (const Step& s : expected) {
        // Refilled before each step, so that a cleared balance can only come from this step. The
        // reset count keeps growing and is therefore compared with its value just before.
        Money::instance()->moneyGeneral = 500;
        int resetsBefore = UpgradesShipSaveFile::instance()->resets;
        bool newWorld = gm().AdvanceProgress();
        EXPECT_EQ(progress().currentWorld, s.world);
        EXPECT_EQ(progress().currentStage, s.stage);
        EXPECT_EQ(newWorld, s.newWorld);
        EXPECT_EQ(Money::instance()->moneyGeneral, s.newWorld ? 0u : 500u);
        EXPECT_EQ(UpgradesShipSaveFile::instance()->resets, resetsBefore + (s.newWorld ? 1 : 0));
        // Nothing else saves in between, so advancing must have written the new position to disk
        // itself.
        PlayerData onDisk = ReadProgressFile(dir / "save_02.dat");
        EXPECT_EQ(onDisk.currentWorld, s.world);
        EXPECT_EQ(onDisk.currentStage, s.stage);
    }
}

TEST_F(SpineTest, ReplayReloadsTheSceneAndLeavesProgressAlone) {
    Launch();
    // Points at the controller of the first scene, so it turns empty once that scene is replaced.
    // No frame is run by hand: the reload has happened by the time GoToNextLevel returns.
    Ref<LevelController> before = &lc();
    gm().GoToNextLevel();
    EXPECT_EQ(progress().currentStage, 2);
    EXPECT_FALSE(before) << "the scene was loaded again";
    gm().ReplayGame();
    EXPECT_EQ(progress().currentStage, 2);
    EXPECT_EQ(ReadProgressFile(dir / "save_02.dat").currentStage, 2);
    EXPECT_NE(LevelController::instance(), nullptr);
}

TEST_F(SpineTest, MultipliersSaturateAtTheLargestInt) {
    Launch();
    InGameSettings& s = *InGameSettings::Instance();
    // Each step multiplies by 100: stage 5 gives 100 to the fourth, 100000000. Stage 6 would need
    // 10000000000, which doesn't fit an int, so it and stage 7 stay at 2147483647.
    const int stageMult[] = {1, 100, 10000, 1000000, 100000000, 2147483647, 2147483647};
    for (int stage = 1; stage <= 7; ++stage) {
        progress().currentStage = stage;
        EXPECT_EQ(s.GetMultiplierLevel_CurrentStage(), stageMult[stage - 1]) << "stage " << stage;
        EXPECT_EQ(s.multiplierDEBUGValue(), stageMult[stage - 1]);
    }
    // Ship levels count from zero and stages from one, so level 0 and stage 1 both give 1, and the
    // table is indexed without the shift used above.
    for (int level = 0; level <= 6; ++level) {
        UpgradesSaveFiles::instance()->level_Upgrade_Ship = level;
        EXPECT_EQ(s.GetMultiplierLevel_CurrentShip(), stageMult[level]) << "ship level " << level;
    }
}

TEST_F(SpineTest, CatalogueLookupsClampShipsAndTakeTheFirstSpawnerEntry) {
    Launch();
    InGameResources& r = *InGameResources::Instance();
    auto& fleet = r.theme().shipsPrefabs[0].shipsOfThisWorld;
    // Indexes outside the fleet go to its nearest end: -3 gives the first ship and 99 the third. A
    // spawner type that isn't in the catalogue gives null instead.
    EXPECT_EQ(r.GetShip(-3), fleet[0].get());
    EXPECT_EQ(r.GetShip(1), fleet[1].get());
    EXPECT_EQ(r.GetShip(99), fleet[2].get());
    EXPECT_EQ(r.GetSpawnerType(SpawnerType::Simp_01), r.allSpawners[0].spawnerPrefab.get());
    EXPECT_EQ(r.GetSpawnerType(SpawnerType::Circ_01), nullptr);
    // The fleet is chosen at lookup time from the current world, so the change takes effect
    // without a reload.
    progress().currentWorld = 2;
    EXPECT_EQ(r.GetShip(0), r.theme().shipsPrefabs[1].shipsOfThisWorld[0].get()) << "world 2 uses the second fleet";
}

TEST_F(SpineTest, LaunchCasesOfTheProgressFile) {
    // first launch
    Launch();
    EXPECT_EQ(progress().savedFile(), "/save_02.dat");
    PlayerData d = ReadProgressFile(dir / "save_02.dat");
    EXPECT_EQ(d.currentWorld, 1);
    EXPECT_EQ(d.currentStage, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "player_data.dat"));
    struct Case { int world, stage; int expectWorld; };
    // An old file at world 3, stage 4 comes up as world 2, stage 1; one at world 1 stays at world
    // 1. The stage is not carried over in either case.
    for (Case c : {Case{3, 4, 2}, Case{1, 5, 1}}) {
        session.reset();
        // The current file has to go first, because the old one is ignored while it exists, as the
        // last part of this test shows.
        std::filesystem::remove(dir / "save_02.dat");
        WriteProgressFile(dir / "player_data.dat", c.world, c.stage);
        Launch();
        EXPECT_EQ(progress().currentWorld, c.expectWorld);
        EXPECT_EQ(progress().currentStage, 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "player_data.dat"));
        EXPECT_EQ(ReadProgressFile(dir / "save_02.dat").currentWorld, c.expectWorld);
        EXPECT_EQ(UpgradesShipSaveFile::instance()->resets, 1) << "ship data reset by the migration";
    }
    // both files present: the current one wins and the old one is left alone
    session.reset();
    WriteProgressFile(dir / "save_02.dat", 3, 2); // world 3 plays container 1, which has a stage 2
    // The two files hold different positions, so the result tells which one was read.
    WriteProgressFile(dir / "player_data.dat", 5, 5);
    Launch();
    EXPECT_EQ(progress().currentWorld, 3);
    EXPECT_EQ(progress().currentStage, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "player_data.dat"));
    // This index counts from zero and has a longer cycle than the two stage containers: world 3
    // gives 2, and world 7 wraps round to 0.
    progress().currentWorld = 7;
    EXPECT_EQ(progress().GetWorldIndexToInstanciate(), 0);
    progress().currentWorld = 3;
    EXPECT_EQ(progress().GetWorldIndexToInstanciate(), 2);
}

TEST_F(SpineTest, ADamagedProgressFileIsMovedAsideAndPlayGoesOn) {
    std::ofstream(dir / "save_02.dat", std::ios::binary) << "not a save file at all";
    Launch();
    EXPECT_EQ(progress().currentWorld, 1);
    EXPECT_EQ(progress().currentStage, 1);
    // Only the start of the name is compared, and exactly one such file may exist. The unreadable
    // contents are kept under that name while a new file at stage 1 takes the original place.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("save_02.dat.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(ReadProgressFile(dir / "save_02.dat").currentStage, 1);
}

TEST(ContentErrors, NameTheFileAndTheEntry) {
    test::TempDir assets;
    std::filesystem::create_directories(assets / "templates");
    std::filesystem::create_directories(assets / "scene");
    std::filesystem::copy(test::Fixture("spine/templates/test.json"), assets / "templates/test.json");
    std::ifstream in(test::Fixture("spine/scene/core.json"));
    std::string scene((std::istreambuf_iterator<char>(in)), {});
    // One edit to the good scene text, and a part of the error that it must cause.
    struct Case { std::string from, to, message; };
    const Case cases[] = {
        {"\"lerpMaxCursorForSpawners\": 1", "\"lerpMaxCursorForSpawner\": 1", "Settings.components[0](InGameSettings).lerpMaxCursorForSpawner: unknown field"},
        {"\"@SpawnerTiny\"", "\"@SpawnerHuge\"", "nothing is called \"@SpawnerHuge\""},
        {"\"spawnerType\": \"Tiny_01\", \"timeBeforeNextWave\": 2", "\"spawnerType\": \"Circ_01\", \"timeBeforeNextWave\": 2", "no spawner template for \"Circ_01\""},
        {"\"Simp_01\", \"spawnerPrefab\": \"@SpawnerA\"", "\"Simp_1\", \"spawnerPrefab\": \"@SpawnerA\"", "unknown value \"Simp_1\""},
        {"{ \"shipsOfThisWorld\": [\"@ShipB\"] }\n", "\n", "one fleet per world is needed"},
    };
    for (const Case& c : cases) {
        std::string text = scene;
        auto at = text.find(c.from);
        // If the fixture's wording changes, the edit would silently do nothing, so a text that
        // isn't found stops the test here.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        if (c.message == "one fleet per world is needed") {
            // drop the trailing comma left behind
            auto comma = text.rfind("},", at);
            // With the second fleet removed, the comma after the first would make the file invalid
            // JSON and hide the error wanted here. Only the comma is erased; the brace before it
            // stays.
            text.erase(comma + 1, 1);
        }
        std::ofstream(assets / "scene/core.json") << text;
        // A new folder for each case, so no save from an earlier one can affect the launch.
        test::TempDir data;
        SessionConfig cfg;
        cfg.dataDir = data.path();
        cfg.assetsDir = assets.path();
        cfg.analytics = std::make_shared<MemoryAnalytics>();
        cfg.registerComponents = RegisterTestTypes;
        try {
            // The content is loaded in the constructor, so the error must be thrown from there;
            // getting past this line is the failure.
            GameSession s(cfg);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("core.json"), std::string::npos) << "names the file: " << e.what();
        }
    }
}

} // namespace
