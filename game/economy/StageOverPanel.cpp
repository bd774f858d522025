/*
 * Shows and hides the shop overlay through its canvas group and ties it to the game clock. Start
 * fetches the group that opening, closing and IsOpen work on. Touching a shop line runs the same
 * opening as the menu's button and then stops time; closing undoes both.
 */
#include "game/economy/StageOverPanel.h"

#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/PanelShow.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/FlyingShop.h"
#include "game/economy/UpgradesPanel.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void ButtonSound() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySoundDefault(sound->sound_buttonUI, 1);
}
} // namespace

void StageOverPanel::OnEnable() { Listen(FlyingShop::OnTouchingShopLine, [this] { OpenShopDuringGame(); }); }

void StageOverPanel::Start() {
    canvasGroup = GetComponent<CanvasGroup>();
    HidePanel(canvasGroup.get());
}

void StageOverPanel::OpenShopDuringGame() {
    OnOpeningUpgradesPanel();
    rt().time.timeScale = 0; // the game stands still while the shop is open
}

void StageOverPanel::OnOpeningUpgradesPanel() {
    ButtonSound();
    ShowPanel(canvasGroup.get());
    // Redrawn at each opening, because the bank may have changed since the rows last compared it
    // with their prices.
    if (UpgradesPanel* panel = upgradesPanel.get()) panel->UpgradeAllUpgradesText();
}

void StageOverPanel::OnClosingUpgradesMenu() {
    ButtonSound();
    HidePanel(canvasGroup.get());
    // The badge tells the truth about what is still affordable after shopping.
    if (ShopBadge* menu = panelMenu.get()) {
        // Without an upgrades panel the badge is cleared, as if nothing were affordable.
        UpgradesPanel* panel = upgradesPanel.get();
        if (panel && panel->CanIBuyAnUpgrade()) menu->EnablePastille();
        else menu->DisablePastille();
    }
    InGameSettings* settings = InGameSettings::Instance();
    // Falls back to 1 without settings, so the game can't stay frozen after the shop closes.
    rt().time.timeScale = settings ? settings->defaultTimeScale : 1;
}

void StageOverPanel::OnStageOverListener(Stage* stageOver) {
    isOpenDuringGame = true;
    // The number is 0 without a stage or before the hook is set.
    if (UIText* t = stageText.get())
        t->text = "Stage " + std::to_string(stageOver && EconomyHooks::stageNumber ? EconomyHooks::stageNumber(stageOver) : 0) + " \n Over";
    ShowPanel(canvasGroup.get());
}

bool StageOverPanel::IsOpen() const {
    const CanvasGroup* g = canvasGroup.get();
    return g && g->alpha > 0 && g->interactable;
}

} // namespace nf
