#include "game/economy/GemsData.h"

#include <algorithm>
#include <limits>

#include "game/data/SaveRecords.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/nrbf/SaveFile.h"

namespace nf {

namespace {
std::string Path() { return DataFolder::File(GemsData::savedFileName).string(); }
// A negative gem count is a damaged record.
std::string InRange(const GemsDataInFile& r) {
    return nrbf::OutOfRange("allGems", r.allGems, 0, std::numeric_limits<int>::max());
}
nrbf::SaveFileOptions Options() {
    nrbf::SaveFileOptions o;
    // Save problems reach the player's terminal even with the log switched off.
    o.log = [](const std::string& line) { Log::Notice(line); };
    return o;
}
} // namespace

void GemsData::Awake() {
    if (!instance_) {
        instance_ = this;
        Load();
    } else if (instance_.get() != this) {
        rt().Destroy(gameObject());
    }
}

void GemsData::AddToCurrency(int amount) {
    // Held between none and the largest count: a sum never wraps.
    const long long sum = static_cast<long long>(numberOfGems) + amount;
    numberOfGems = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    OnAddingGem.Raise(numberOfGems);
    SaveData();
}

void GemsData::Load() {
    const std::string path = Path();
    if (!std::filesystem::exists(path)) Log::Write("CREATE GEMS SAVE FILE...");
    Log::Write("Loading gems file... = " + savedFileName);
    GemsDataInFile record;
    nrbf::LoadOrCreate<GemsDataInFile>(path, record, {}, Options(), InRange);
    numberOfGems = record.allGems;
}

void GemsData::SaveData() {
    Log::Write("Save Gems = " + savedFileName);
    GemsDataInFile record;
    record.allGems = numberOfGems;
    nrbf::Save<GemsDataInFile>(Path(), record, Options(), InRange);
}

void GemsData::Deletedata() { nrbf::Delete(Path(), Options()); }

} // namespace nf
