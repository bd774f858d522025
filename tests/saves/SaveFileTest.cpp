// The save procedure on real files: first launch, saves, failures between
// the temporary file and the rename, processes killed while saving, and
// damaged files at load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "platform/nrbf/SaveFile.h"

namespace nf::test {
namespace {

namespace fs = std::filesystem;
using nrbf::LoadOutcome;

// Collects what the save code logs, so a test can check both the text and the number of lines. A
// silent success is checked as an empty list.
struct Logged {
    std::vector<std::string> lines;
    nrbf::SaveFileOptions Options(bool flush = true) {
        nrbf::SaveFileOptions o;
        // The callback holds a pointer to this object, so the Logged must outlive the options it
        // hands out and must not be moved while they are in use.
        o.log = [this](const std::string& line) { lines.push_back(line); };
        o.flushToDisk = flush;
        return o;
    }
    std::string All() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

PlayerData FirstLaunch() { return PlayerData{1, 1}; }

// A failed read leaves the record as it was, and EXPECT_TRUE does not stop the test. The odd start
// values {-9, -9} then come back to the caller, where they match none of the expected records.
PlayerData ReadPlayer(const std::string& path) {
    PlayerData p{-9, -9};
    nrbf::ReadResult r = nrbf::Decode(ReadFile(path), p);
    EXPECT_TRUE(r.ok) << r.Message();
    return p;
}

TEST(SaveFile, FirstLoadCreatesTheFileWithFreshValuesThenSavesReplaceIt) {
    TempDir dir;
    Logged log;
    std::string path = dir / "save_02.dat";
    PlayerData p;
    nrbf::LoadReport report = nrbf::LoadOrCreate<PlayerData>(path, p, FirstLaunch, log.Options());
    EXPECT_EQ(report.outcome, LoadOutcome::Created);
    EXPECT_TRUE(report.stored);
    EXPECT_EQ(p, FirstLaunch());
    EXPECT_EQ(ReadPlayer(path), FirstLaunch());

    p = PlayerData{4, 2};
    EXPECT_TRUE(nrbf::Save(path, p, log.Options()));
    EXPECT_TRUE(nrbf::Save(path, p, log.Options(false)));
    EXPECT_EQ(ReadFile(path), nrbf::Encode(p));

    PlayerData loaded;
    EXPECT_EQ(nrbf::LoadOrCreate<PlayerData>(path, loaded, FirstLaunch, log.Options()).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(loaded, p);
    // The listing is compared as a whole, so a leftover temporary file or a copy moved aside would
    // fail here, not just a missing save file.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"save_02.dat"});
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

// Saving what the file already holds writes nothing (no temporary file, no
// replace); a change, or a file damaged since, is written again.
TEST(SaveFile, ASaveThatChangesNothingIsNotWrittenAgain) {
    TempDir dir;
    std::string path = dir / "save_02.dat";
    PlayerData p;
    nrbf::LoadOrCreate<PlayerData>(path, p, FirstLaunch);
    int replaced = 0;
    nrbf::SaveFileOptions options;
    // The hook runs when the temporary file is complete and about to replace the old one, so the
    // counter counts real writes. It stays 0 for the unchanged record, goes to 1 for {7, 1}, stays
    // 1 for the repeat, and reaches 2 after the file is altered from outside.
    options.beforeReplace = [&] { ++replaced; };
    EXPECT_TRUE(nrbf::Save(path, p, options));
    EXPECT_EQ(replaced, 0) << "the file holds these bytes already";
    p = PlayerData{7, 1};
    EXPECT_TRUE(nrbf::Save(path, p, options));
    EXPECT_TRUE(nrbf::Save(path, p, options));
    EXPECT_EQ(replaced, 1);
    // One extra zero byte still loads as {7, 1}, because the reader accepts leftover bytes. Save
    // therefore has to compare the whole file with the encoded record; comparing the values read
    // would skip this write.
    std::vector<uint8_t> longer = nrbf::Encode(p);
    longer.push_back(0);
    WriteFile(path, longer);
    EXPECT_TRUE(nrbf::Save(path, p, options));
    EXPECT_EQ(replaced, 2) << "a file with more bytes than the record is not the record";
    EXPECT_EQ(ReadFile(path), nrbf::Encode(p));
}

TEST(SaveFile, AShorterRecordLeavesNoTailOfTheLongerOne) {
    TempDir dir;
    std::string path = dir / "upgrades_Ship_data.dat";
    UpgradesShipInFile ships;
    // Save refuses a path with no file, so the file has to be created before the two saves.
    nrbf::LoadOrCreate<UpgradesShipInFile>(path, ships);
    ASSERT_TRUE(nrbf::Save(path, TestShips(5)));
    ASSERT_TRUE(nrbf::Save(path, TestShips(1)));
    // Compares bytes, not values: the reader ignores what follows the record, so a tail left from
    // the five ships would go unnoticed after decoding.
    EXPECT_EQ(ReadFile(path), nrbf::Encode(TestShips(1)));
}

// The outcome must be Loaded and not Recovered: bytes after the end of the record are no damage,
// so the file is neither moved aside nor replaced by fresh values.
TEST(SaveFile, LoadsAFileWithLeftoverBytesAsTheDotNetRuntimeWroteIt) {
    TempDir dir;
    std::string path = dir / "upgrades_Ship_data.dat";
    std::vector<uint8_t> bytes = ReadFile(FixturePath(std::string(kLeftoverFixture) + ".dat"));
    WriteFile(path, bytes);
    UpgradesShipInFile ships;
    EXPECT_EQ(nrbf::LoadOrCreate<UpgradesShipInFile>(path, ships).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(ships, TestShips(1));
    EXPECT_EQ(ReadFile(path), bytes) << "loading must not rewrite the file";
}

// Creating a file is left to LoadOrCreate. A refused save returns false, leaves the folder empty,
// with no temporary file either, and logs one line with the reason.
TEST(SaveFile, SaveNeverCreatesAMissingFile) {
    TempDir dir;
    Logged log;
    std::string path = dir / "money_data.dat";
    EXPECT_FALSE(nrbf::Save(path, MoneyDataInFile{5}, log.Options()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(ListDir(dir.path()).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("does not exist"), std::string::npos) << log.lines[0];

    // Nor in a folder that is not there.
    EXPECT_FALSE(nrbf::Save(dir / "gone/money_data.dat", MoneyDataInFile{5}, log.Options()));
}

TEST(SaveFile, FailureBetweenTemporaryFileAndRenameLeavesTheOldFile) {
    TempDir dir;
    Logged log;
    std::string path = dir / "save_02.dat";
    PlayerData p;
    // Starts from {3, 2}, which differs from the {9, 9} saved below, so the old and the new
    // content cannot be confused.
    nrbf::LoadOrCreate<PlayerData>(path, p, [] { return PlayerData{3, 2}; });
    std::vector<uint8_t> before = ReadFile(path);

    nrbf::SaveFileOptions options = log.Options();
    // Stays false if the hook does not run or finds no file with the temporary prefix, so the
    // check after the save also proves that both happened. The search goes by prefix because the
    // rest of the name is chosen by the save code.
    bool tempWasComplete = false;
    options.beforeReplace = [&] {
        for (const std::string& name : ListDir(dir.path()))
            if (name.rfind("save_02.dat.tmp-", 0) == 0)
                tempWasComplete = ReadFile(dir / name) == nrbf::Encode(PlayerData{9, 9});
        throw std::runtime_error("power cut");
    };
    // The exception from the hook must not reach the caller: Save turns it into false, removes its
    // temporary file and logs the exception's text.
    EXPECT_FALSE(nrbf::Save(path, PlayerData{9, 9}, options));
    EXPECT_TRUE(tempWasComplete);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ReadPlayer(path), (PlayerData{3, 2}));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"save_02.dat"}) << "the temporary file is removed";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("power cut"), std::string::npos) << log.lines[0];

    // A temporary file left by a crash does not stop the next save, nor is it written through.
    WriteFile(path + ".tmp", std::vector<uint8_t>{1, 2, 3});
    EXPECT_TRUE(nrbf::Save(path, PlayerData{5, 5}));
    EXPECT_EQ(ReadPlayer(path), (PlayerData{5, 5}));
    EXPECT_EQ(ReadFile(path + ".tmp"), (std::vector<uint8_t>{1, 2, 3}));
    // The stale file is also left in place. Its name ends in ".tmp", while the save's own
    // temporary names go on with "-" and more, so the two do not collide.
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"save_02.dat", "save_02.dat.tmp"}));
}

// A child saves over and over, alternating short and long records, until it
// is killed; whatever moment the kill hits, the file loads.
TEST(SaveFile, ProcessKilledWhileSavingNeverLeavesAnUnloadableFile) {
    TempDir dir;
    std::string path = dir / "upgrades_Ship_data.dat";
    // A fixed seed gives the same series of delays in each run, though where a kill lands still
    // depends on scheduling.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        UpgradesShipInFile ships;
        ASSERT_TRUE(nrbf::LoadOrCreate<UpgradesShipInFile>(path, ships).stored);
        // The child sends one byte through this pipe after its first save, so the parent does not
        // start its delay before saving is under way.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            nrbf::SaveFileOptions options;
            // Even rounds flush to disk and odd rounds do not, so kills hit both ways of writing.
            options.flushToDisk = round % 2 == 0;
            // The loop has no exit, so the child cannot fall back into the test framework or run
            // the TempDir destructor, which would delete the folder the parent still uses.
            for (int i = 0;; ++i) {
                nrbf::Save(path, TestShips(i % 7), options);
                if (i == 0) {
                    char c = 1;
                    (void)!::write(ready[1], &c, 1);
                }
            }
        }
        ::close(ready[1]);
        char c;
        // The parent has closed its own write end by now. If the child dies before it writes, this
        // read returns 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child ends the race: once it is gone, nothing can change the file while
        // it is checked.
        int status = 0;
        ::waitpid(child, &status, 0);

