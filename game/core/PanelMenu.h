// The menu the scene opens on: world and stage, the Play button, the upgrades
// entry with its badge that marks an affordable upgrade, and the first lessons.
// Play hides it, shows the in-game layer and starts the run.
#pragma once

#include "game/economy/ScreenLinks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"

namespace nf {

class CanvasGroup;
class UIText;
class UpgradesPanel;
class ImageColorFlasher;
class TextFlasher;

class PanelMenu : public Behaviour<PanelMenu, ShopBadge> {
public:
    Ref<UIText> stageNumberText;
    Ref<UIText> worldNumberText;
    Ref<CanvasGroup> levelPanel;
    Ref<CanvasGroup> promptsHelpAndTuto;
    Ref<CanvasGroup> panel_InGame;
    Ref<CanvasGroup> canvasGroupMenuPanel;
    Ref<GameObject> buttonPlay;
    Ref<GameObject> panelBackground;
    static inline GameEvent<> OnAnimStartFinished;
    Ref<GameObject> pastille;
    Ref<UpgradesPanel> upgradesPanel;
    Ref<ImageColorFlasher> upgradeFlasher;
    Ref<ImageColorFlasher> upgradeFlasher1;
    Ref<ImageColorFlasher> upgradeFlasher2;
    Ref<GameObject> holdFingerToFireUI;
    Ref<GameObject> holdFingerToChargeUI;
    Ref<TextFlasher> upgradeTextFlasher;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void OnShipSetListener();
    void EnablePastille() override;
    void DisablePastille() override;
    void OnLevelInit();
    void Play();
};

} // namespace nf
