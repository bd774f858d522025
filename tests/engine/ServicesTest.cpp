// Stored preferences, the data folder and the analytics file, on real files.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "platform/engine/Analytics.h"
#include "platform/engine/Files.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Only a path is made here: a leftover of that name is removed and nothing is created, so the
// folder must be made before a file is written in it, and each test removes it at its end.
fs::path FreshDir() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("nf-services-" + std::to_string(rd()));
    fs::remove_all(p);
    return p;
}

TEST(Prefs, SurviveARestartAndADamagedFileIsSetAside) {
    Runtime rt; // the store is the runtime's
    fs::path dir = FreshDir();
    ASSERT_TRUE(DataFolder::Use(dir / "deep/er"));
    fs::path file = DataFolder::File("prefs.json");
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("tutoHoldToFire"));
    Prefs::SetInt("tutoHoldToFire", 1);
    Prefs::SetInt("levelBonusMoneyEnemy", 7);
    // No save call stands between the SetInt calls and this Open, so the values have to reach the
    // file without one.
    Prefs::Open(file); // as on the next launch
    EXPECT_EQ(Prefs::GetInt("tutoHoldToFire"), 1);
    EXPECT_EQ(Prefs::GetInt("levelBonusMoneyEnemy"), 7);
    EXPECT_EQ(Prefs::GetInt("missing", 3), 3);

    // The unnamed stream closes at the end of this statement, so the broken text is in the file
    // before Open reads it.
    std::ofstream(file) << "{ not json";
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("tutoHoldToFire"));
    int aside = 0;
    // rfind with position 0 matches only at the start of a name, and each match adds 1.
    for (auto& e : fs::directory_iterator(file.parent_path()))
        aside += e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1) << "the damaged file is kept, not overwritten";
    Prefs::Reset();
    fs::remove_all(dir);
}

TEST(Analytics, OneJsonLinePerEventAndAnUnwritableFolderCostsNothing) {
    fs::path dir = FreshDir();
    fs::create_directories(dir);
    {
        FileAnalytics a(dir / "analytics.jsonl");
        a.Progression(ProgressionStatus::Start, "2.3", 1.5);
        a.Progression(ProgressionStatus::Fail, "2.3", 9.0);
        a.Flush();
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_NE(l1.find("\"status\":\"Start\""), std::string::npos) << l1;
    EXPECT_NE(l1.find("\"name\":\"2.3\""), std::string::npos) << l1;
    EXPECT_NE(l2.find("\"status\":\"Fail\""), std::string::npos) << l2;
    {
        // Nothing creates no/such/folder, so the file cannot be opened; the test passes as long as
        // no call throws or crashes.
        FileAnalytics broken(dir / "no/such/folder/analytics.jsonl");
        broken.Progression(ProgressionStatus::Complete, "1.1", 0);
        broken.Flush(); // logs once and carries on
    }
    fs::remove_all(dir);
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFile) {
    fs::path dir = FreshDir();
    fs::create_directories(dir);
    fs::path f = dir / "x.dat";
    ASSERT_TRUE(WriteFileAtomically(f, "old"));
    // A file-size limit of two bytes: the write fails with EFBIG, as the game ignores SIGXFSZ.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{}, small{2, 2};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops to two bytes. An unprivileged process cannot raise a lowered hard
    // limit again, so lowering it too would make the restore below fail.
    small.rlim_max = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    // Four bytes against a limit of two; "old" was written before the limit was set.
    EXPECT_FALSE(WriteFileAtomically(f, "new!", &error));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit is lifted first: with the earlier handling back while it still held, a longer file
    // write by this process could end it through SIGXFSZ.
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file stays";
    std::string back;
    ASSERT_TRUE(ReadWholeFile(f, back));
    EXPECT_EQ(back, "old");
    fs::remove_all(dir);
}

} // namespace
