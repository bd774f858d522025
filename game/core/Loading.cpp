#include "game/core/Loading.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "game/core/RunHooks.h"
#include "game/data/SaveRecords.h"
#include "game/fx/RecordedWorld.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/nrbf/SaveFile.h"

namespace nf {

namespace {
nrbf::SaveFileOptions Options() {
    nrbf::SaveFileOptions o;
    // Save problems reach the player's terminal even with the log switched off.
    o.log = [](const std::string& line) { Log::Notice(line); };
    return o;
}
std::string PathOf(const std::string& saveName) { return DataFolder::File(saveName).string(); }

// Why a record that reads cleanly still cannot be played, or "" when it can.
// World numbers start at 1; a stage must be one of the world's stages (entry 0
// of a container is never played). Without the world catalogue in the scene
// only the lower bound of the stage can be checked.
std::string ImpossibleProgress(const PlayerData& data, bool checkStage) {
    std::string why = nrbf::OutOfRange("currentWorld", data.currentWorld, 1, INT_MAX);
    if (!why.empty() || !checkStage) return why;
    const int last = RunHooks::lastStageOfWorld ? RunHooks::lastStageOfWorld(data.currentWorld) : INT_MAX;
    return nrbf::OutOfRange("currentStage", data.currentStage, 1, last);
}

// The effects below the core (background colour, music) read the record's world
// through this; every binary that plays the game's scene links this file.
std::optional<int> WorldOfTheRecord() {
    const Loading* progress = Loading::instance();
    return progress ? std::optional<int>(progress->currentWorld) : std::nullopt;
}
[[maybe_unused]] const bool kWorldHandedIn = (SetRecordedWorldSource(&WorldOfTheRecord), true);
} // namespace

void Loading::Awake() {
    Log::SetEnabled(false);
    rt().time.targetFrameRate = 60;
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    firstSession = true;
    instance_ = this;
    rt().time.targetFrameRate = 60;
    rt().DontDestroyOnLoad(gameObject());
    Load();
}

void Loading::Load() {
    if (temporaryTestingSave) {
        Log::Write("Create normal save /player_data.dat for testing purpose");
        savedFileName = save01;
        CreateNewSave(save01, 1, 1);
        return;
    }
    if (std::filesystem::exists(PathOf(save02))) {
        savedFileName = save02;
        LoadSave(save02);
        return;
    }
    if (std::filesystem::exists(PathOf(save01))) {
        // The old format's stage is not carried over, so only its world must make sense.
        LoadRecord(save01, false);
        int world = currentWorld <= 1 ? 1 : 2;
        savedFileName = save02;
        CreateNewSave(save02, world, 1);
        if (RunHooks::resetUpgrades) RunHooks::resetUpgrades();
        if (RunHooks::resetShips) RunHooks::resetShips();
        DeleteSave(save01);
        return;
    }
    savedFileName = save02;
    CreateNewSave(save02, 1, 1);
}

void Loading::CreateNewSave(const std::string& saveName, int _currentWorld, int _currentStage) {
    Log::Write("CREATE NEW SAVE FILE..." + saveName);
    PlayerData data;
    data.currentStage = _currentStage;
    data.currentWorld = _currentWorld;
    currentStage = _currentStage;
    currentWorld = _currentWorld;
    // Creating is the one write that may make the file; it replaces it whole.
    auto bytes = nrbf::Encode(data);
    std::string error;
    if (!WriteFileAtomically(PathOf(saveName), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             &error))
        Log::Notice("Progress not saved: " + error);
}

void Loading::LoadSave(const std::string& saveName) { LoadRecord(saveName, true); }

void Loading::LoadRecord(const std::string& saveName, bool checkStage) {
    Log::Write("Loading saved files... = " + saveName);
    PlayerData data;
    // A damaged file is moved aside and the progress starts again at 1.1. So is
    // one that reads cleanly but holds progress no play reaches: a world below 1
    // would pick a ship fleet below 0, and a stage the world lacks sends no
    // waves, so its run would never end.
    nrbf::LoadOrCreate<PlayerData>(PathOf(saveName), data, [] { return PlayerData{1, 1}; }, Options(),
                                   [checkStage](const PlayerData& d) { return ImpossibleProgress(d, checkStage); });
    currentStage = data.currentStage;
    currentWorld = data.currentWorld;
}

void Loading::SaveData() {
    Log::Write("Save Data = " + savedFileName);
    PlayerData data;
    data.currentStage = currentStage;
    data.currentWorld = currentWorld;
    nrbf::Save(PathOf(savedFileName), data, Options());
}

void Loading::DeleteSave(const std::string& dataName) { nrbf::Delete(PathOf(dataName), Options()); }

void Loading::Deletedata() {
    DeleteSave(save01);
    DeleteSave(save02);
}

int Loading::GetWorldIndexToInstanciate() const {
    // C#'s remainder keeps the sign of the dividend; so does C++'s.
    int index = (currentWorld - 1) % numberOfWorlds;
    Log::Write("*********Index World To Instantiate == " + std::to_string(index) + "*********");
    return index;
}

} // namespace nf
