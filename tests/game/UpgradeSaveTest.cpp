// The two upgrade save files on disk: what each operation writes, in which
// order, and what a later launch reads back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/InGameSettings.h"
#include "game/data/SaveRecords.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/nrbf/SaveFile.h"

using namespace nf;

namespace {

using Lines = std::vector<std::string>;

// Reads the whole file as raw bytes and decodes it into a record of type R. A failed decode is
// reported with the path but doesn't stop the test, so the caller still receives r and its own
// comparisons run as well.
template <class R> R ReadRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The empty braces build a default stream iterator, which marks the end of input, so the
    // vector takes the bytes up to the end of the file.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    R r;
    EXPECT_TRUE(nrbf::Decode(bytes, r).ok) << file;
    return r;
}

using test::WriteRecord;

// Arguments run ship, basic shot, interval, power, duration, distance, then the two flags.
// ShipRecord(0, 0, 0, 2) is therefore ship 0 with power level 2, and ShipRecord(3) is ship 3 with
// nothing bought.
ShipData ShipRecord(int ship, int basic = 0, int interval = 0, int power = 0, int duration = 0, int distance = 0,
              bool autofire = false, bool unlock = false) {
    ShipData d;
    d._level_Upgrade_Ship = ship;
    d._level_Upgrade_BasicShotInterval = basic;
    d._level_Upgrade_Interval = interval;
    d._level_Upgrade_Power = power;
    d._level_Upgrade_Duration = duration;
    d._level_Upgrade_Distance = distance;
    d._unlockAutoRocket = autofire;
    d._unlock = unlock;
    return d;
}

// One launch: settings and both keepers on scene objects of a fresh runtime.
struct UpgradeSaveTest : ::testing::Test {
    // Belongs to the fixture and not to a launch, so files written by one runtime are still there
    // when Launch builds the next one.
    test::TempDir dir;
    std::unique_ptr<Runtime> rt;
    InGameSettings* settings = nullptr;
    Lines log;

    void SetUp() override {
        Log::SetEnabled(true);
        // The sink captures this fixture and keeps two kinds of line: those that start with "Save
        // Data = " and the exact creation message. Other log output can't disturb the order
        // checks.
        Log::SetSink([this](std::string_view line) {
            std::string s(line);
            if (s.rfind("Save Data = ", 0) == 0 || s == "CREATE SAVE FILE...") log.push_back(s);
        });
        // Has to come before a Launch, because the keepers read and write their files as soon as
        // they are created.
        DataFolder::Use(dir.path());
    }
    void TearDown() override {
        // The runtime goes first, while the sink and the log it fills are still alive. The sink is
        // removed next, since it holds a pointer to this fixture.
        rt.reset();
        Log::SetSink(nullptr);
    }
    // Creates the components (their creation step runs here); the first frame is left to the test.
    void Launch(bool survivor = false, bool allShipsSameLevel = false) {
        // Destroys the previous scene before the new one is built. The assignment below would do
        // it in the other order, constructing the new runtime while the old keepers still exist.
        rt.reset();
        rt = std::make_unique<Runtime>(1);
        settings = rt->CreateObject("Settings")->AddComponent<InGameSettings>();
        // The flags are set before the keepers are added, because survivor mode already shows its
        // effect during a keeper's creation, ahead of the first frame.
        settings->survivorMode = survivor;
        settings->saveAllShipOnSameLevel = allShipsSameLevel;
        GameObject* keepers = rt->CreateObject("Upgrades");
        keepers->AddComponent<UpgradesSaveFiles>();
        keepers->AddComponent<UpgradesShipSaveFile>();
    }
    UpgradesSaveFiles& up() { return *UpgradesSaveFiles::instance(); }
    UpgradesShipSaveFile& ships() { return *UpgradesShipSaveFile::instance(); }
    UpgradesDataInFile upgradesOnDisk() { return ReadRecord<UpgradesDataInFile>(dir / "upgrades_data.dat"); }
    UpgradesShipInFile shipsOnDisk() { return ReadRecord<UpgradesShipInFile>(dir / "upgrades_Ship_data.dat"); }
    // Hands over the collected lines and leaves the log empty, so each check sees just the writes
    // made since the previous take().
    Lines take() { return std::exchange(log, {}); }
    // Changes the levels in memory without saving. A test has to call one of the save operations
    // before the files show them.
    void SetLevels(int ship, int basic, int interval, int power, int duration, int distance, bool autofire, bool unlock) {
        up().level_Upgrade_Ship = ship;
        up().level_Upgrade_BasicShotInterval = basic;
        up().level_Upgrade_Interval = interval;
        up().level_Upgrade_Power = power;
        up().level_Upgrade_Duration = duration;
        up().level_Upgrade_Distance = distance;
        up().unlock_AutoRocket = autofire;
        up().unlock = unlock;
    }
};

