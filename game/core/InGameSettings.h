// The game's mode switches and debug overrides, and the two power-of-100
// multipliers that scale enemy health with the stage and firepower with the ship.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class InGameSettings : public Behaviour<InGameSettings> {
public:
    static InGameSettings* Instance() { return instance_.get(); }

    bool incrementalMode = false;
    bool survivorMode = false;
    bool coinsAreCollected = false;
    float defaultTimeScale = 1;
    int initialEndLevelReward = 0;
    float lerpMaxCursorForSpawners = 0;
    bool videoMode = false;
    int difficultyStepForVideo = 0;
    bool hideGauge = false;
    bool resetUpgradesWhenDefeat = false;
    bool saveAllShipOnSameLevel = false;
    bool dontShowCoins = false;
    bool buyShipMode = false;
    bool shipIsFreeNextWorld = false;
    bool cheatStartWave = false;
    int cheatStartWaveIndex = 0;
    bool forceWaveExactLevel = false;
    int forced_Wave_Exact_Level = 0;
    bool forceWaveStartLevel = false;
    int forced_Wave_Start_Level = 0;

    void Awake() override;
    // 100^(stage − 1), saturating at the largest signed 32-bit value.
    int GetMultiplierLevel_CurrentStage();
    // 100^(ship level), saturating likewise.
    int GetMultiplierLevel_CurrentShip();
    int multiplierDEBUGValue() const { return multiplierDEBUG; }

    // 100^exponent in double precision, converted with saturation.
    static int PowerOf100Saturated(int exponent);

private:
    int multiplierDEBUG = 0;
    static inline SingleInstance<InGameSettings> instance_;
};

} // namespace nf
