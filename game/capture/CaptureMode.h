// Video capture mode (--capture): the game set up for recording play with a
// mouse. The capture objects of the scene (the fingertip picture, the cursor,
// the pause and slow-motion keys, the prepared ships and fire-now controls)
// sit under one object carrying this component, which keeps them out of the
// game unless the launch asked for capture mode. In capture mode it turns on
// InGameSettings.videoMode for the scene (regular waves: see the spawners,
// Stage, EnemiesManager, UpgradesManager, WorldStageUIIntro, CollectMoneyPanel)
// and hides the charge gauge of every ship the player gets.
#pragma once

#include "game/core/LaunchMode.h"
#include "platform/engine/Component.h"

namespace nf {

class Ship;

class CaptureMode : public Behaviour<CaptureMode> {
public:
    // Set by the app from --capture before the game starts.
    static inline bool& requested = LaunchMode::capture;

    // Copied into InGameSettings.hideGauge in capture mode.
    bool hideGauge = true;

    void Awake() override;
    void OnEnable() override;

private:
    void OnNewShipSetListener(Ship* ship);
};

} // namespace nf
