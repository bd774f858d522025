// Data-file names and fields of the game screens.
#include "game/core/DesktopControls.h"
#include "game/core/GameManager.h"
#include "game/core/LevelController.h"
#include "game/core/MenuFocus.h"
#include "game/core/PanelDefeat.h"
#include "game/core/PanelIngame.h"
#include "game/core/PanelLoading.h"
#include "game/core/PanelMenu.h"
#include "game/core/PanelPulse.h"
#include "game/core/PanelVictory.h"
#include "game/core/Panel_NewShip_Unlocked_UI.h"
#include "game/core/PlayButton.h"
#include "game/core/ProgressDisplay.h"
#include "game/core/QuitGamePanel.h"
#include "game/core/SettingsPanel.h"
#include "game/core/StageOver.h"
#include "game/core/WorldOverPanel.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/UpgradesPanel.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/fx/TextFlasher.h"
#include "platform/engine/UI.h"

namespace nf {

// RegisterAllComponents calls this behind its done flag, so the body does not guard against a
// second run. Types come first, each with a reader for its fields, and then the actions that
// buttons call by name. The quoted names belong to the data files: renaming a C++ member or method
// leaves them valid, while changing a quoted name breaks the data that uses it.
void RegisterScreenComponents() {
    // Covers all the Ref members of PanelMenu. Its OnAnimStartFinished event is static and shared
    // by the class, so it is not a field to read.
    PrefabLoader::Register<PanelMenu>("PanelMenu", [](PanelMenu& p, FieldReader& r) {
        r.ref("stageNumberText", p.stageNumberText);
        r.ref("worldNumberText", p.worldNumberText);
        r.ref("levelPanel", p.levelPanel);
        r.ref("promptsHelpAndTuto", p.promptsHelpAndTuto);
        r.ref("panel_InGame", p.panel_InGame);
        r.ref("canvasGroupMenuPanel", p.canvasGroupMenuPanel);
        r.ref("buttonPlay", p.buttonPlay);
        r.ref("panelBackground", p.panelBackground);
        r.ref("pastille", p.pastille);
        r.ref("upgradesPanel", p.upgradesPanel);
        // EnablePastille and DisablePastille switch these three flashers together with the badge
        // and the text flasher, so they act as one signal even though each is bound separately.
        r.ref("upgradeFlasher", p.upgradeFlasher);
        r.ref("upgradeFlasher1", p.upgradeFlasher1);
        r.ref("upgradeFlasher2", p.upgradeFlasher2);
        // PanelMenu::Play activates these two hints, each only while its lesson's key is absent
        // from the preferences.
        r.ref("holdFingerToFireUI", p.holdFingerToFireUI);
        r.ref("holdFingerToChargeUI", p.holdFingerToChargeUI);
        r.ref("upgradeTextFlasher", p.upgradeTextFlasher);
    });
    PrefabLoader::Register<PanelIngame>("PanelIngame", [](PanelIngame& p, FieldReader& r) {
        r.ref("canvasGroup", p.canvasGroup);
        r.ref("stopGameButton", p.stopGameButton);
    });
    PrefabLoader::Register<PanelLoading>("PanelLoading", [](PanelLoading& p, FieldReader& r) {
        r.ref("imageColorized", p.imageColorized);
        // Plain values are read with get, and links to other objects or components with ref.
        r.get("percentage", p.percentage);
        r.ref("canvasGroup", p.canvasGroup);
    });
    PrefabLoader::Register<DesktopControls>("DesktopControls", [](DesktopControls& c, FieldReader& r) {
        r.ref("muteSign", c.muteSign);
        r.ref("muteSignText", c.muteSignText);
        r.get("signSeconds", c.signSeconds);
    });
    PrefabLoader::Register<MenuFocus>("MenuFocus", [](MenuFocus& m, FieldReader& r) {
        r.ref("ring", m.ring);
        r.get("ringMargin", m.ringMargin);
    });
    PrefabLoader::Register<SettingsPanel>("SettingsPanel", [](SettingsPanel& p, FieldReader& r) {
        r.ref("canvasGroup", p.canvasGroup);
        r.ref("musicSlider", p.musicSlider);
        r.ref("effectsSlider", p.effectsSlider);
        r.ref("soundLabel", p.soundLabel);
        r.ref("fullscreenLabel", p.fullscreenLabel);
        r.ref("windowLabel", p.windowLabel);
    });
    // An action is registered under a type name and an action name together, which lets several
    // panels offer a ShowPanel of their own without a clash.
    PrefabLoader::RegisterAction<SettingsPanel>("SettingsPanel", "Open", [](SettingsPanel& p) { p.Open(); });
    PrefabLoader::RegisterAction<SettingsPanel>("SettingsPanel", "Close", [](SettingsPanel& p) { p.Close(); });
    PrefabLoader::RegisterAction<SettingsPanel>("SettingsPanel", "ToggleSound", [](SettingsPanel& p) { p.ToggleSound(); });
    PrefabLoader::RegisterAction<SettingsPanel>("SettingsPanel", "ToggleFullscreen",
                                                [](SettingsPanel& p) { p.ToggleFullscreen(); });
    PrefabLoader::RegisterAction<SettingsPanel>("SettingsPanel", "NextWindowSize",
                                                [](SettingsPanel& p) { p.NextWindowSize(); });
    // Only the canvas group comes from data. The panel's shown_ flag is runtime state that starts
    // false, so the panel counts as closed at load even if its group is stored as visible.
    PrefabLoader::Register<QuitGamePanel>("QuitGamePanel",
                                          [](QuitGamePanel& p, FieldReader& r) { r.ref("canvasGroup", p.canvasGroup); });
    PrefabLoader::Register<Panel_NewShip_Unlocked_UI>("Panel_NewShip_Unlocked_UI",
                                                      [](Panel_NewShip_Unlocked_UI& p, FieldReader& r) {
                                                          r.ref("name_Ship", p.name_Ship);
                                                          r.ref("image_Ship", p.image_Ship);
                                                          r.ref("weapon_Ship", p.weapon_Ship);
                                                          r.ref("barrels_Ship", p.barrels_Ship);
                                                          // UpdateShip multiplies each shot origin by this
                                                          // factor, so it has to match the scale at which the
                                                          // ship's picture is drawn, or the barrels drift off
                                                          // the hull.
                                                          r.get("barrelPixelsPerUnit", p.barrelPixelsPerUnit);
                                                          // Stored as a three-part vector, but UpdateShip uses
                                                          // only x as the width and y as the height.
                                                          r.get("barrelSize", p.barrelSize);
                                                          r.get("barrelColor", p.barrelColor);
                                                          // This member is private. The class names this
                                                          // function as a friend, and a lambda written inside
                                                          // it shares that access, so moving this registration
                                                          // into another function would stop it compiling.
                                                          r.ref("canvasGroup", p.canvasGroup);
                                                      });
    PrefabLoader::Register<PanelVictory>("PanelVictory", [](PanelVictory& p, FieldReader& r) {
        r.ref("canvasGroup", p.canvasGroup);
        // Delays the whole sequence: the continue control accepts presses 0.5 s after this pause,
        // so a value of 1.5 makes it available at 2.0 s.
        r.get("timeBeforeVictory", p.timeBeforeVictory);
        r.ref("confettis", p.confettis);
        r.ref("transformVictory", p.transformVictory);
        r.ref("continueButton", p.continueButton);
        r.ref("rewardGold", p.rewardGold);
        r.ref("cheersText", p.cheersText);
        // The order matters, because the stage number modulo the list length picks the entry: with
        // 4 cheers, stage 4 shows the first and stage 5 the second. Adding or removing one changes
        // which stages get which cheer.
        r.get("cheers", p.cheers);
    });
    PrefabLoader::Register<PanelDefeat>("PanelDefeat", [](PanelDefeat& p, FieldReader& r) {
        r.ref("canvasGroup", p.canvasGroup);
        r.get("timeBeforeDefeat", p.timeBeforeDefeat);
        r.ref("textDefeat", p.textDefeat);
    });
    PrefabLoader::Register<WorldOverPanel>("WorldOverPanel",
                                           [](WorldOverPanel& p, FieldReader& r) { r.ref("titleText", p.titleText); });
    // The progress displays register from their own file, so a new field of theirs goes there and
    // not in this function.
    RegisterProgressDisplayComponents();
    PrefabLoader::Register<PanelPulse>("PanelPulse", [](PanelPulse& p, FieldReader& r) {
        // PanelPulse reads both values when it is enabled and builds its tween from them, so a
        // change made while it is running shows only after it is disabled and enabled again.
        r.get("scale", p.scale);
        r.get("period", p.period);
    });
    PrefabLoader::Register<StageOver>("StageOver", nullptr);
    // A marker type with an empty body. It is registered so that data can attach it to an object,
    // and it has no fields to read.
    PrefabLoader::Register<PlayButton>("PlayButton", nullptr);
    // Stand-ins until the flashers are built: only their switch.
    if (!PrefabLoader::IsRegistered("ImageColorFlasher"))
        PrefabLoader::Register<ImageColorFlasher>("ImageColorFlasher", nullptr);
    if (!PrefabLoader::IsRegistered("TextFlasher")) PrefabLoader::Register<TextFlasher>("TextFlasher", nullptr);

    // What the screens' buttons can call.
    PrefabLoader::RegisterAction<PanelMenu>("PanelMenu", "Play", [](PanelMenu& p) { p.Play(); });
    // PanelMenu does not subscribe OnLevelInit to an event in OnEnable, so this action is how data
    // can have the Play button switched on.
    PrefabLoader::RegisterAction<PanelMenu>("PanelMenu", "OnLevelInit", [](PanelMenu& p) { p.OnLevelInit(); });
    PrefabLoader::RegisterAction<PanelIngame>("PanelIngame", "ShowPanel", [](PanelIngame& p) { p.ShowPanel(); });
    PrefabLoader::RegisterAction<PanelIngame>("PanelIngame", "HidePanel", [](PanelIngame& p) { p.HidePanel(); });
    // A button enters ShowPanel directly. The CanPause test sits in QuitGamePanel::Update and
    // applies to the keys, the controller and the loss of focus.
    PrefabLoader::RegisterAction<QuitGamePanel>("QuitGamePanel", "ShowPanel", [](QuitGamePanel& p) { p.ShowPanel(); });
    // Closing this way marks the run as started again and restores the time scale, so it belongs
    // on a control that carries on playing.
    PrefabLoader::RegisterAction<QuitGamePanel>("QuitGamePanel", "HidePanel", [](QuitGamePanel& p) { p.HidePanel(); });
    // Closes the panel and restores the time scale like HidePanel, but marks the run as not
    // started. Swapping the two names in the data would leave a run live after quitting, or dead
    // after continuing.
    PrefabLoader::RegisterAction<QuitGamePanel>("QuitGamePanel", "HidePanelAfterQuit",
                                                [](QuitGamePanel& p) { p.HidePanelAfterQuit(); });
    PrefabLoader::RegisterAction<Panel_NewShip_Unlocked_UI>(
        "Panel_NewShip_Unlocked_UI", "GoToNextLevel", [](Panel_NewShip_Unlocked_UI& p) { p.GoToNextLevel(); });
    // PanelRunEnd calls the same method on the victory event. Each call starts a new coroutine, so
    // a button wired to it as well would play the sequence a second time.
    PrefabLoader::RegisterAction<PanelVictory>("PanelVictory", "OnVictoryListener",
                                               [](PanelVictory& p) { p.OnVictoryListener(); });
    PrefabLoader::RegisterAction<PanelDefeat>("PanelDefeat", "OnDefeatListener",
                                              [](PanelDefeat& p) { p.OnDefeatListener(); });
    PrefabLoader::RegisterAction<PanelDefeat>("PanelDefeat", "TriggerGameOver", [](PanelDefeat& p) { p.TriggerGameOver(); });
    PrefabLoader::RegisterAction<WorldOverPanel>("WorldOverPanel", "OnContinuePlaying",
                                                 [](WorldOverPanel& p) { p.OnContinuePlaying(); });
    // This function adds only actions for LevelController and GameManager; it does not register
    // the types themselves or their fields.
    PrefabLoader::RegisterAction<LevelController>("LevelController", "StopGame", [](LevelController& l) { l.StopGame(); });
    PrefabLoader::RegisterAction<GameManager>("GameManager", "GoToNextLevel", [](GameManager& g) { g.GoToNextLevel(); });
    PrefabLoader::RegisterAction<GameManager>("GameManager", "ReplayGame", [](GameManager& g) { g.ReplayGame(); });
}

} // namespace nf
