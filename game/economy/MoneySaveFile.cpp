/*
 * Moves the saved general money between the file and the moneyGeneral field. Awake loads the
 * record for the first keeper; Money then works on its own copy and brings it back through the
 * field and SaveData.
 */
#include "game/economy/MoneySaveFile.h"

#include "game/core/InGameSettings.h"
#include "game/data/SaveRecords.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/nrbf/SaveFile.h"

namespace nf {

namespace {
std::string MoneyPath() { return DataFolder::File(MoneySaveFile::savedFileName).string(); }
nrbf::SaveFileOptions MoneyOptions() {
    nrbf::SaveFileOptions o;
    // Save problems reach the player's terminal even with the log switched off.
    o.log = [](const std::string& line) { Log::Notice(line); };
    return o;
}
} // namespace

void MoneySaveFile::Awake() {
    // A second keeper removes its whole object before touching the file, so the first one's count
    // stands.
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
    Load();
    // Survivor mode starts every scene from an empty bank.
    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->survivorMode) {
        moneyGeneral = 0;
        // Saved at once, so the earlier bank is gone from the file too, not just from memory.
        SaveData();
    }
}

void MoneySaveFile::Load() {
    const std::string path = MoneyPath();
    if (!std::filesystem::exists(path)) Log::Write("CREATE SAVE FILE...");
    Log::Write("Loading saved files... = " + savedFileName);
    MoneyDataInFile record;
    nrbf::LoadOrCreate(path, record, {}, MoneyOptions());
    moneyGeneral = record.moneyGeneral;
}

void MoneySaveFile::SaveData() {
    Log::Write("Save Data = " + savedFileName);
    MoneyDataInFile record;
    record.moneyGeneral = moneyGeneral;
    nrbf::Save(MoneyPath(), record, MoneyOptions());
}

// Removes the file only: moneyGeneral keeps its value, and a later SaveData writes it out again.
void MoneySaveFile::Deletedata() { nrbf::Delete(MoneyPath(), MoneyOptions()); }

} // namespace nf
