/*
 * Gives the save tests their scratch folders, plain file access and sample records. The ship
 * builders derive each value from an index, so a list can be rebuilt from its length alone. The
 * fixture cases pair such records with the same values as text arguments and with a name that is
 * also the fixture's file name without ".dat". File helpers here use standard streams and not the
 * save code, so the tests check that code from outside.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace nf::test {

TempDir::TempDir() {
    // mkdtemp writes the unique name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/nf_nrbf_XXXXXX";
    char* made = ::mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure through ec, so a failed cleanup does not throw out
    // of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty vector, the same as an empty file. The stream buffer
// iterators pass every byte on, including white space.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before tests compare them with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FixturePath(const std::string& name) { return FixtureDir() + "/" + name; }
std::string FixtureDir() { return std::string(NF_SOURCE_DIR) + "/tests/saves/fixtures"; }

// For i = 4 the numbers are 5, 6, 7, 4, 28 % 5 = 3 and 4 % 3 = 1, with the flags true and false.
ShipData TestShip(int i) {
    ShipData s;
    s._level_Upgrade_BasicShotInterval = i + 1;
    s._level_Upgrade_Interval = i + 2;
    s._level_Upgrade_Power = i + 3;
    s._level_Upgrade_Ship = i;
    s._level_Upgrade_Duration = (i * 7) % 5;
    s._level_Upgrade_Distance = i % 3;
    s._unlockAutoRocket = i % 2 == 0;
    s._unlock = i % 3 == 0;
    return s;
}

UpgradesShipInFile TestShips(int count) {
    UpgradesShipInFile r;
    for (int i = 0; i < count; ++i) r.shipDatas.push_back(TestShip(i));
    return r;
}

std::vector<std::string> TestShipArgs(int count) {
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        ShipData s = TestShip(i);
        // The flags are cast because a braced list in a for loop needs one element type; they
        // become "1" or "0".
        for (int v : {s._level_Upgrade_BasicShotInterval, s._level_Upgrade_Interval, s._level_Upgrade_Power,
                      s._level_Upgrade_Ship, s._level_Upgrade_Duration, s._level_Upgrade_Distance,
                      int(s._unlockAutoRocket), int(s._unlock)})
            args.push_back(std::to_string(v));
    }
    return args;
}

const std::vector<RecordCase>& FixtureCases() {
    static const std::vector<RecordCase> cases = [] {
        std::vector<RecordCase> c;
        c.push_back(MakeCase("PlayerData", {"4", "2"}, PlayerData{4, 2}));
        // This is 2^64 - 1, the largest unsigned 64-bit value, which would show as -1 if handled
        // as signed.
        c.push_back(MakeCase("MoneyDataInFile", {"18446744073709551615"}, MoneyDataInFile{18446744073709551615u}));
        c.push_back(MakeCase("GemsDataInFile", {"-5"}, GemsDataInFile{-5}));
        c.push_back(MakeCase("UpgradesDataInFile", {"1", "2", "3", "4", "5", "6", "1", "0"},
                             UpgradesDataInFile{1, 2, 3, 4, 5, 6, true, false}));
        // The counts follow the list's backing array: empty, one item with three unused slots,
        // exactly four, and one more than four.
        for (int n : {0, 1, 4, 5})
            c.push_back(MakeCase("UpgradesShipInFile_" + std::to_string(n), TestShipArgs(n), TestShips(n)));
        return c;
    }();
    return cases;
}

}  // namespace nf::test
