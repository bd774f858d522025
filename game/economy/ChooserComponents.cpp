// Data-file names, fields and button operations of the debug level chooser.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/ChooseLevel.h"
#include "game/economy/ScreenLinks.h"
#include "platform/engine/UI.h"

namespace nf {

// Binds the names used in the data to the chooser's component types in two passes: first how each
// component's fields are read, then which operations a button can call on it. The component string
// given to an action repeats the one its type was registered under, so renaming one means renaming
// both.
void RegisterChooserComponents() {
    // Types passed with a null reader have no fields filled from data here.
    PrefabLoader::Register<DebugOnly>("DebugOnly", nullptr);
    PrefabLoader::Register<ChooseLevel>("ChooseLevel", [](ChooseLevel& c, FieldReader& r) {
        // The quoted key is the spelling used in the data; the member can be renamed without
        // touching existing data as long as the key stays.
        r.ref("textWorld", c.textWorld);
        r.ref("textStage", c.textStage);
        r.ref("basicShotUpgradeLevelText", c.basicShotUpgradeLevelText);
        r.ref("rocketUpgradeLevelText", c.rocketUpgradeLevelText);
        r.ref("rocketPowerUpgradeLevelText", c.rocketPowerUpgradeLevelText);
        r.ref("durationUpgradeLevelText", c.durationUpgradeLevelText);
        r.ref("distanceUpgradeLevelText", c.distanceUpgradeLevelText);
        r.ref("moneyText", c.moneyText);
        r.ref("shipText", c.shipText);
        r.get("unlockShipAccordingToStage", c.unlockShipAccordingToStage);
        r.ref("worldBuilder", c.worldBuilder);
        r.ref("textWave", c.textWave);
    });
    PrefabLoader::Register<CheatButton>("CheatButton", [](CheatButton& b, FieldReader& r) {
        r.ref("canvasGroup", b.canvasGroup);
        r.ref("chatMenuScript", b.chatMenuScript);
        r.get("nOfClicks", b.nOfClicks);
        // Tested after the read, so a 0 or -3 in the data is reported against this field, while 1
        // passes.
        if (b.nOfClicks < 1) r.fail("nOfClicks", "must be 1 or more");
    });
    PrefabLoader::Register<CheatWaves>("CheatWaves", [](CheatWaves& w, FieldReader& r) {
        r.get("cheatWaves", w.cheatWaves);
        r.get("difficulty", w.difficulty);
    });
    PrefabLoader::Register<Replay>("Replay", nullptr);
    PrefabLoader::Register<Reset>("Reset", nullptr);
    PrefabLoader::Register<ResetButton>("ResetButton", nullptr);

    // The chooser's buttons step by one ("ChooseLevel.UpdateStage(+1)").
    using Step = void (ChooseLevel::*)(int);
    // Each row yields two actions, so these nine rows give eighteen. A new stepper needs only a
    // row here, provided it takes a single int.
    const std::pair<const char*, Step> steps[] = {
        {"UpdateWorld", &ChooseLevel::UpdateWorld},
        {"UpdateStage", &ChooseLevel::UpdateStage},
        {"UpdateStartWave", &ChooseLevel::UpdateStartWave},
        {"UpdateShip", &ChooseLevel::UpdateShip},
        {"UpdateBasicShotUpgradeLevel", &ChooseLevel::UpdateBasicShotUpgradeLevel},
        {"UpdateRocketUpgradeLevel", &ChooseLevel::UpdateRocketUpgradeLevel},
        {"UpdateRocketPowerUpgradeLevel", &ChooseLevel::UpdateRocketPowerUpgradeLevel},
        {"UpdateDurationUpgradeLevel", &ChooseLevel::UpdateDurationUpgradeLevel},
        {"UpdateDistanceUpgradeLevel", &ChooseLevel::UpdateDistanceUpgradeLevel},
    };
    for (const auto& entry : steps) {
        const Step op = entry.second;
        for (int step : {-1, 1}) {
            // The plus sign is written out because the name is matched as text and
            // std::to_string(1) would give "1". UpdateShip thus becomes "UpdateShip(-1)" and
            // "UpdateShip(+1)".
            const std::string action = std::string(entry.first) + (step < 0 ? "(-1)" : "(+1)");
            // op and step are captured by value: both are loop locals, gone by the time a button
            // is pressed.
            PrefabLoader::RegisterAction<ChooseLevel>("ChooseLevel", action,
                                                      [op, step](ChooseLevel& c) { (c.*op)(step); });
        }
    }
    // Gives "AddMoney(10)" and "AddMoney(1000)", without the sign the steppers carry. The amount
    // is part of the name, so another amount needs its own entry in this list.
    for (int amount : {10, 1000}) {
        PrefabLoader::RegisterAction<ChooseLevel>("ChooseLevel", "AddMoney(" + std::to_string(amount) + ")",
                                                  [amount](ChooseLevel& c) { c.AddMoney(amount); });
    }
    PrefabLoader::RegisterAction<ChooseLevel>("ChooseLevel", "ResetMoneyToZero",
                                              [](ChooseLevel& c) { c.ResetMoneyToZero(); });
    PrefabLoader::RegisterAction<ChooseLevel>("ChooseLevel", "DeleteAllSaves",
                                              [](ChooseLevel& c) { c.DeleteAllSaves(); });
    PrefabLoader::RegisterAction<CheatButton>("CheatButton", "ClickCheatMenuButton",
                                              [](CheatButton& b) { b.ClickCheatMenuButton(); });
    PrefabLoader::RegisterAction<CheatButton>("CheatButton", "CloseCheatMenu",
                                              [](CheatButton& b) { b.CloseCheatMenu(); });
    PrefabLoader::RegisterAction<Replay>("Replay", "Restart", [](Replay& r) { r.Restart(); });
    PrefabLoader::RegisterAction<Reset>("Reset", "ResetGame", [](Reset& r) { r.ResetGame(); });
    PrefabLoader::RegisterAction<ResetButton>("ResetButton", "Reset", [](ResetButton& r) { r.Reset(); });
}

} // namespace nf
