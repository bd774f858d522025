// Our files against a real .NET runtime (Mono): the C# program in
// fixtures/NrbfInterop.cs declares the six records and runs the .NET binary
// formatter on them. Skipped, saying so, where mcs or mono is missing.
// NF_UPDATE_FIXTURES=1 writes the runtime's files into fixtures/ as well.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "TestSupport.h"

namespace nf::test {
namespace {

// Builds a small C# program once with mcs and runs it under mono, so that record files can be
// compared in both directions. The suite setup leaves its result in three static pointers, and
// SetUp reads them before a test body starts: a missing tool skips the test, a failed build fails
// it. The tests then pass a list of record cases through the runtime and through our encoder, with
// all files in one temporary folder. Helpers that use the program's path need the setup to have
// created that folder first.
bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Output {
    // Stays -1 when the command could not be started or was ended by a signal, so a comparison
    // with 0 covers those failures too.
    int status = -1;
    std::string out;
};

// Runs a shell command, returning its exit status and standard output.
Output Shell(const std::string& command) {
    Output run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
    // The loop above reads to end of file first; waiting earlier could leave a command blocked on
    // a full pipe.
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// {"write", "a b"} becomes " 'write' 'a b'": the leading space separates it from the command, and
// the quotes stop the shell from splitting or expanding an argument.
std::string Join(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += " '" + a + "'";
    return s;
}

class DotNet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("mcs") || !OnPath("mono")) {
            skipReason_ = new std::string(
                "mcs or mono is not installed (Debian packages mono-mcs, mono-runtime; tools/setup.sh installs "
                "them): the .NET interop tests cannot run");
            return;
        }
        dir_ = new TempDir;
        // Compiler messages go to standard error, so they are merged into the captured text that
        // SetUp prints.
        Output build = Shell("mcs -nologo -out:" + exe() + " " + FixturePath("NrbfInterop.cs") + " 2>&1");
        if (build.status != 0) compileError_ = new std::string(build.out);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << *skipReason_;
        // The message is evaluated only on failure, so the null pointer of a good build is not
        // dereferenced.
        ASSERT_EQ(compileError_, nullptr) << "the C# program does not compile:\n" << *compileError_;
    }

    static std::string exe() { return dir_->path() + "/Numberfall.Game.exe"; }

    // mono Numberfall.Game.exe ARGS...
    static Output Mono(const std::vector<std::string>& args) { return Shell("mono " + exe() + Join(args) + " 2>&1"); }

    static std::vector<uint8_t> DotNetBytes(const RecordCase& c) {
        std::string file = *dir_ / (c.name + ".dat");
        std::vector<std::string> args = {"write", file};
        args.insert(args.end(), c.csharpArgs.begin(), c.csharpArgs.end());
        Output run = Mono(args);
        // A fatal ASSERT needs a function returning void, so a failed run is recorded here and the
        // read still follows.
        EXPECT_EQ(run.status, 0) << run.out;
        return ReadFile(file);
    }

    static void MaybeUpdateFixture(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (std::getenv("NF_UPDATE_FIXTURES")) WriteFile(FixturePath(name + ".dat"), bytes);
    }

    static std::vector<RecordCase> AllCases() {
        std::vector<RecordCase> cases = FixtureCases();
        // Arrays of 4, 16 and 1024 slots hold these lists, which leaves 1, 7 and 511 slots to be
        // written as nulls.
        for (int n : {3, 9, 513})  // the three forms of null runs
            cases.push_back(MakeCase("UpgradesShipInFile_" + std::to_string(n), TestShipArgs(n), TestShips(n)));
        return cases;
    }

    static inline TempDir* dir_ = nullptr;
    static inline std::string* skipReason_ = nullptr;
    static inline std::string* compileError_ = nullptr;
};

TEST_F(DotNet, WritesTheSameBytesAsOurWriterAndTheFixtures) {
    std::size_t fixtures = FixtureCases().size();
    std::vector<RecordCase> cases = AllCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RecordCase& c = cases[i];
        std::vector<uint8_t> dotnet = DotNetBytes(c);
        EXPECT_EQ(dotnet, c.encode()) << c.name;
        // AllCases puts the fixture cases first, so a lower index means a committed file exists.
        // The update comes before the comparison, which then sees the new file.
        if (i < fixtures) {
            MaybeUpdateFixture(c.name, dotnet);
            EXPECT_EQ(dotnet, ReadFile(FixturePath(c.name + ".dat"))) << c.name << ": committed fixture is stale";
        }
    }
}

TEST_F(DotNet, OverwritingWithoutTruncatingLeavesTheCommittedLeftoverFixture) {
    std::string file = *dir_ / "leftover.dat";
    std::vector<std::string> five = {"write", file, "UpgradesShipInFile"};
    for (const std::string& a : TestShipArgs(5)) five.push_back(a);
    std::vector<std::string> one = {"overwrite", file, "UpgradesShipInFile"};
    for (const std::string& a : TestShipArgs(1)) one.push_back(a);
    ASSERT_EQ(Mono(five).status, 0);
    // The order matters: the one-ship record covers the start of the five-ship file, whose tail
    // stays behind it.
    ASSERT_EQ(Mono(one).status, 0);
    std::vector<uint8_t> bytes = ReadFile(file);
    MaybeUpdateFixture(kLeftoverFixture, bytes);
    EXPECT_EQ(bytes, ReadFile(FixturePath(std::string(kLeftoverFixture) + ".dat")));

    // The runtime itself reads the shorter record and ignores the rest.
    Output show = Mono({"show", file});
    ASSERT_EQ(show.status, 0) << show.out;
    // The newline in the search text keeps a count such as 10 from matching.
    EXPECT_NE(show.out.find("shipDatas.count=1\n"), std::string::npos) << show.out;
}

TEST_F(DotNet, ReadsOurFilesToTheSameValues) {
    for (const RecordCase& c : AllCases()) {
        std::string file = *dir_ / ("ours_" + c.name + ".dat");
        WriteFile(file, c.encode());
        Output show = Mono({"show", file});
        ASSERT_EQ(show.status, 0) << c.name << ": " << show.out;
        // The whole output is compared, so field order counts, and so would a stray warning, since
        // standard error is merged in.
        std::string expected = "# class " + c.cls->name + "\n";
        for (const auto& [name, value] : c.fields()) expected += name + "=" + value + "\n";
        EXPECT_EQ(show.out, expected) << c.name;
    }
}

}  // namespace
}  // namespace nf::test