// These are complete log lines, compared as whole strings. The creation message names no file, so
// a check on it proves how many files were created but not which.
const std::string kUp = "Save Data = /upgrades_data.dat";
const std::string kShips = "Save Data = /upgrades_Ship_data.dat";

TEST_F(UpgradeSaveTest, FirstLaunchCreatesBothFilesAndTheFirstFrameRemembersShipZero) {
    Launch();
    EXPECT_EQ(upgradesOnDisk(), UpgradesDataInFile{});
    EXPECT_TRUE(shipsOnDisk().shipDatas.empty());
    // Creation alone makes both files, before a frame has run. The ship list is still empty at
    // this point; the entry for ship 0 appears with the first frame.
    EXPECT_EQ(take(), (Lines{"CREATE SAVE FILE...", "CREATE SAVE FILE..."}));
    rt->Frame();
    EXPECT_EQ(ships().shipDatas, (std::vector<ShipData>{ShipRecord(0)}));
    EXPECT_EQ(shipsOnDisk().shipDatas, (std::vector<ShipData>{ShipRecord(0)}));
    EXPECT_EQ(shipsOnDisk().current_Level_Ship, 0);
    EXPECT_EQ(take(), (Lines{kShips, kUp, kUp, kShips}));
}

TEST_F(UpgradeSaveTest, ALevelBoughtWritesTheShipFileOnceThenTheUpgradesFile) {
    Launch();
    rt->Frame();
    // Drops the lines logged by the launch and the first frame, so the next check starts from a
    // clean log.
    take();
    up().level_Upgrade_Power = 2;
    up().SaveCurrentShip("power");
    EXPECT_EQ(take(), (Lines{kShips, kUp}));
    EXPECT_EQ(shipsOnDisk().shipDatas, (std::vector<ShipData>{ShipRecord(0, 0, 0, 2)}));
    EXPECT_EQ(upgradesOnDisk()._level_Upgrade_Power, 2);

    up().UnlockRocket();
    EXPECT_EQ(take(), (Lines{kShips, kUp, kUp})) << "an unlock writes the upgrades file twice in a row";
    EXPECT_TRUE(upgradesOnDisk()._unlock);
    up().UnlockAutoFireRocket();
    EXPECT_EQ(take(), (Lines{kShips, kUp, kUp}));
    // The entry gathers the three steps: power level 2 from the first save, unlock from the second
    // call and automatic fire from the third. Later saves keep what earlier ones stored.
    EXPECT_EQ(shipsOnDisk().shipDatas, (std::vector<ShipData>{ShipRecord(0, 0, 0, 2, 0, 0, true, true)}));
}

TEST_F(UpgradeSaveTest, EvolvingFromShipTwoStartsShipThreeFromNothingAsAFourthEntry) {
    // The files are written before Launch so that the keepers load them. The braces fill basic
    // shot 3, interval 1, ship 2, power 4, duration 0 and distance 2, the same levels as the ship
    // 2 entry below.
    WriteRecord(dir / "upgrades_data.dat",
                UpgradesDataInFile{3, 1, /*ship*/ 2, 4, 0, 2, true, true});
    UpgradesShipInFile known;
    known.shipDatas = {ShipRecord(0, 5, 5, 5), ShipRecord(1, 6), ShipRecord(2, 3, 1, 4, 0, 2, true, true)};
    WriteRecord(dir / "upgrades_Ship_data.dat", known);
    Launch();
    rt->Frame();
    // Stops here if the prepared files weren't loaded, since the evolution checks below would
    // otherwise start from the wrong ship.
    ASSERT_EQ(up().level_Upgrade_Ship, 2);
    ASSERT_EQ(up().level_Upgrade_Power, 4);
    take();

    up().UnlockNextShip();
    // Five writes, alternating between the files and ending with the upgrades file. The checks
    // below cover the final contents, while this line pins the path that leads there.
    EXPECT_EQ(take(), (Lines{kUp, kShips, kUp, kShips, kUp}));
    UpgradesDataInFile expected;
    expected._level_Upgrade_Ship = 3;
    EXPECT_EQ(upgradesOnDisk(), expected);
    auto list = shipsOnDisk().shipDatas;
    // The size is asserted first because list[3] would read past the end of a shorter list.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3], ShipRecord(3));
    EXPECT_EQ(list[2], ShipRecord(2, 3, 1, 4, 0, 2, true, true)) << "the earlier ship keeps its upgrades";

    // Switching back to ship 2 restores its level with its upgrades.
    std::optional<ShipData> two = ships().GetShipLevel(2);
    ASSERT_TRUE(two);
    // SetShip takes over the ship number together with its levels and flags, and also saves: the
    // upgrades file names ship 2 again without a separate call.
    up().SetShip(*two);
    EXPECT_EQ(up().level_Upgrade_Ship, 2);
    EXPECT_EQ(up().level_Upgrade_BasicShotInterval, 3);
    EXPECT_EQ(up().level_Upgrade_Distance, 2);
    EXPECT_TRUE(up().unlock);
    EXPECT_EQ(upgradesOnDisk()._level_Upgrade_Ship, 2);
}

