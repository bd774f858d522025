// The reader on damaged, truncated, hand-edited and hostile bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "TestSupport.h"
#include "platform/nrbf/Format.h"

namespace nf::test {
namespace {

using nrbf::ReadResult;

std::size_t Find(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> pattern, std::size_t from = 0) {
    auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

std::size_t FindText(const std::vector<uint8_t>& bytes, const std::string& text) {
    auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

void PutInt32(std::vector<uint8_t>& bytes, std::size_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Values the game ignores or always rewrites: their bytes may read back to
// anything. For a ship list, current_Level_Ship (after the reference to the
// list, id 3) and the list's _version (after the reference to its array, id 4).
std::vector<std::size_t> FreeBytes(const RecordCase& c, const std::vector<uint8_t>& bytes) {
    std::vector<std::size_t> free;
    if (c.cls->name != "UpgradesShipInFile") return free;
    std::size_t levelAt = Find(bytes, {9, 3, 0, 0, 0}) + 5;
    std::size_t versionAt = Find(bytes, {9, 4, 0, 0, 0}) + 9;
    for (std::size_t i = 0; i < 4; ++i) {
        free.push_back(levelAt + i);
        free.push_back(versionAt + i);
    }
    return free;
}

class Damaged : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Damaged, EveryTruncationFailsWithAnOffsetInsideTheFile) {
    const RecordCase& c = GetParam();
    std::vector<uint8_t> bytes = c.encode();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        bool same = false;
        ReadResult r = c.decode(std::span<const uint8_t>(bytes.data(), n), same);
        ASSERT_FALSE(r.ok) << "prefix of " << n << " bytes read as a record";
        EXPECT_LE(r.offset, n);
        EXPECT_NE(r.error.find("expected "), std::string::npos) << r.error;
    }
}

// A changed byte either makes the file unreadable, or the file is exactly
// what our writer makes for the values read (so the change hit a value, or
// the library name, which any writer may choose).
TEST_P(Damaged, EverySingleByteCorruptionFailsOrIsAnotherSoundRecord) {
    const RecordCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.encode();
    std::vector<std::size_t> free = FreeBytes(c, bytes);
    int failed = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (uint8_t change : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xff)}) {
            std::vector<uint8_t> bad = bytes;
            bad[at] ^= change;
            bool ok = false;
            std::vector<uint8_t> again = c.rewrite(bad, ok);
            if (!ok) {
                ++failed;
                continue;
            }
            ASSERT_EQ(again.size(), bad.size()) << "byte " << at << " ^ " << int(change);
            for (std::size_t i = 0; i < bad.size(); ++i) {
                if (again[i] == bad[i] || std::count(free.begin(), free.end(), i)) continue;
                FAIL() << "byte " << at << " ^ " << int(change) << " read as a record that writes differently at " << i;
            }
        }
    }
    EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Records, Damaged, ::testing::ValuesIn(FixtureCases()),
                         [](const auto& info) { return info.param.name; });

// A hand-made edit of a valid file and what the reader must say about it.
struct Edit {
    std::string name;
    std::function<void(std::vector<uint8_t>&)> apply;
    std::string expected;  // part of the error
};

void ExpectError(const std::vector<uint8_t>& bytes, const std::string& expected, std::size_t offset) {
    UpgradesShipInFile got = TestShips(2);
    ReadResult r = nrbf::Decode(bytes, got);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.Message();
    EXPECT_EQ(r.offset, offset) << r.Message();
    EXPECT_EQ(got, TestShips(2)) << "a failed read must leave the record as it was";
}

TEST(Reader, HugeCountsFailAtOnceWithoutAllocating) {
    const std::vector<uint8_t> good = nrbf::Encode(TestShips(1));
    std::size_t sizeAt = Find(good, {9, 4, 0, 0, 0}) + 5;
    std::size_t lengthAt = Find(good, {7, 4, 0, 0, 0}) + 10;

    std::vector<uint8_t> bytes = good;
    PutInt32(bytes, sizeAt, 2000000000);
    ExpectError(bytes, "a list size the file can hold, found 2000000000", sizeAt);

    bytes = good;
    PutInt32(bytes, lengthAt, 2000000000);
    ExpectError(bytes, "found 2000000000", lengthAt);

    bytes = good;
    PutInt32(bytes, sizeAt, -1);
    ExpectError(bytes, "a list size the file can hold, found -1", sizeAt);

    // The three unused slots as one long null run that claims far more.
    bytes = good;
    std::size_t nullsAt = Find(bytes, {13, 3});
    bytes[nullsAt + 1] = 200;
    ExpectError(bytes, "a null count from 1 to 3, found 200", nullsAt);

    // A string length of 2^31-1 in five 7-bit groups, for the library name.
    bytes = good;
    std::size_t libraryAt = 22;  // header (17) + library record type and id (5)
    ASSERT_EQ(bytes[libraryAt], std::strlen(kSaveLibrary));
    bytes[libraryAt] = 0xff;
    bytes.insert(bytes.begin() + libraryAt + 1, {0xff, 0xff, 0xff, 0x07});
    ExpectError(bytes, "at most 4096 bytes, found a length of 2147483647", libraryAt);

    // Member count of two billion in the root class record.
    bytes = good;
    std::size_t countAt = FindText(bytes, "UpgradesShipInFile") + std::strlen("UpgradesShipInFile");
    PutInt32(bytes, countAt, 2000000000);
    ExpectError(bytes, "a member count the file can hold", countAt);
}

