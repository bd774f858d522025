// The debug level chooser: a developer panel on the menu that jumps to any
// world and stage, sets the ship and every upgrade level, adds coins, zeroes
// the bank and deletes the save files. It exists only when the launch asks
// for the debug tools (--debug): DebugOnly keeps it out of the game otherwise.
//
// Every operation writes the save files at once, through the files' own
// operations (each write is atomic, see platform/nrbf/SaveFile.h); the running
// scene keeps its old values until it is loaded again (Replay, Reset,
// ResetButton).
//
// The chooser clamps every value to what the game can play and load back: a
// stage of the world's own container (as a won stage picks it), levels within
// the caps the save files accept, a ship of the fleet. A value the files would
// refuse would otherwise show on the panel and silently vanish at the next load.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
struct UpgradeLimits;
class UIText;
class UpgradesSaveFiles;
class WorldCatalogue;

// Keeps its object out of the game unless the launch asked for the debug
// tools, and puts it away once a run starts: the chooser belongs to the menu.
class DebugOnly : public Behaviour<DebugOnly> {
public:
    // Set by the app from --debug before the game starts.
    static inline bool allowed = false;

    void Awake() override;
    void OnEnable() override;
};

class ChooseLevel : public Behaviour<ChooseLevel> {
public:
    Ref<UIText> textWorld;
    Ref<UIText> textStage;
    Ref<UIText> basicShotUpgradeLevelText;
    Ref<UIText> rocketUpgradeLevelText;
    Ref<UIText> rocketPowerUpgradeLevelText;
    Ref<UIText> durationUpgradeLevelText;
    Ref<UIText> distanceUpgradeLevelText;
    Ref<UIText> moneyText;
    Ref<UIText> shipText;
    bool unlockShipAccordingToStage = false;
    Ref<WorldCatalogue> worldBuilder; // the core's WorldBuilder
    Ref<UIText> textWave; // the wave runs start at, shown from 1

    // The wave the runs of this launch start at (0: the first). No save file
    // has a place for it, so it lasts until the game is closed.
    static inline int startWave = 0;

    static constexpr int kMaxLevel = 100000;
    static constexpr int kMaxWorld = 1000;

    // Hands the chosen start wave to this scene's settings.
    void Awake() override;
    void Start() override;
    void UpdateText();
    void UpdateBasicShotUpgradeLevel(int number);
    void UpdateRocketUpgradeLevel(int number);
    void UpdateRocketPowerUpgradeLevel(int number);
    void UpdateDurationUpgradeLevel(int number);
    void UpdateDistanceUpgradeLevel(int number);
    // Adds `_moneyToAdd` times the stage multiplier to the bank; no negative amounts.
    void AddMoney(std::int64_t _moneyToAdd);
    void ResetMoneyToZero();
    void UpdateShip(int number);
    void UpdateShipAccordingToStage(int newIndexShip);
    void UpdateStage(int number);
    void UpdateWorld(int number);
    // Steps the start wave within the current stage's waves.
    void UpdateStartWave(int number);
    // Deletes the money, upgrade, ship list and progress files (gems stay).
    // The progress keeper outlives scene loads, so it starts again at world 1,
    // stage 1 with a fresh file at once; the others make theirs afresh when
    // the scene is loaded again (the panel's reset does that next).
    void DeleteAllSaves();

private:
    void StepLevel(int UpgradesSaveFiles::*field, int UpgradeLimits::*cap, const Ref<UIText>& label, int number);
    // The last stage of the current world's container (0 without the world catalogue).
    int LastStage() const;
    // The ships of the current world's fleet (1 without the catalogue).
    static int FleetSize();
    // The number of waves of the current stage (0 without the world catalogue).
    int WavesOfStage() const;
    static void ApplyStartWave();
};

// The hidden button that opens the chooser after `nOfClicks` presses.
class CheatButton : public Behaviour<CheatButton> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<ChooseLevel> chatMenuScript;
    int nOfClicks = 1;

    void ClickCheatMenuButton();
    // Puts the chooser away (its close control); the hidden button opens it again.
    void CloseCheatMenu();
    int clicks() const { return currentNumberOfClics; }

private:
    int currentNumberOfClics = 0;
};

// Two settings of the designers' that nothing reads.
class CheatWaves : public Behaviour<CheatWaves> {
public:
    bool cheatWaves = false;
    int difficulty = 0;
};

// Loads the game scene again, so the chooser's changes take effect.
class Replay : public Behaviour<Replay> {
public:
    void Restart();
};

class Reset : public Behaviour<Reset> {
public:
    void ResetGame();
};

// Marks a first session again, then loads the scene.
class ResetButton : public Behaviour<ResetButton> {
public:
    void Reset();
};

} // namespace nf