TEST_F(UpgradeSaveTest, AShipLevelWithoutAnEntryAnswersNone) {
    Launch();
    rt->Frame();
    EXPECT_TRUE(ships().GetShipLevel(0));
    // A level that isn't in the list gives an empty optional. The same holds for a negative or a
    // far too large number, so callers can ask without checking the range first.
    EXPECT_FALSE(ships().GetShipLevel(1)) << "ship 1 was never reached";
    EXPECT_FALSE(ships().GetShipLevel(-1));
    EXPECT_FALSE(ships().GetShipLevel(1000));
}

TEST_F(UpgradeSaveTest, VideoModeResetKeepsTheShipAndLeavesItsEntryAlone) {
    Launch();
    rt->Frame();
    SetLevels(2, 3, 1, 4, 0, 2, true, true);
    // Stores ship 2 as a second entry behind ship 0, which is why back() finds it after the reset.
    up().SaveCurrentShip();
    take();
    up().ResetAllUpgradesVideoMode();
    EXPECT_EQ(take(), (Lines{"CREATE SAVE FILE..."}));
    UpgradesDataInFile expected;
    // Every other field keeps its default, so the comparison proves that the ship number is the
    // one value to survive the reset.
    expected._level_Upgrade_Ship = 2;
    EXPECT_EQ(upgradesOnDisk(), expected);
    EXPECT_EQ(shipsOnDisk().shipDatas.back(), ShipRecord(2, 3, 1, 4, 0, 2, true, true));
}

TEST_F(UpgradeSaveTest, WithAllShipsOnTheSameLevelEveryRememberedShipTakesTheNewLevels) {
    // An empty list stays empty and the ship file is not written.
    Launch(false, true);
    rt->Frame();
    // In this mode the first frame doesn't add ship 0, unlike a normal launch.
    EXPECT_TRUE(ships().shipDatas.empty());
    take();
    up().level_Upgrade_Power = 1;
    up().SaveCurrentShip();
    EXPECT_EQ(take(), (Lines{kUp}));
    EXPECT_TRUE(shipsOnDisk().shipDatas.empty());

    // Three entries with different ship numbers, one of them already holding a level of its own.
    // Saving from ship 1 overwrites the levels and flags of all three but leaves each ship number
    // as it was.
    ships().shipDatas = {ShipRecord(0), ShipRecord(1, 9), ShipRecord(4)};
    SetLevels(1, 2, 3, 4, 1, 2, false, true);
    up().SaveCurrentShip();
    EXPECT_EQ(ships().shipDatas,
              (std::vector<ShipData>{ShipRecord(0, 2, 3, 4, 1, 2, false, true), ShipRecord(1, 2, 3, 4, 1, 2, false, true),
                                     ShipRecord(4, 2, 3, 4, 1, 2, false, true)}));
}

TEST_F(UpgradeSaveTest, SavingAShipReplacesTheLastEntryOfItsLevelOrAppends) {
    Launch();
    // Level 1 occurs twice on purpose. Saving level 1 changes the entry at index 2 and not the one
    // at index 0; level 5 has no match and goes to the end.
    ships().shipDatas = {ShipRecord(1, 1), ShipRecord(0), ShipRecord(1, 2)};
    ships().SaveShip(ShipRecord(1, 7));
    EXPECT_EQ(ships().shipDatas, (std::vector<ShipData>{ShipRecord(1, 1), ShipRecord(0), ShipRecord(1, 7)}));
    ships().SaveShip(ShipRecord(5, 3));
    EXPECT_EQ(shipsOnDisk().shipDatas, (std::vector<ShipData>{ShipRecord(1, 1), ShipRecord(0), ShipRecord(1, 7), ShipRecord(5, 3)}));
}

