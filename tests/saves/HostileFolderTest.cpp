// Save files in hostile or odd data folders, on real files: things that are
// not files in a save's place, files that cannot be read, links where the
// temporary file goes, a file-size limit, records too large to read back,
// values out of range, and the copies of damaged files kept over many launches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/nrbf/FileIo.h"
#include "platform/nrbf/SaveFile.h"

namespace nf::test {
namespace {

namespace fs = std::filesystem;
using nrbf::LoadOutcome;

// Puts real files, links, limits and permissions in the way of loading and saving, then checks
// three things: the result or exception, the exact folder listing, and the log lines. Unusable
// paths must make a load throw and a save return false with nothing changed. Bytes that can be
// read but do not form a valid record must instead be set aside as a copy while the load recovers.
// The later tests follow those copies over repeated launches and finish with the removal of old
// temporary files. Log lines are collected in memory by the options built here.
struct Logged {
    std::vector<std::string> lines;
    nrbf::SaveFileOptions Options() {
        nrbf::SaveFileOptions o;
        // The callback keeps a pointer to this object, so the object must stay in place and
        // outlive the options.
        o.log = [this](const std::string& line) { lines.push_back(line); };
        o.flushToDisk = false;
        return o;
    }
};

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// One obstacle: make puts it at the save's path, and cause is text that the exception's reason
// must contain.
struct Unusable {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* cause;
};

class UnusableSave : public testing::TestWithParam<Unusable> {};

// Nothing that is not a regular file, and nothing that cannot be read, is
// taken for a damaged file: the load stops at once and nothing moves.
TEST_P(UnusableSave, IsRefusedAtOnceAndNothingMoves) {
    TempDir dir;
    const std::string path = dir / "save_02.dat";
    GetParam().make(path);
    const std::vector<std::string> before = ListDir(dir.path());
    Logged log;
    // Values that a default record or a recovery would be unlikely to give, so a refused load that
    // touched the record shows up below.
    PlayerData p{4, 4};
    // A blocking open of a FIFO without a writer would wait for one, and repeated attempts would
    // show as elapsed time.
    const auto started = std::chrono::steady_clock::now();
    try {
        nrbf::LoadOrCreate<PlayerData>(path, p, {}, log.Options());
        ADD_FAILURE() << "the load went on";
    } catch (const fileio::FileUnusable& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_TRUE(Contains(e.cause(), GetParam().cause)) << e.cause();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "nothing hangs";
    EXPECT_EQ(ListDir(dir.path()), before) << "nothing moved, nothing written";
    EXPECT_EQ(p, (PlayerData{4, 4}));
    EXPECT_FALSE(nrbf::Save(path, PlayerData{1, 1}, log.Options())) << "nor does a save replace it";
    EXPECT_EQ(ListDir(dir.path()), before);
}

// The device and read-failure cases are symbolic links, yet the expected causes describe their
// targets, so the link is followed. The last target passes for a regular file and fails only when
// it is read.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableSave,
    testing::Values(Unusable{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "FIFO"},
                    Unusable{"Folder", [](const std::string& p) { fs::create_directory(p); }, "folder"},
                    Unusable{"Device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "device"},
                    // Reading this file at offset 0 fails with an I/O error, even as root.
                    Unusable{"ReadFails", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); },
                             "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Permission denied, for real: a child process that gave up root reads a
// file only root may read.
TEST(UnusableSave, PermissionDeniedIsNotDamage) {
    TempDir dir;
    const std::string path = dir / "save_02.dat";
    WriteFile(path, nrbf::Encode(PlayerData{3, 2}));
    ::chmod(path.c_str(), 0600);
    ::chmod(dir.path().c_str(), 0777);
    // Without root there is no other user to switch to, so the owner takes away its own read
    // permission. With root, mode 0600 is enough once the child has changed user, and the open
    // folder mode lets it reach the file.
    if (::geteuid() != 0) ::chmod(path.c_str(), 0000);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code. Leaving by _exit skips destructors and exit
    // handlers, so it neither cleans up the parent's folder nor goes on to run further tests.
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to do it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        PlayerData p;
        try {
            nrbf::LoadOrCreate<PlayerData>(path, p);
        } catch (const fileio::FileUnusable& e) {
            ::_exit(Contains(e.cause(), "Permission denied") ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken for damage, 2: another cause, 3: could not drop root";
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"save_02.dat"});
    // This read needs the mode restored above, since a run without root had set it to 0000.
    EXPECT_EQ(ReadFile(path), nrbf::Encode(PlayerData{3, 2}));
}

TEST(HostileSave, ALinkWhereTheTemporaryFileGoesIsNeverWrittenThrough) {
    TempDir dir;
    const std::string path = dir / "save_02.dat", victim = dir / "victim";
    PlayerData p;
    nrbf::LoadOrCreate<PlayerData>(path, p, [] { return PlayerData{1, 1}; });
    WriteFile(victim, std::vector<uint8_t>{7, 7, 7});
    // Opening this name for writing in the ordinary way would follow the link and overwrite the
    // victim. The save must succeed without it and leave the link in place.
    fs::create_symlink(victim, path + ".tmp");
    EXPECT_TRUE(nrbf::Save(path, PlayerData{2, 5}));
    EXPECT_EQ(ReadFile(victim), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
    EXPECT_EQ(ReadFile(path), nrbf::Encode(PlayerData{2, 5}));
}

TEST(HostileSave, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir / "upgrades_Ship_data.dat";
    UpgradesShipInFile ships;
    nrbf::LoadOrCreate<UpgradesShipInFile>(path, ships);
    const std::vector<uint8_t> before = ReadFile(path);
    Logged log;
    // By default this signal ends the process; ignored, it lets the write fail with an error that
    // the save can handle and log.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // The soft limit equals the size of the empty record's file, so six ships cannot fit. The hard
    // limit stays as it was, which allows the soft one to be raised again.
    rlimit small{before.size(), limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, so that the limit is lifted before a failure message
    // or report has to be written.
    const bool saved = nrbf::Save(path, TestShips(6), log.Options());
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"upgrades_Ship_data.dat"}) << "no temporary file stays";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Contains(log.lines[0], "File too large")) << log.lines[0];
}

// Whatever a save writes, the next load takes back: at the size limit and past it.
TEST(HostileSave, WriterAndReaderAgreeAtTheSizeLimit) {
    TempDir dir;
    const std::string path = dir / "upgrades_Ship_data.dat";
    UpgradesShipInFile ships;
    nrbf::LoadOrCreate<UpgradesShipInFile>(path, ships);
    // The longest list that fits: entries are of equal size after the first.
    const std::size_t one = nrbf::Encode(TestShips(1)).size(), two = nrbf::Encode(TestShips(2)).size();
    // One entry has a known size and the others add a fixed step. With sizes of 100 and 130 and a
    // limit of 1000, this gives 1 + 900 / 30 = 31 entries, which take exactly 1000 bytes.
    const int fits = static_cast<int>(1 + (nrbf::kMaxSaveFileBytes - one) / (two - one));
    for (int count : {fits - 1, fits, fits + 1}) {
        SCOPED_TRACE(count);
        const UpgradesShipInFile record = TestShips(count);
        const std::size_t bytes = nrbf::Encode(record).size();
        Logged log;
        const bool saved = nrbf::Save(path, record, log.Options());
        // Judged by the real encoded size and not by the estimate, because the record for unused
        // slots can shift the total by a few bytes.
        EXPECT_EQ(saved, bytes <= nrbf::kMaxSaveFileBytes) << bytes << " bytes";
        if (!saved) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_TRUE(Contains(log.lines[0], "a save file may hold")) << log.lines[0];
            // A refused record left nothing new to load, so the read-back applies just to the
            // counts that were saved.
            continue;
        }
        UpgradesShipInFile back;
        EXPECT_EQ(nrbf::LoadOrCreate<UpgradesShipInFile>(path, back).outcome, LoadOutcome::Loaded);
        EXPECT_EQ(back.shipDatas.size(), record.shipDatas.size());
    }
}

TEST(DamagedCopies, ValuesOutOfRangeAreDamageAndASaveRefusesThem) {
    TempDir dir;
    const std::string path = dir / "GemsData.dat";
    // Both ends of the range are allowed: 1000 is saved below, while 2000 is refused. The same
    // check serves the load and the save, so a value that a load would reject is not written.
    const nrbf::RecordCheck<GemsDataInFile> check = [](const GemsDataInFile& g) {
        return nrbf::OutOfRange("allGems", g.allGems, 0, 1000);
    };
    // Encoded without the check, so the file is well formed and only its value is wrong.
    WriteFile(path, nrbf::Encode(GemsDataInFile{-5}));
    Logged log;
    // Starts at 9 so that the 0 expected afterwards can only come from the recovery.
    GemsDataInFile gems{9};
    nrbf::LoadReport report = nrbf::LoadOrCreate<GemsDataInFile>(path, gems, {}, log.Options(), check);
    EXPECT_EQ(report.outcome, LoadOutcome::Recovered);
    EXPECT_EQ(gems.allGems, 0);
    EXPECT_EQ(ReadFile(report.movedTo), nrbf::Encode(GemsDataInFile{-5}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Contains(log.lines[0], "allGems is -5, outside 0 to 1000")) << log.lines[0];

    EXPECT_FALSE(nrbf::Save(path, GemsDataInFile{2000}, log.Options(), check));
    EXPECT_TRUE(Contains(log.lines.back(), "would not read back")) << log.lines.back();
    EXPECT_TRUE(nrbf::Save(path, GemsDataInFile{1000}, log.Options(), check));
}

TEST(DamagedCopies, OnlyTheFiveNewestStayAndTheLogNamesTheOthers) {
    TempDir dir;
    const std::string path = dir / "money_data.dat";
    std::vector<std::string> kept;
    Logged log;
    // Different bytes in each round matter, because content that is already kept would not make
    // another copy.
    for (uint8_t junk = 1; junk <= 7; ++junk) {
        WriteFile(path, std::vector<uint8_t>{junk, junk});
        MoneyDataInFile money;
        kept.push_back(nrbf::LoadOrCreate<MoneyDataInFile>(path, money, {}, log.Options()).movedTo);
    }
    const std::vector<std::string> copies = fileio::DamagedCopies(path);
    ASSERT_EQ(copies.size(), fileio::kKeptDamagedCopies);
    // Seven copies were made and five stay, so the first two are gone and the list begins at index
    // 2.
    EXPECT_EQ(copies, std::vector<std::string>(kept.begin() + 2, kept.end())) << "the newest five, oldest first";
    EXPECT_EQ(ReadFile(copies.back()), (std::vector<uint8_t>{7, 7}));
    const std::string removed = fs::path(kept[0]).filename().string();
    // The sixth launch is the first to exceed five copies, so its line, index 5, names the oldest
    // one.
    EXPECT_TRUE(Contains(log.lines[5], "removed older copies " + removed)) << log.lines[5];
}

TEST(DamagedCopies, BytesAlreadyKeptAreNotKeptAgain) {
    TempDir dir;
    const std::string path = dir / "save_02.dat";
    Logged log;
    for (int launch = 0; launch < 3; ++launch) {
        // Each launch finds the same two bytes, so all three recover but only the first adds a
        // copy.
        WriteFile(path, std::vector<uint8_t>{0xde, 0xad});
        PlayerData p;
        EXPECT_EQ(nrbf::LoadOrCreate<PlayerData>(path, p, {}, log.Options()).outcome, LoadOutcome::Recovered);
    }
    EXPECT_EQ(fileio::DamagedCopies(path).size(), 1u);
    EXPECT_TRUE(Contains(log.lines.back(), "already kept")) << log.lines.back();
}

// A file the folder will not let go (immutable): copied once, and a later
// launch that finds the same bytes makes no new copy.
TEST(DamagedCopies, AFileThatCannotBeMovedIsCopiedOnce) {
    TempDir dir;
    const std::string path = dir / "upgrades_data.dat";
    WriteFile(path, std::vector<uint8_t>{1, 2, 3, 4});
    // Reads the current flags first, so that just the one bit changes and other attributes stay.
    // If opening or reading fails, nothing is set and the result is false.
    auto setImmutable = [&](bool on) {
        int fd = ::open(path.c_str(), O_RDONLY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    };
    // Setting the flag takes a privilege and a file system that supports it. Once set, even root
    // can neither rename, delete nor write the file.
    if (!setImmutable(true)) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    Logged log;
    for (int launch = 0; launch < 3; ++launch) {
        UpgradesDataInFile up;
        nrbf::LoadReport report = nrbf::LoadOrCreate<UpgradesDataInFile>(path, up, {}, log.Options());
        EXPECT_EQ(report.outcome, LoadOutcome::Recovered);
        EXPECT_FALSE(report.stored) << "the immutable file stays as it was";
    }
    // Cleared before the assertions, since a fatal one returns early and would leave a file that
    // the folder's cleanup cannot delete.
    setImmutable(false);
    const std::vector<std::string> copies = fileio::DamagedCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(Contains(log.lines[0], "copied it to")) << log.lines[0];
    // The indexes count on one log line per launch: the first reports the copy, the third finds it
    // already there.
    EXPECT_TRUE(Contains(log.lines[2], "already kept")) << log.lines[2];
}

TEST(Leftovers, TemporaryFilesOfKilledSavesGoAtStartOthersStay) {
    TempDir dir;
    // Taken before any file is made, so it divides leftovers of earlier runs from files that a
    // running save may still be using.
    const std::time_t start = std::time(nullptr);
    auto old = [&](const std::string& name) {
        WriteFile(dir / name, std::vector<uint8_t>{1});
        // Sixty seconds before the start, far enough for coarse file times not to matter.
        utimbuf t{start - 60, start - 60};
        ::utime((dir / name).c_str(), &t);
    };
    old("save_02.dat.tmp-4242-7");
    old("prefs.json.tmp-4242");
    old("money_data.dat.tmp");
    // Has a matching ending but stays, so the part before .tmp counts too. In the next name the
    // suffix is a letter where the removed files have numbers.
    old("notes.tmp");                 // not ours
    old("save_02.dat.tmp-x");         // not ours
    WriteFile(dir / "GemsData.dat.tmp-1-1", std::vector<uint8_t>{1});  // written since the start
    // The target does not exist in this folder, so the link dangles and has to be judged by its
    // own age.
    fs::create_symlink(dir / "save_02.dat", dir / "upgrades_data.dat.tmp-9-9");
    // Sets the time of the link itself; utime, used above, would follow it to the missing target
    // and fail.
    const timespec times[2] = {{start - 60, 0}, {start - 60, 0}};
    ::utimensat(AT_FDCWD, (dir / "upgrades_data.dat.tmp-9-9").c_str(), times, AT_SYMLINK_NOFOLLOW);  // an old link
    const std::vector<std::string> removed = fileio::RemoveStaleTemporaries(dir.path(), start);
    // The names come back in alphabetical order and not in the order of creation.
    EXPECT_EQ(removed, (std::vector<std::string>{"money_data.dat.tmp", "prefs.json.tmp-4242", "save_02.dat.tmp-4242-7",
                                                 "upgrades_data.dat.tmp-9-9"}));
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"GemsData.dat.tmp-1-1", "notes.tmp", "save_02.dat.tmp-x"}));
}

}  // namespace
}  // namespace nf::test
