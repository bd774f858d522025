// Shared by the save-file tests: temporary folders, file helpers, and the
// table of fixture files that the .NET runtime wrote (fixtures/*.dat) with
// the values each one holds.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "game/data/SaveRecords.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/Print.h"

namespace nf::test {

// A fresh folder under /tmp, removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
std::vector<std::string> ListDir(const std::string& path);
std::string FixtureDir();  // tests/saves/fixtures in the source tree
std::string FixturePath(const std::string& name);

// One record value, type-erased so tables of different records sit together.
struct RecordCase {
    std::string name;                   // fixture file name without ".dat"
    const nrbf::ClassInfo* cls;
    std::vector<std::string> csharpArgs;  // "CLASS VALUES..." for the C# program
    std::function<std::vector<uint8_t>()> encode;  // our bytes for the value
    // Reads bytes as this record; on success also checks they hold the value.
    std::function<nrbf::ReadResult(std::span<const uint8_t>, bool& sameValue)> decode;
    // Reads bytes as this record and writes it again with `library`.
    std::function<std::vector<uint8_t>(std::span<const uint8_t>, bool& ok)> rewrite;
    std::function<nrbf::FieldLines()> fields;  // the value as name=value lines
};

// gtest prints a case by its name.
inline void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

template <class R>
RecordCase MakeCase(std::string name, std::vector<std::string> csharpValues, R value) {
    RecordCase c;
    c.name = std::move(name);
    c.cls = &R::Class();
    c.csharpArgs = {R::Class().name};
    c.csharpArgs.insert(c.csharpArgs.end(), csharpValues.begin(), csharpValues.end());
    c.encode = [value] { return nrbf::Encode(value); };
    c.decode = [value](std::span<const uint8_t> bytes, bool& same) {
        R got{};
        nrbf::ReadResult r = nrbf::Decode(bytes, got);
        same = r.ok && got == value;
        return r;
    };
    c.rewrite = [](std::span<const uint8_t> bytes, bool& ok) {
        R got{};
        nrbf::ReadResult r = nrbf::Decode(bytes, got);
        ok = r.ok;
        return ok ? nrbf::Write(R::Class(), &got, r.library) : std::vector<uint8_t>{};
    };
    c.fields = [value] { return nrbf::PrintFields(R::Class(), &value); };
    return c;
}

// Ship entry i of the test lists: every field differs from its neighbours.
ShipData TestShip(int i);
UpgradesShipInFile TestShips(int count);
std::vector<std::string> TestShipArgs(int count);

// The records of the committed fixtures, one per file.
const std::vector<RecordCase>& FixtureCases();

// "UpgradesShipInFile_leftover.dat": five ships written, then one ship written
// over it without truncating, as the game did before saves were made safe.
inline constexpr const char* kLeftoverFixture = "UpgradesShipInFile_leftover";

}  // namespace nf::test