        UpgradesShipInFile got;
        nrbf::ReadResult r = nrbf::Decode(ReadFile(path), got);
        ASSERT_TRUE(r.ok) << "round " << round << ": " << r.Message();
        // The child saves i % 7 ships, so 6 is the most a whole record can hold. The count found
        // then selects the list to compare with, and a mix of two saves would not match it.
        ASSERT_LE(got.shipDatas.size(), 6u);
        EXPECT_EQ(got, TestShips(static_cast<int>(got.shipDatas.size())));
        // Makes the next round start by creating the file again. The folder is not listed here,
        // since a killed child cannot remove its temporary file.
        nrbf::Delete(path);
    }
}

// The content is a function, so it is built when its test runs and not when the cases are
// registered.
struct Damage {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
};

class DamagedAtLoad : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedAtLoad, IsMovedAsideAndTheRecordStartsFresh) {
    TempDir dir;
    Logged log;
    std::string path = dir / "save_02.dat";
    std::vector<uint8_t> damaged = GetParam().bytes();
    WriteFile(path, damaged);

    PlayerData p{8, 8};
    nrbf::LoadReport report = nrbf::LoadOrCreate<PlayerData>(path, p, FirstLaunch, log.Options());
    EXPECT_EQ(report.outcome, LoadOutcome::Recovered);
    EXPECT_TRUE(report.stored);
    EXPECT_EQ(p, FirstLaunch());
    // regex_match must match the whole path, so with a single damaged copy nothing may follow the
    // UTC time stamp.
    EXPECT_TRUE(std::regex_match(report.movedTo, std::regex(".*/save_02\\.dat\\.damaged-\\d{8}T\\d{6}Z")))
        << report.movedTo;
    EXPECT_EQ(ReadFile(report.movedTo), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(ReadPlayer(path), FirstLaunch());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot be read"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(report.movedTo), std::string::npos) << log.lines[0];

    // The game goes on: saves work again.
    EXPECT_TRUE(nrbf::Save(path, PlayerData{2, 1}));
    EXPECT_EQ(ReadPlayer(path), (PlayerData{2, 1}));
}

// WrongRecord is a sound file of another class, and TooLarge is one byte over the size limit. Both
// must end like plain garbage: moved aside and replaced by fresh values.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAtLoad,
    ::testing::Values(
        Damage{"Empty", [] { return std::vector<uint8_t>{}; }},
        Damage{"Truncated",
               [] {
                   std::vector<uint8_t> b = nrbf::Encode(PlayerData{5, 3});
                   // Half a record still has a good header, so reading fails partway through and
                   // not at the first byte.
                   b.resize(b.size() / 2);
                   return b;
               }},
        Damage{"Garbage", [] { return std::vector<uint8_t>(300, 0xab); }},
        Damage{"WrongRecord", [] { return nrbf::Encode(MoneyDataInFile{1000}); }},
        Damage{"TooLarge", [] { return std::vector<uint8_t>(nrbf::kMaxSaveFileBytes + 1, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The time stamp in the name counts whole seconds, so two quick recoveries would ask for the same
// name. Without a distinct second name, the copy holding 2 would replace the one holding 1.
TEST(SaveFile, TwoDamagedCopiesInTheSameSecondBothSurvive) {
    TempDir dir;
    std::string path = dir / "GemsData.dat";
    std::vector<std::string> moved;
    for (uint8_t junk : {uint8_t(1), uint8_t(2)}) {
        WriteFile(path, std::vector<uint8_t>{junk});
        GemsDataInFile gems;
        moved.push_back(nrbf::LoadOrCreate<GemsDataInFile>(path, gems).movedTo);
    }
    ASSERT_NE(moved[0], moved[1]);
    EXPECT_EQ(ReadFile(moved[0]), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadFile(moved[1]), std::vector<uint8_t>{2});
}

// The order matters: the refused save has to be checked before LoadOrCreate, which brings the file
// back.
TEST(SaveFile, DeleteRemovesTheFileUntilTheNextLoad) {
    TempDir dir;
    std::string path = dir / "money_data.dat";
    MoneyDataInFile money;
    nrbf::LoadOrCreate<MoneyDataInFile>(path, money);
    EXPECT_TRUE(nrbf::Delete(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(nrbf::Delete(path)) << "deleting a deleted file is no error";
    EXPECT_FALSE(nrbf::Save(path, MoneyDataInFile{3})) << "deleted files stay deleted";
    EXPECT_EQ(nrbf::LoadOrCreate<MoneyDataInFile>(path, money).outcome, LoadOutcome::Created);
    EXPECT_TRUE(fs::exists(path));
}

// With the parent folder absent the file cannot be created, yet the caller gets usable fresh
// values in place of {6, 6}. The stored flag tells it that nothing reached the disk.
TEST(SaveFile, AFolderThatCannotBeWrittenKeepsTheGameGoing) {
    TempDir dir;
    Logged log;
    std::string path = dir / "missing-folder/save_02.dat";
    PlayerData p{6, 6};
    nrbf::LoadReport report = nrbf::LoadOrCreate<PlayerData>(path, p, FirstLaunch, log.Options());
    EXPECT_EQ(report.outcome, LoadOutcome::Created);
    EXPECT_FALSE(report.stored);
    EXPECT_EQ(p, FirstLaunch());
    // Counted before the save below, which also has something to report.
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_FALSE(nrbf::Save(path, p, log.Options()));
}

// The file does not exist, so Save has to log its refusal. The exception from the log must be
// swallowed and the result still be false.
TEST(SaveFile, ALogThatThrowsDoesNotBreakSaving) {
    TempDir dir;
    nrbf::SaveFileOptions options;
    options.log = [](const std::string&) { throw std::runtime_error("log full"); };
    EXPECT_FALSE(nrbf::Save(dir / "none.dat", PlayerData{}, options));
}

}  // namespace
}  // namespace nf::test