TEST(Reader, OnlyTheRecordsTheRecordCanContain) {
    const std::vector<uint8_t> good = nrbf::Encode(TestShips(1));
    std::size_t listAt = Find(good, {4, 3, 0, 0, 0});
    std::size_t arrayAt = Find(good, {7, 4, 0, 0, 0});
    std::size_t itemAt = Find(good, {5, 5, 0, 0, 0});

    std::vector<uint8_t> bytes = good;
    bytes[listAt] = 6;  // a string where the list should be
    ExpectError(bytes, "found string (6)", listAt);

    bytes = good;
    bytes[arrayAt] = 16;  // an object array instead of the typed one
    ExpectError(bytes, "found object array (16)", arrayAt);

    bytes = good;
    bytes[itemAt] = 4;  // the item as a system class
    ExpectError(bytes, "expected class record (5) for an object of class ShipData", itemAt);

    // Message end right after the list: its array and item never come.
    bytes.assign(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(arrayAt));
    bytes.push_back(11);
    ExpectError(bytes, "before the message end", arrayAt);

    // A reference to an object that was already read.
    bytes = good;
    PutInt32(bytes, Find(bytes, {9, 4, 0, 0, 0}) + 1, 1);
    ExpectError(bytes, "the id of an object not read yet, found id 1", Find(good, {9, 4, 0, 0, 0}) + 1);
}

TEST(Reader, WrongRecordNamesTheClassItFound) {
    std::vector<uint8_t> bytes = nrbf::Encode(PlayerData{1, 1});
    MoneyDataInFile money{77};
    ReadResult r = nrbf::Decode(bytes, money);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.Message(), "byte 98: expected class MoneyDataInFile, found class PlayerData");
    EXPECT_EQ(money.moneyGeneral, 77u);
}

TEST(Reader, MemberOfAnotherTypeIsRejected) {
    std::vector<uint8_t> bytes = nrbf::Encode(PlayerData{1, 1});
    std::size_t typesAt = FindText(bytes, "currentWorld") + std::strlen("currentWorld");
    bytes[typesAt + 2] = 9;  // currentStage: Int32 -> Int64
    PlayerData got;
    ReadResult r = nrbf::Decode(bytes, got);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, "expected member currentStage of type Int32, found Int64");
    EXPECT_EQ(r.offset, typesAt);
}

TEST(Reader, BooleanOtherThanZeroOrOneIsDamage) {
    UpgradesDataInFile u{};
    u._unlock = true;
    std::vector<uint8_t> bytes = nrbf::Encode(u);
    bytes[bytes.size() - 2] = 2;
    UpgradesDataInFile got;
    ReadResult r = nrbf::Decode(bytes, got);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.offset, bytes.size() - 2);
    EXPECT_NE(r.error.find("a Boolean (0 or 1) for member _unlock"), std::string::npos);
}

// Records that another writer might have made of the same classes.
struct StageOnly {  // PlayerData without currentWorld
    int32_t currentStage = 0;
    static const nrbf::ClassInfo& Class() {
        static const nrbf::ClassInfo info{"PlayerData", "Other.Writer, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null",
                                          {nrbf::Field("currentStage", &StageOnly::currentStage)}};
        return info;
    }
};
struct Reordered {  // PlayerData with the members swapped and one more
    int32_t currentWorld = 0;
    double bonus = 0;
    int32_t currentStage = 0;
    static const nrbf::ClassInfo& Class() {
        static const nrbf::ClassInfo info{"PlayerData", "Other.Writer, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null",
                                          {nrbf::Field("currentWorld", &Reordered::currentWorld),
                                           nrbf::Field("bonus", &Reordered::bonus),
                                           nrbf::Field("currentStage", &Reordered::currentStage)}};
        return info;
    }
};

TEST(Reader, MembersAreMappedByNameAndAMissingOneIsAnError) {
    PlayerData got;
    ReadResult r = nrbf::Decode(nrbf::Encode(Reordered{7, 0.5, 3}), got);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(got, (PlayerData{3, 7}));
    EXPECT_EQ(r.library, "Other.Writer, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");

    r = nrbf::Decode(nrbf::Encode(StageOnly{3}), got);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.Message(), "byte 90: expected member currentWorld in class PlayerData, found a class record without it");
}

TEST(Reader, AnyLibraryNameAndLeftoverBytesAreAccepted) {
    UpgradesShipInFile ships = TestShips(5);
    std::vector<uint8_t> bytes = nrbf::Write(UpgradesShipInFile::Class(), &ships, "x");
    std::size_t end = bytes.size();
    bytes.insert(bytes.end(), {0, 1, 2, 0xff, 11});
    UpgradesShipInFile got;
    ReadResult r = nrbf::Decode(bytes, got);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(got, ships);
    EXPECT_EQ(r.library, "x");
    EXPECT_EQ(r.end, end);
}

TEST(Reader, PeekFindsTheClassOfEveryFixture) {
    for (const RecordCase& c : FixtureCases()) {
        ReadResult r = nrbf::PeekClass(ReadFile(FixturePath(c.name + ".dat")));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.Message();
        EXPECT_EQ(r.className, c.cls->name);
        EXPECT_EQ(r.library, kSaveLibrary);
    }
    ReadResult r = nrbf::PeekClass(std::vector<uint8_t>{0, 1, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Message(), "byte 1: expected the root id, found the end of the file");
}

}  // namespace
}  // namespace nf::test