TEST_F(UpgradeSaveTest, WipesAndTheNextLaunchReadsWhatWasWritten) {
    Launch();
    rt->Frame();
    SetLevels(3, 1, 2, 3, 4, 4, true, false);
    // Sets the flag that SetLevels left false and saves, which adds an entry for ship 3. With ship
    // 0 from the first frame and ship 1 saved next, the relaunch finds three entries.
    up().UnlockRocket();
    ships().SaveShip(ShipRecord(1, 1));

    // Relaunch: both keepers read back exactly what the files hold.
    Launch();
    EXPECT_EQ(up().level_Upgrade_Ship, 3);
    EXPECT_EQ(up().level_Upgrade_Duration, 4);
    EXPECT_TRUE(up().unlock && up().unlock_AutoRocket);
    EXPECT_EQ(ships().shipDatas.size(), 3u);
    rt->Frame();
    take();

    up().ResetAllUpgrades();
    // The wipe saves the upgrades file and then creates it anew, and doesn't touch the ship file,
    // which needs its own reset below.
    EXPECT_EQ(take(), (Lines{kUp, "CREATE SAVE FILE..."}));
    EXPECT_EQ(upgradesOnDisk(), UpgradesDataInFile{});
    ships().ResetShipsData();
    EXPECT_EQ(take(), (Lines{kShips}));
    EXPECT_TRUE(shipsOnDisk().shipDatas.empty());

    // Survivor mode starts every launch from nothing.
    up().PutAllUpgradeToMax(6);
    // The argument isn't applied to every upgrade alike: power takes the 6, while distance ends at
    // 4.
    EXPECT_EQ(upgradesOnDisk()._level_Upgrade_Power, 6);
    EXPECT_EQ(upgradesOnDisk()._level_Upgrade_Distance, 4);
    Launch(true);
    EXPECT_EQ(up().level_Upgrade_Power, 0);
    EXPECT_EQ(upgradesOnDisk(), UpgradesDataInFile{});
}

TEST_F(UpgradeSaveTest, VideoPreparationGivesFiveClearedShipsNumberedByPosition) {
    UpgradesShipInFile known;
    known.shipDatas = {ShipRecord(0, 2)};
    WriteRecord(dir / "upgrades_Ship_data.dat", known);
    Launch();
    // Empties the list in memory while the file still holds ship 0 with level 2. That entry
    // nevertheless heads the result, followed by the five new ones.
    ships().shipDatas.clear();
    ships().SetUpAllDataForVideo();
    EXPECT_EQ(shipsOnDisk().shipDatas,
              (std::vector<ShipData>{ShipRecord(0, 2), ShipRecord(1), ShipRecord(2), ShipRecord(3), ShipRecord(4), ShipRecord(0)}));
    // Clears the levels but keeps the numbering: the first entry loses its basic shot level 2, and
    // the entry at index 3 is still ship 3.
    ships().ResetAllShipToZeroLevel();
    EXPECT_EQ(shipsOnDisk().shipDatas[0], ShipRecord(0));
    EXPECT_EQ(shipsOnDisk().shipDatas[3], ShipRecord(3));
}

TEST_F(UpgradeSaveTest, ASecondKeeperRemovesItsObjectAndDeletedFilesAreMadeAgain) {
    Launch();
    UpgradesSaveFiles* first = &up();
    GameObject* extra = rt->CreateObject("Extra");
    // A Ref tests false once its object is destroyed, so it can be checked after the frame, when
    // the raw pointer must no longer be used.
    Ref<GameObject> extraRef = extra;
    extra->AddComponent<UpgradesSaveFiles>();
    rt->Frame();
    EXPECT_EQ(&up(), first);
    EXPECT_FALSE(extraRef) << "the second keeper's object was destroyed";

    // Both files are removed while the keepers are still running. The following Launch then finds
    // an empty folder and has to create them as on a first start.
    up().Deletedata();
    ships().Deletedata();
    EXPECT_FALSE(std::filesystem::exists(dir / "upgrades_data.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "upgrades_Ship_data.dat"));
    Launch();
    EXPECT_TRUE(std::filesystem::exists(dir / "upgrades_data.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "upgrades_Ship_data.dat"));
}

} // namespace
