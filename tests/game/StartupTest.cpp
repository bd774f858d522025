// The real binary on hostile or odd data folders: what stops a launch with a
// clear message (and changes nothing), and what it survives. One row per case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "game/data/SaveRecords.h"
#include "platform/nrbf/Nrbf.h"

namespace {

namespace fs = std::filesystem;
using nf::GemsDataInFile;
using nf::PlayerData;
using nf::UpgradesDataInFile;

using nf::test::Outcome;
using nf::test::Shell;

// Single quotes keep spaces and shell signs in a path literal, as long as the path itself holds no
// single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
std::string Binary() { return Quoted(NF_BINARY); }

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the launch that follows. Opening a name that is a link writes to its target.
void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
// A missing or unreadable file gives an empty vector, not an error, so a check on its contents has
// to follow.
std::vector<uint8_t> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// With a start position of 0, rfind can match at the front of the name and nowhere else, so the
// comparison adds 1 for a match and 0 otherwise. The bare prefix counts too: "save_02.dat.tmp"
// matches both that name and "save_02.dat.tmp-99999-3".
int CountStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}
// Sets the access and modification times one hour back. AT_SYMLINK_NOFOLLOW changes a link's own
// times; following it would fail on a link whose target does not exist.
void MakeOld(const fs::path& p) {
    const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The data folder comes last, so callers can append further flags such as " --play" to the
// returned string.
std::string Headless(const fs::path& data, int frames = 60) {
    return Binary() + " --headless --frames " + std::to_string(frames) + " --data-dir " + Quoted(data);
}

// A case is played in field order: prepare fills the folder, command builds the shell line, then
// status, says and after judge the result.
struct Row {
    const char* name;
    std::function<void(const fs::path& data)> prepare;
    std::function<std::string(const fs::path& data)> command;
    // As Shell reports it. Rows expect 0 or 1, so a crash (128 plus the signal) or a launch cut
    // off by timeout (124) fails the row.
    int status;
    std::vector<std::string> says;  // each must appear in the output
    std::function<void(const fs::path& data, const Outcome&)> after;
};

// The saves of a first launch, for rows that need sound files to start from.
void FirstLaunch(const fs::path& data) { ASSERT_EQ(Shell(Headless(data, 2)).status, 0); }

// The FIFO rows run under timeout because opening a FIFO blocks until its other end is opened, and
// a launch that did so would hang the test.
const Row kRows[] = {
    {"FifoSave", [](const fs::path& d) { ::mkfifo((d / "save_02.dat").c_str(), 0644); },
     [](const fs::path& d) { return "timeout 20 " + Headless(d); }, 1, {"save_02.dat", "FIFO", "Nothing was changed"},
     [](const fs::path& d, const Outcome&) { EXPECT_EQ(CountStartingWith(d, "save_02.dat.damaged-"), 0); }},
    {"FifoPrefs", [](const fs::path& d) { ::mkfifo((d / "prefs.json").c_str(), 0644); },
     [](const fs::path& d) { return "timeout 20 " + Headless(d); }, 1, {"prefs.json", "FIFO"},
     [](const fs::path& d, const Outcome&) {
         EXPECT_EQ(CountStartingWith(d, "prefs.json.damaged-"), 0);
         EXPECT_FALSE(fs::exists(d / "save_02.dat")) << "the launch stopped before the saves";
     }},
    {"FolderInASavesPlace", [](const fs::path& d) { fs::create_directory(d / "money_data.dat"); },
     [](const fs::path& d) { return Headless(d); }, 1, {"money_data.dat", "folder"},
     [](const fs::path& d, const Outcome&) { EXPECT_TRUE(fs::is_directory(d / "money_data.dat")); }},
    {"ReadFailsWithAnIoError",
     [](const fs::path& d) {
         FirstLaunch(d);
         // create_symlink fails if the name is taken, so the sound file goes first.
         fs::remove(d / "upgrades_data.dat");
         // Opening this file succeeds, but reading from its start hits address 0 of the reading
         // process, which is not mapped, and gives EIO. The failure therefore comes from the read
         // and not from the open.
         fs::create_symlink("/proc/self/mem", d / "upgrades_data.dat");
     },
     [](const fs::path& d) { return Headless(d); }, 1, {"upgrades_data.dat", "Input/output error"},
     [](const fs::path& d, const Outcome&) {
         EXPECT_TRUE(fs::is_symlink(d / "upgrades_data.dat"));
         EXPECT_EQ(CountStartingWith(d, "upgrades_data.dat.damaged-"), 0);
     }},
    // As root the game runs as nobody (setpriv) on a file only root may read.
    {"PermissionDenied",
     [](const fs::path& d) {
         FirstLaunch(d);
         ::chmod(d.c_str(), 0777);
         // The folder and its files are opened to other users first, so that save_02.dat, locked
         // on the next line, is the one file that can stop the launch.
         for (auto& e : fs::directory_iterator(d)) ::chmod(e.path().c_str(), 0666);
         ::chmod((d / "save_02.dat").c_str(), ::geteuid() == 0 ? 0600 : 0000);
     },
     [](const fs::path& d) {
         // Root passes permission checks whatever the mode, so the prefix gives that up. For an
         // ordinary user mode 0000 shuts out the owner as well, and the plain command is enough.
         return (::geteuid() == 0 ? std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ") : "") + Headless(d);
     },
     1, {"save_02.dat", "Permission denied", "Nothing was changed"},
     [](const fs::path& d, const Outcome&) {
         EXPECT_EQ(CountStartingWith(d, "save_02.dat.damaged-"), 0);
         ::chmod((d / "save_02.dat").c_str(), 0644);
         // The mode is restored just before this, since an ordinary user's Read would otherwise
         // come back empty.
         PlayerData p;
         EXPECT_TRUE(nf::nrbf::Decode(Read(d / "save_02.dat"), p).ok) << "the progress is still there";
     }},
    {"FileSizeLimit",
     [](const fs::path& d) { FirstLaunch(d); },
     [](const fs::path& d) { return "bash -c 'ulimit -f 0; exec " + Headless(d, 600) + " --autoplay'"; }, 0,
     {"File too large"},
     [](const fs::path& d, const Outcome&) {
         // With a limit of 0 blocks no regular file can grow, yet the run must still end with
         // status 0. The save decoded here is the one FirstLaunch wrote.
         PlayerData p;
         EXPECT_TRUE(nf::nrbf::Decode(Read(d / "save_02.dat"), p).ok) << "the old files stay";
         EXPECT_EQ(CountStartingWith(d, "save_02.dat.tmp"), 0);
     }},
    {"LinkedTemporaryFile",
     [](const fs::path& d) {
         FirstLaunch(d);
         Write(d / "victim", {7, 7, 7});
         // If a save opened this temporary name and followed the link, its bytes would replace the
         // 7, 7, 7 in victim.
         fs::create_symlink(d / "victim", d / "upgrades_data.dat.tmp");
     },
     [](const fs::path& d) { return Headless(d, 2); }, 0, {},
     [](const fs::path& d, const Outcome&) {
         EXPECT_EQ(Read(d / "victim"), (std::vector<uint8_t>{7, 7, 7}));
         UpgradesDataInFile u;
         EXPECT_TRUE(nf::nrbf::Decode(Read(d / "upgrades_data.dat"), u).ok);
     }},
    {"StaleTemporaryFilesGoAtStart",
     [](const fs::path& d) {
         FirstLaunch(d);
         Write(d / "prefs.json.tmp-99999", {1});
         Write(d / "save_02.dat.tmp-99999-3", {1});
         // No victim is created in this row, so the link dangles: a test that follows links would
         // report the name as absent.
         fs::create_symlink(d / "victim", d / "save_02.dat.tmp");
         for (const char* n : {"prefs.json.tmp-99999", "save_02.dat.tmp-99999-3", "save_02.dat.tmp"}) MakeOld(d / n);
     },
     [](const fs::path& d) { return Headless(d, 2) + " --log"; }, 0, {"Removed temporary files"},
     [](const fs::path& d, const Outcome&) {
         EXPECT_EQ(CountStartingWith(d, "prefs.json.tmp"), 0);
         EXPECT_EQ(CountStartingWith(d, "save_02.dat.tmp"), 0);
     }},
    {"UpgradeLevelAtTheLargestInteger",
     [](const fs::path& d) {
         UpgradesDataInFile u;
         // A well-formed record with a legal int, so the value itself has to be refused; adding 1
         // to it would be signed overflow.
         u._level_Upgrade_Power = INT_MAX;
         Write(d / "upgrades_data.dat", nf::nrbf::Encode(u));
     },
     [](const fs::path& d) { return Headless(d, 120) + " --play"; }, 0, {"upgrades_data.dat", "out of range"},
     [](const fs::path& d, const Outcome&) {
         // One copy set aside under the damaged name, and a new record under the old name, checked
         // below.
         EXPECT_EQ(CountStartingWith(d, "upgrades_data.dat.damaged-"), 1);
         UpgradesDataInFile u;
         ASSERT_TRUE(nf::nrbf::Decode(Read(d / "upgrades_data.dat"), u).ok);
         EXPECT_EQ(u._level_Upgrade_Power, 0) << "that record starts fresh";
     }},
    {"NegativeGems",
     [](const fs::path& d) { Write(d / "GemsData.dat", nf::nrbf::Encode(GemsDataInFile{-1})); },
     [](const fs::path& d) { return Headless(d, 2); }, 0, {"GemsData.dat", "allGems is -1"},
     [](const fs::path& d, const Outcome&) { EXPECT_EQ(CountStartingWith(d, "GemsData.dat.damaged-"), 1); }},
    {"DataFolderUnderAFile",
     [](const fs::path& d) { Write(d / "plain", {1}); },
     [](const fs::path& d) { return Headless(d / "plain/numberfall"); }, 1,
     {"the data folder", "plain/numberfall", "cannot be used: Not a directory"},
     [](const fs::path&, const Outcome& r) { EXPECT_EQ(r.output.find("filesystem error"), std::string::npos); }},
    {"DataFolderThatMayNotBeEntered",
     [](const fs::path& d) {
         fs::create_directory(d / "locked");
         ::chmod((d / "locked").c_str(), 0700);
         // Root keeps 0700, which already shuts out the other user the command switches to; an
         // ordinary user has to lock itself out.
         if (::geteuid() != 0) ::chmod((d / "locked").c_str(), 0000);
     },
     [](const fs::path& d) {
         return (::geteuid() == 0 ? std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ") : "") +
                Headless(d / "locked/numberfall");
     },
     1, {"the data folder", "locked/numberfall", "cannot be used: Permission denied"},
     [](const fs::path& d, const Outcome& r) {
         // "filesystem error" opens the text of an uncaught std::filesystem exception in
         // libstdc++; its absence shows the failure was reported in the game's own words. The mode
         // is then put back so that TempDir can remove the folder.
         EXPECT_EQ(r.output.find("filesystem error"), std::string::npos);
         ::chmod((d / "locked").c_str(), 0700);
     }},
    {"FifoAnalytics", [](const fs::path& d) { ::mkfifo((d / "analytics.jsonl").c_str(), 0644); },
     [](const fs::path& d) { return "timeout 20 " + Headless(d, 120) + " --play"; }, 0, {"Analytics: cannot write"},
     [](const fs::path& d, const Outcome&) { EXPECT_TRUE(fs::is_fifo(d / "analytics.jsonl")); }},
    {"NoDisplayAndAFallbackDriver", [](const fs::path&) {},
     [](const fs::path& d) {
         // Headless() is not used here because its flag would avoid the case. With both display
         // variables unset x11 cannot start, while the offscreen driver needs no display and could
         // let the game run unseen.
         return "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11,offscreen " + Binary() +
                " --frames 1 --data-dir " + Quoted(d);
     },
     1, {"no display", "--headless"},
     [](const fs::path& d, const Outcome&) { EXPECT_FALSE(fs::exists(d / "save_02.dat")) << "nothing written"; }},
    {"AnalyticsRollsOverPastOneMegabyte",
     [](const fs::path& d) { Write(d / "analytics.jsonl", std::vector<uint8_t>((1 << 20) + 10, 'x')); },
     [](const fs::path& d) { return Headless(d, 120) + " --play"; }, 0, {},
     [](const fs::path& d, const Outcome&) {
         // The old file is moved whole: 1048576 + 10 = 1048586 bytes. The new one starts over and
         // stays small.
         EXPECT_EQ(fs::file_size(d / "analytics.jsonl.1"), (1u << 20) + 10);
         EXPECT_LT(fs::file_size(d / "analytics.jsonl"), 1000u);
         EXPECT_GT(fs::file_size(d / "analytics.jsonl"), 0u) << "the Start event of the run";
     }},
};

class Startup : public testing::TestWithParam<Row> {};

// TempDir outlives the whole body, so the folder is still there for the row's after step.
TEST_P(Startup, Case) {
    const Row& row = GetParam();
    nf::test::TempDir data;
    row.prepare(data.path());
    // An ASSERT inside FirstLaunch returns from that helper alone and prepare carries on, so the
    // failure has to be picked up here before the command runs.
    if (HasFatalFailure()) return;
    const Outcome r = Shell(row.command(data.path()));
    // EXPECT and not ASSERT, so that after still runs on a mismatch; some rows restore permissions
    // there.
    EXPECT_EQ(r.status, row.status) << r.output;
    for (const std::string& text : row.says) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    row.after(data.path(), r);
}

// The row's name replaces the index, as in Binary/Startup.Case/FifoSave, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Binary, Startup, testing::ValuesIn(kRows), [](const auto& info) { return std::string(info.param.name); });

// A second launch on a folder in use says so and stops; the reading tool still works.
TEST(Startup, OneGamePerDataFolder) {
    nf::test::TempDir data;
    FirstLaunch(data.path());
    const std::string dir = data.path().string();
    // The frame count keeps the game running until it is killed. If exec fails, _exit ends the
    // child without running the test process's exit handlers or flushing its copied buffers.
    auto launchFirst = [&dir] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(NF_BINARY, NF_BINARY, "--headless", "--frames", "100000000", "--data-dir", dir.c_str(), nullptr);
            ::_exit(127);
        }
        return pid;
    };
    pid_t first = launchFirst();
    ASSERT_GE(first, 0);
    // The first one holds the lock once its saves are loaded. On a busy
    // machine a probe can take the lock before it does, and the first is
    // then the one refused: it is launched again.
    Outcome second;
    // At most 100 probes with 50 ms before each, so at least 5 seconds of waiting before giving
    // up. A non-zero status means the probe was refused, and second keeps that outcome for the
    // checks below.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        second = Shell(Headless(data.path(), 1));
        if (second.status != 0) break;
        // WNOHANG returns 0 while the first game still runs, and its pid once it has ended, which
        // also reaps it. In the first case the loop just probes again.
        if (::waitpid(first, nullptr, WNOHANG) == first) {
            first = launchFirst();
            ASSERT_GE(first, 0);
        }
    }
    // Run before the kill, while the first game still has the folder.
    const Outcome show = Shell(Binary() + " save show " + Quoted(data / "save_02.dat"));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("already running on the data folder " + data.path().string()), std::string::npos)
        << second.output;
    EXPECT_EQ(show.status, 0) << show.output;
    EXPECT_NE(show.output.find("currentWorld="), std::string::npos) << show.output;
    // SIGKILL leaves the game no chance to clean up, and waitpid has confirmed it is gone, so this
    // launch meets just what it left on disk.
    EXPECT_EQ(Shell(Headless(data.path(), 1)).status, 0) << "a killed game leaves no lock behind";
}

} // namespace
