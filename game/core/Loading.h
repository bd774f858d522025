// The keeper of the player's progress (current world and stage), the one
// component that survives scene loads. Loads, migrates and creates the
// progress save file.
#pragma once

#include <string>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"

namespace nf {

class Loading : public Behaviour<Loading> {
public:
    static Loading* instance() { return instance_.get(); }

    int currentStage = 0;
    int currentWorld = 0;
    const std::string save01 = "/player_data.dat";
    const std::string save02 = "/save_02.dat";
    bool temporaryTestingSave = false;
    bool firstSession = false;
    int currentKilledEnemies = 0;
    RandomBoostType currentBooster = RandomBoostType::None;

    void Awake() override;
    void Load();
    void CreateNewSave(const std::string& saveName, int _currentWorld, int _currentStage);
    void LoadSave(const std::string& saveName);
    void SaveData();
    void DeleteSave(const std::string& dataName);
    void Deletedata();
    int GetCurrentStage() const { return currentStage; }
    int GetCurrentWorld() const { return currentWorld; }
    int GetNumberOfWorlds() const { return numberOfWorlds; }
    // (currentWorld − 1) mod numberOfWorlds: which ship fleet the world uses.
    int GetWorldIndexToInstanciate() const;
    const std::string& savedFile() const { return savedFileName; }

    // Tests start every case from a clean slate.

private:
    // Reads one progress file; a record no play reaches counts as damaged.
    // `checkStage`: the stage must also be one of the world's stages.
    void LoadRecord(const std::string& saveName, bool checkStage);
    int numberOfWorlds = 3;
    std::string savedFileName;
    static inline SingleInstance<Loading> instance_;
};

} // namespace nf
