// `numberfall save show FILE` on sound, damaged and foreign files.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "app/SaveTool.h"

namespace nf::test {
namespace {

struct Shown {
    int code;
    std::string out, err;
};

// Calls the command's function directly with string streams, so the exit code and both outputs can
// be checked without starting a process.
Shown Show(const std::string& path) {
    std::ostringstream out, err;
    int code = RunSaveShow(path, out, err);
    return {code, out.str(), err.str()};
}

TEST(SaveShow, PrintsEveryFixtureFieldByField) {
    for (const RecordCase& c : FixtureCases()) {
        Shown s = Show(FixturePath(c.name + ".dat"));
        ASSERT_EQ(s.code, 0) << c.name << ": " << s.err;
        // The whole output is compared, so the order of the fields counts and an extra line fails
        // the test.
        std::string expected = "# class " + c.cls->name + "\n# library " + kSaveLibrary + "\n";
        for (const auto& [name, value] : c.fields()) expected += name + "=" + value + "\n";
        EXPECT_EQ(s.out, expected);
        EXPECT_EQ(s.err, "");
    }
}

TEST(SaveShow, ShipListsShowCountAndIndexedEntries) {
    Shown s = Show(FixturePath("UpgradesShipInFile_5.dat"));
    ASSERT_EQ(s.code, 0) << s.err;
    // The line breaks at both ends of the text pin whole lines. The values follow from TestShip:
    // ship 0 has shot interval 0 + 1 = 1, and ship 4 has _unlockAutoRocket true (4 % 2 is 0) and
    // _unlock false (4 % 3 is 1).
    EXPECT_NE(s.out.find("\nshipDatas.count=5\nshipDatas[0]._level_Upgrade_BasicShotInterval=1\n"), std::string::npos);
    EXPECT_NE(s.out.find("\nshipDatas[4]._level_Upgrade_Ship=4\n"), std::string::npos);
    EXPECT_NE(s.out.find("\nshipDatas[4]._unlockAutoRocket=true\nshipDatas[4]._unlock=false\ncurrent_Level_Ship=0\n"),
              std::string::npos);
}

// Leftover bytes are a note in the output, not an error: the exit code stays 0.
TEST(SaveShow, SaysHowManyBytesFollowTheRecord) {
    Shown s = Show(FixturePath(std::string(kLeftoverFixture) + ".dat"));
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("shipDatas.count=1\n"), std::string::npos);
    EXPECT_NE(s.out.find("# 160 bytes after the end of the record (ignored)\n"), std::string::npos) << s.out;
}

TEST(SaveShow, UnreadableFilesFailWithTheByteOffset) {
    TempDir dir;
    std::vector<uint8_t> bytes = ReadFile(FixturePath("UpgradesShipInFile_4.dat"));
    // The cut falls inside a member name that starts at byte 590. The error gives the start of the
    // item being read, not the end of the file at 600, and nothing of the partial record is
    // printed.
    bytes.resize(600);
    WriteFile(dir / "cut.dat", bytes);
    Shown s = Show(dir / "cut.dat");
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find("cannot be read as UpgradesShipInFile: byte 590: expected a member name of ShipData, found the end of the file"), std::string::npos) << s.err;

    // The first byte is taken as a record type, and 'h' is 104 in ASCII, hence the number in the
    // message.
    WriteFile(dir / "junk.dat", std::vector<uint8_t>{'h', 'i'});
    s = Show(dir / "junk.dat");
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("byte 0: expected the stream header (0), found record type 104"), std::string::npos) << s.err;

    s = Show(dir / "absent.dat");
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("cannot open"), std::string::npos) << s.err;
}

struct Foreign {
    int32_t score = 0;
    static const nrbf::ClassInfo& Class() {
        // The name carries an escape character followed by [2J, which clears the screen on common
        // terminals. The hex escape ends at the bracket, because that is not a hex digit.
        static const nrbf::ClassInfo info{"HighScore\x1b[2J", "Other", {nrbf::Field("score", &Foreign::score)}};
        return info;
    }
};

TEST(SaveShow, NamesAForeignClassWithoutPrintingControlBytes) {
    TempDir dir;
    WriteFile(dir / "other.dat", nrbf::Encode(Foreign{3}));
    Shown s = Show(dir / "other.dat");
    EXPECT_EQ(s.code, 1);
    // The doubled backslash looks for the four visible characters \x1b, so the test fails if the
    // raw byte is printed.
    EXPECT_NE(s.err.find("holds class HighScore\\x1b[2J, which is none of the save records"), std::string::npos)
        << s.err;
}

}  // namespace
}  // namespace nf::test
