// Our writer against the bytes the .NET runtime wrote, and our reader on them.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace nf::test {
namespace {

// Runs each fixture case through three parameterised checks: encoding gives the committed bytes,
// decoding those bytes gives the expected record, and a record survives our own writer and reader.
// No .NET runtime is needed, as the files were written beforehand. The plain tests after them
// cover what the fixtures do not reach: trailing bytes, list growth, extreme numbers and a record
// made up here to hold the primitive types.
class FixtureTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FixtureTest, WriterProducesTheBytesDotNetWrote) {
    const RecordCase& c = GetParam();
    std::vector<uint8_t> dotnet = ReadFile(FixturePath(c.name + ".dat"));
    // Stops here when there is nothing to compare, so the failure names the fixture instead of
    // showing a long byte difference.
    ASSERT_FALSE(dotnet.empty()) << "missing fixture " << c.name;
    EXPECT_EQ(c.encode(), dotnet);
}

TEST_P(FixtureTest, ReaderGetsTheValuesDotNetWrote) {
    const RecordCase& c = GetParam();
    // The decoder reports through this flag whether the record matched the expected one. It starts
    // false, so a decode that leaves it alone fails the test.
    bool same = false;
    nrbf::ReadResult r = c.decode(ReadFile(FixturePath(c.name + ".dat")), same);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_TRUE(same);
    EXPECT_EQ(r.className, c.cls->name);
    EXPECT_EQ(r.library, kSaveLibrary);
}

TEST_P(FixtureTest, RoundTrip) {
    const RecordCase& c = GetParam();
    bool same = false;
    nrbf::ReadResult r = c.decode(c.encode(), same);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_TRUE(same);
    // The reader has to stop exactly after the last byte written, neither short of it nor beyond.
    EXPECT_EQ(r.end, c.encode().size());
}

// Case names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, FixtureTest, ::testing::ValuesIn(FixtureCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Format, ReadsDotNetFileWithLeftoverBytesAfterMessageEnd) {
    std::vector<uint8_t> bytes = ReadFile(FixturePath(std::string(kLeftoverFixture) + ".dat"));
    UpgradesShipInFile got;
    nrbf::ReadResult r = nrbf::Decode(bytes, got);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(got, TestShips(1));
    // The end position is that of a one-ship record on its own, which shows that the tail of the
    // longer, overwritten file was not read as data.
    EXPECT_EQ(r.end, nrbf::Encode(TestShips(1)).size());
    EXPECT_GT(bytes.size(), r.end);
}

// An empty list has no array; the first entry makes room for 4, and the room doubles whenever it
// is exceeded, so 5 entries need 8 slots and 513 need 1024.
TEST(Format, ListsGrowLikeDotNetLists) {
    EXPECT_EQ(nrbf::ListCapacity(0), 0u);
    EXPECT_EQ(nrbf::ListCapacity(1), 4u);
    EXPECT_EQ(nrbf::ListCapacity(4), 4u);
    EXPECT_EQ(nrbf::ListCapacity(5), 8u);
    EXPECT_EQ(nrbf::ListCapacity(9), 16u);
    EXPECT_EQ(nrbf::ListCapacity(513), 1024u);
}

TEST(Format, LongListsRoundTripThroughEveryNullRecord) {
    // 3 unused slots: one null-run record (13); 511: the long form (14); 1: a single null (10).
    for (int n : {3, 9, 513}) {
        UpgradesShipInFile ships = TestShips(n);
        UpgradesShipInFile got;
        nrbf::ReadResult r = nrbf::Decode(nrbf::Encode(ships), got);
        ASSERT_TRUE(r.ok) << n << ": " << r.Message();
        // Equality also proves that the null slots behind the last entry do not come back as extra
        // list entries.
        EXPECT_EQ(got, ships) << n;
    }
}

TEST(Format, CurrentLevelShipIsAlwaysWrittenAsZero) {
    UpgradesShipInFile ships = TestShips(2);
    // A 7 here must leave the bytes unchanged, so the value of this field does not survive a save.
    ships.current_Level_Ship = 7;
    UpgradesShipInFile zero = TestShips(2);
    EXPECT_EQ(nrbf::Encode(ships), nrbf::Encode(zero));
}

TEST(Format, ExtremeValuesRoundTrip) {
    for (PlayerData p : {PlayerData{INT32_MIN, INT32_MAX}, PlayerData{-1, 0}}) {
        PlayerData got;
        ASSERT_TRUE(nrbf::Decode(nrbf::Encode(p), got).ok);
        EXPECT_EQ(got, p);
    }
    UpgradesDataInFile u{INT32_MAX, INT32_MIN, -1, 0, 1, 2, false, true};
    UpgradesDataInFile gotU;
    ASSERT_TRUE(nrbf::Decode(nrbf::Encode(u), gotU).ok);
    EXPECT_EQ(gotU, u);
}

}  // namespace
}  // namespace nf::test

namespace nf::test {
namespace {

// Every primitive type the writer and reader know, at its extremes.
struct AllPrimitives {
    bool b = true;
    uint8_t u8 = 255;
    int8_t i8 = -128;
    int16_t i16 = -32768;
    uint16_t u16 = 65535;
    int32_t i32 = INT32_MIN;
    uint32_t u32 = UINT32_MAX;
    int64_t i64 = INT64_MIN;
    uint64_t u64 = UINT64_MAX;
    float f = -1.5e-38f;
    double d = 6.02214076e23;
    bool operator==(const AllPrimitives&) const = default;
    // The table pairs names with member pointers, and its order fixes the indexes used on the
    // printed lines below. It is built on the first call and shared afterwards.
    static const nrbf::ClassInfo& Class() {
        using R = AllPrimitives;
        static const nrbf::ClassInfo info{
            "AllPrimitives", "Tests",
            {nrbf::Field("b", &R::b), nrbf::Field("u8", &R::u8), nrbf::Field("i8", &R::i8), nrbf::Field("i16", &R::i16),
             nrbf::Field("u16", &R::u16), nrbf::Field("i32", &R::i32), nrbf::Field("u32", &R::u32),
             nrbf::Field("i64", &R::i64), nrbf::Field("u64", &R::u64), nrbf::Field("f", &R::f),
             nrbf::Field("d", &R::d)}};
        return info;
    }
};

TEST(Format, EveryPrimitiveTypeRoundTrips) {
    AllPrimitives all;
    // These values differ from the defaults in all eleven fields, so one that the decoder skipped
    // would break the equality.
    AllPrimitives got{false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    nrbf::ReadResult r = nrbf::Decode(nrbf::Encode(all), got);
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(got, all);
    nrbf::FieldLines lines = nrbf::PrintFields(AllPrimitives::Class(), &all);
    // A uint8_t is a character type to C++ streams, so this checks that it prints as a number.
    // Index 8 likewise checks that the largest unsigned value is not printed as -1.
    EXPECT_EQ(lines[1].second, "255");
    EXPECT_EQ(lines[7].second, "-9223372036854775808");
    EXPECT_EQ(lines[8].second, "18446744073709551615");
    EXPECT_EQ(lines[10].second, "6.02214076e+23");
}

}  // namespace
}  // namespace nf::test
