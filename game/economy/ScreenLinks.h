// What the economy's panels ask of the core's screens, which come later in the
// libraries' order. Each panel's data-file reference ("gameManager",
// "panel_NewShip_Unlocked_UI", "panelMenu", "worldBuilder") resolves to one of
// these, which the screen it names is; the stage's number comes through
// EconomyHooks, which Stage.cpp hands in when the program starts.
#pragma once

#include <vector>

#include "game/data/Catalog.h"
#include "platform/engine/Component.h"

namespace nf {

class Ship;
class Stage;

// The run's flow between stages (GameManager).
class RunFlow : public Component {
public:
    virtual void ReplayGame() = 0;
    virtual void GoToNextLevel() = 0;
    virtual bool IsLastStageOfWorld() const = 0;
};

// The panel that announces a new ship (Panel_NewShip_Unlocked_UI).
class NewShipAnnouncement : public Component {
public:
    virtual void ShowPanelUnlockNewShip() = 0;
    virtual void UpdateShip(Ship* newShip) = 0;
};

// The menu's badge on the shop button (PanelMenu).
class ShopBadge : public Component {
public:
    virtual void EnablePastille() = 0;
    virtual void DisablePastille() = 0;
};

// The worlds' stages as the world builder holds them (WorldBuilder).
class WorldCatalogue : public Component {
public:
    std::vector<WorldContainer> worldContainers;

    // The container a run of `world` plays.
    virtual int ContainerIndex(int world) const = 0;
};

struct EconomyHooks {
    // The stage's number (Stage.currentStageNumber); 0 without a stage.
    static inline int (*stageNumber)(const Stage* stage) = nullptr;
};

} // namespace nf
