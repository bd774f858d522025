/*
 * Runs the menu from scene start until Play is pressed. Awake makes the in-game layers
 * transparent, then Start shows the menu and fills in its world and stage labels. Each ship-set
 * event decides afresh whether the upgrade badge is lit. Play swaps the menu for the in-game layer
 * and starts the run through LevelController. References are tested before use, so a scene that
 * lacks one element loses only that step.
 */
#include "game/core/PanelMenu.h"

#include <string>

#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelShow.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/fx/SoundManager.h"
#include "game/fx/TextFlasher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void SetAlpha(CanvasGroup* group, float alpha) {
    if (group) group->alpha = alpha;
}
void Activate(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Flash(ImageColorFlasher* f, bool on) {
    if (f) f->SetFlash(on);
}
} // namespace

void PanelMenu::Awake() {
    SetAlpha(promptsHelpAndTuto.get(), 0);
    SetAlpha(levelPanel.get(), 0);
    SetAlpha(panel_InGame.get(), 0);
}

void PanelMenu::OnEnable() { Listen(UpgradesManager::OnShipSet, [this] { OnShipSetListener(); }); }

void PanelMenu::Start() {
    ShowPanel(canvasGroupMenuPanel.get());
    if (Loading* progress = Loading::instance()) {
        if (UIText* t = worldNumberText.get()) t->text = "World " + std::to_string(progress->currentWorld);
        if (UIText* t = stageNumberText.get()) t->text = "Stage " + std::to_string(progress->currentStage);
        progress->firstSession = false;
    }
}

// A missing upgrades panel counts as nothing to buy, so the badge goes dark rather than keeping
// its last state.
void PanelMenu::OnShipSetListener() {
    UpgradesPanel* panel = upgradesPanel.get();
    if (panel) panel->UpgradeAllUpgradesText();
    if (panel && panel->CanIBuyAnUpgrade()) EnablePastille();
    else DisablePastille();
}

void PanelMenu::EnablePastille() {
    Activate(pastille.get(), true);
    Flash(upgradeFlasher.get(), true);
    if (TextFlasher* t = upgradeTextFlasher.get()) t->SetFlash(true);
    Flash(upgradeFlasher1.get(), true);
    Flash(upgradeFlasher2.get(), true);
}

void PanelMenu::DisablePastille() {
    Activate(pastille.get(), false);
    Flash(upgradeFlasher.get(), false);
    if (TextFlasher* t = upgradeTextFlasher.get()) t->SetFlash(false);
    Flash(upgradeFlasher1.get(), false);
    Flash(upgradeFlasher2.get(), false);
}

void PanelMenu::OnLevelInit() { Activate(buttonPlay.get(), true); }

void PanelMenu::Play() {
    Activate(panelBackground.get(), false);
    HidePanel(canvasGroupMenuPanel.get());
    // The lessons show until they have been learned once; each hint fades itself.
    SetAlpha(promptsHelpAndTuto.get(), 1);
    // Only the key's presence counts; its stored value is not read.
    if (!Prefs::HasKey("tutoGradToMove")) Activate(holdFingerToFireUI.get(), true);
    UpgradesSaveFiles* upgrades = UpgradesSaveFiles::instance();
    // The charge lesson also needs the upgrades record to exist and its unlock flag to be set, so
    // a player without the charged shot is not told to hold for it.
    if (upgrades && upgrades->unlock && !Prefs::HasKey("tutoHoldToFire")) Activate(holdFingerToChargeUI.get(), true);
    ShowPanel(panel_InGame.get());
    if (LevelController* lc = LevelController::instance()) lc->StartGame();
    Log::Write("Play");
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Play();
    SetAlpha(levelPanel.get(), 1);
}

} // namespace nf
