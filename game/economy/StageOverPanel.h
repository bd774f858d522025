// The shop overlay: the one upgrades panel on a screen of its own above the
// menu, opened from two places.
//
//   the menu's upgrades button  OnOpeningUpgradesPanel: shown over the menu
//   a flying shop touched       OpenShopDuringGame: shown over the field, and
//                               the game stands still (time scale 0)
//
// The close button (OnClosingUpgradesMenu) serves both: it hides the overlay,
// gives the game back its default time scale (which the menu has anyway), and
// sets the menu's badge from what the panel now offers.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
class ShopBadge;
class Stage;
class UIText;
class UpgradesPanel;

class StageOverPanel : public Behaviour<StageOverPanel> {
public:
    Ref<UIText> stageText;
    bool isOpenDuringGame = false; // set when the stage-over title is shown
    Ref<UpgradesPanel> upgradesPanel;
    Ref<ShopBadge> panelMenu;            // the core's PanelMenu

    void OnEnable() override;
    void Start() override;

    void OpenShopDuringGame();
    void OnOpeningUpgradesPanel();
    void OnClosingUpgradesMenu();
    void OnStageOverListener(Stage* stageOver);
    bool IsOpen() const;

private:
    Ref<CanvasGroup> canvasGroup; // of its own scene object
};

} // namespace nf
