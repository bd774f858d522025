/*
 * Carries out the debug chooser's operations by editing the live progress, upgrade and money
 * keepers, with no copy of their values here. A world, stage, ship or upgrade step is clamped,
 * stored in its keeper, saved and shown on the panel; without the keeper it does nothing. The
 * choices depend on each other: the world picks the container and the fleet, the container bounds
 * the stage, and the stage bounds the start wave. The start wave goes to the scene settings and
 * stays in memory. The buttons at the end load the active scene again.
 */
#include "game/economy/ChooseLevel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelShow.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/UpgradeLimits.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

// An unset label is skipped, so a panel may leave out any of its texts.
void Write(const Ref<UIText>& label, const std::string& text) {
    if (UIText* t = label.get()) t->text = text;
}

// Levels are shown from 1, as players count them.
std::string Shown(int level) { return std::to_string(static_cast<long long>(level) + 1); }

// level + step within [0, cap], without overflowing on a huge step.
int Stepped(int level, int step, int cap) {
    // Level 5 with a step of 2147483647 gives 2147483652, which fits in 64 bits and is then cut to
    // the cap. The cap must not be negative, since std::clamp needs ordered bounds.
    const long long v = static_cast<long long>(level) + step;
    return static_cast<int>(std::clamp<long long>(v, 0, cap));
}

void ReloadScene() { rt().LoadScene(rt().activeSceneIndex()); }

} // namespace

// ------------------------------------------------------------ DebugOnly

void DebugOnly::Awake() {
    if (!allowed) gameObject()->SetActive(false);
}

void DebugOnly::OnEnable() {
    Listen(LevelController::OnStartingGame, [this] { gameObject()->SetActive(false); });
}

// ------------------------------------------------------------ ChooseLevel

void ChooseLevel::Awake() { ApplyStartWave(); }

void ChooseLevel::Start() { UpdateText(); }

// Wave 0 is the normal start and switches the cheat off; wave 3 switches it on with index 3.
// startWave is static, so Awake can hand the same choice to the settings after a reload.
void ChooseLevel::ApplyStartWave() {
    InGameSettings* settings = InGameSettings::Instance();
    if (!settings) return;
    settings->cheatStartWave = startWave > 0;
    settings->cheatStartWaveIndex = startWave;
}

// World and stage are already counted from 1 and are written as they stand, while levels, ship and
// wave count from 0 and go through Shown. A missing keeper leaves its labels with their old text.
void ChooseLevel::UpdateText() {
    if (Loading* progress = Loading::instance()) {
        Write(textWorld, std::to_string(progress->currentWorld));
        Write(textStage, std::to_string(progress->currentStage));
    }
    if (UpgradesSaveFiles* l = UpgradesSaveFiles::instance()) {
        Write(basicShotUpgradeLevelText, Shown(l->level_Upgrade_BasicShotInterval));
        Write(rocketUpgradeLevelText, Shown(l->level_Upgrade_Interval));
        Write(rocketPowerUpgradeLevelText, Shown(l->level_Upgrade_Power));
        Write(durationUpgradeLevelText, Shown(l->level_Upgrade_Duration));
        Write(distanceUpgradeLevelText, Shown(l->level_Upgrade_Distance));
        Write(shipText, Shown(l->level_Upgrade_Ship));
    }
    if (MoneySaveFile* file = MoneySaveFile::instance()) Write(moneyText, std::to_string(file->moneyGeneral));
    Write(textWave, Shown(startWave));
}

// The member pointers let one body serve the five upgrade levels; each caller must pair a level
// with its own cap and label. With a cap of 20, level 19 stepped by 5 becomes 20 and shows as 21.
// A level already above the limit is pulled down to it, even by a negative step that would still
// leave it too high.
void ChooseLevel::StepLevel(int UpgradesSaveFiles::*field, int UpgradeLimits::*cap, const Ref<UIText>& label,
                            int number) {
    UpgradesSaveFiles* l = UpgradesSaveFiles::instance();
    if (!l) return;
    // Within the chooser's bound and the cap the save file accepts.
    const int limit = std::min(kMaxLevel, UpgradeLimits::FromContent().*cap);
    l->*field = Stepped(l->*field, number, limit);
    Write(label, Shown(l->*field));
    l->SaveData();
}

void ChooseLevel::UpdateBasicShotUpgradeLevel(int number) {
    StepLevel(&UpgradesSaveFiles::level_Upgrade_BasicShotInterval, &UpgradeLimits::basicShotInterval,
              basicShotUpgradeLevelText, number);
}
void ChooseLevel::UpdateRocketUpgradeLevel(int number) {
    StepLevel(&UpgradesSaveFiles::level_Upgrade_Interval, &UpgradeLimits::interval, rocketUpgradeLevelText, number);
}
void ChooseLevel::UpdateRocketPowerUpgradeLevel(int number) {
    StepLevel(&UpgradesSaveFiles::level_Upgrade_Power, &UpgradeLimits::power, rocketPowerUpgradeLevelText, number);
}
void ChooseLevel::UpdateDurationUpgradeLevel(int number) {
    StepLevel(&UpgradesSaveFiles::level_Upgrade_Duration, &UpgradeLimits::duration, durationUpgradeLevelText, number);
}
void ChooseLevel::UpdateDistanceUpgradeLevel(int number) {
    StepLevel(&UpgradesSaveFiles::level_Upgrade_Distance, &UpgradeLimits::distance, distanceUpgradeLevelText, number);
}

void ChooseLevel::AddMoney(std::int64_t _moneyToAdd) {
    Money* money = Money::instance();
    // A negative amount would wrap into a bank of almost 2^64 coins.
    if (!money || _moneyToAdd <= 0) return;
    InGameSettings* settings = InGameSettings::Instance();
    // Without settings the amount is added once; with a multiplier of 3, adding 100 credits 300.
    const std::uint64_t multiplier = settings ? static_cast<std::uint64_t>(settings->GetMultiplierLevel_CurrentStage()) : 1;
    money->AddMoneyToGeneral(Money::SaturatingMultiply(static_cast<std::uint64_t>(_moneyToAdd), multiplier));
    Write(moneyText, std::to_string(money->HowMuchMoneyDoIHave()));
    if (UpgradesSaveFiles* l = UpgradesSaveFiles::instance()) l->SaveData();
}

void ChooseLevel::ResetMoneyToZero() {
    if (Money* money = Money::instance()) money->ResetMoney();
    UpdateText();
}

// The result is at least 1, even for an empty fleet or a world index outside the list, so callers
// can use FleetSize() - 1 as the highest ship index.
int ChooseLevel::FleetSize() {
    InGameResources* res = InGameResources::Instance();
    Loading* progress = Loading::instance();
    if (!res || !progress || res->allGraphicThemes.empty()) return 1;
    const auto& fleets = res->theme().shipsPrefabs;
    const int index = progress->GetWorldIndexToInstanciate();
    if (index < 0 || index >= static_cast<int>(fleets.size())) return 1;
    return std::max(1, static_cast<int>(fleets[static_cast<std::size_t>(index)].shipsOfThisWorld.size()));
}

// The step is relative to the ship in use: in a fleet of 4, ship 2 stepped by 5 becomes 3.
// Unlocking and saving are left to the call below.
void ChooseLevel::UpdateShip(int number) {
    UpgradesSaveFiles* l = UpgradesSaveFiles::instance();
    if (!l) return;
    UpdateShipAccordingToStage(Stepped(l->level_Upgrade_Ship, number, FleetSize() - 1));
}

void ChooseLevel::UpdateShipAccordingToStage(int newIndexShip) {
    UpgradesSaveFiles* l = UpgradesSaveFiles::instance();
    if (!l) return;
    // A ship past the fleet would be played as its last ship but saved as a
    // level the upgrade file refuses.
    const int s = std::clamp(newIndexShip, 0, FleetSize() - 1);
    // The clamped index is stored before the unlock or reset and before the save, so the file gets
    // the new ship.
    l->level_Upgrade_Ship = s;
    // A new ship starts from nothing, the first one too.
    if (s >= 1) l->UnlockShipUntil(s);
    else l->ResetShip();
    l->SaveData();
    UpdateText();
}

// The result is an index, not a count: 5 stages give 4, so the playable ones are 1 to 4. An empty
// container gives -1, which callers must allow for as they do for 0.
int ChooseLevel::LastStage() const {
    const WorldCatalogue* builder = worldBuilder.get();
    Loading* progress = Loading::instance();
    if (!builder || !progress || builder->worldContainers.size() < 2) return 0;
    // The container a run of this world plays, so the chosen stage exists there.
    const auto& stages =
        builder->worldContainers[static_cast<std::size_t>(builder->ContainerIndex(progress->currentWorld))].worldStages;
    return static_cast<int>(stages.size()) - 1;
}

void ChooseLevel::UpdateStage(int number) {
    Loading* progress = Loading::instance();
    if (!progress) return;
    // Stage 0 of a container is never played, and a stage the world lacks sends no waves.
    const int last = std::max(1, LastStage());
    // Stages count from 1 but Stepped from 0, hence the shift both ways. With last at 4, stage 4
    // stepped by 3 becomes Stepped(3, 3, 3) + 1, which is 4.
    progress->currentStage = Stepped(progress->currentStage - 1, number, last - 1) + 1;
    Write(textStage, std::to_string(progress->currentStage));
    progress->SaveData();
    // Stage 1 goes with ship 0, stage 2 with ship 1 and so on; stages beyond the fleet get its
    // last ship.
    if (unlockShipAccordingToStage) UpdateShipAccordingToStage(progress->currentStage - 1);
}

void ChooseLevel::UpdateWorld(int number) {
    Loading* progress = Loading::instance();
    if (!progress) return;
    // The world must change before LastStage is asked, because that reads currentWorld. Going from
    // stage 8 to a world whose last stage is 5 then lands on stage 5.
    progress->currentWorld = Stepped(progress->currentWorld - 1, number, kMaxWorld - 1) + 1;
    // The stage must be one of the new world's too.
    if (const int last = LastStage(); last >= 1 && progress->currentStage > last) progress->currentStage = last;
    Write(textWorld, std::to_string(progress->currentWorld));
    Write(textStage, std::to_string(progress->currentStage));
    progress->SaveData();
}

int ChooseLevel::WavesOfStage() const {
    const WorldCatalogue* builder = worldBuilder.get();
    Loading* progress = Loading::instance();
    const int last = LastStage();
    // This check also guards the lookups below: when LastStage gives 0 or -1, no stage passes it,
    // so the container and stage lists are not indexed. An empty stage entry counts as no waves.
    if (!builder || !progress || progress->currentStage < 1 || progress->currentStage > last) return 0;
    const auto& stages =
        builder->worldContainers[static_cast<std::size_t>(builder->ContainerIndex(progress->currentWorld))].worldStages;
    const auto& stage = stages[static_cast<std::size_t>(progress->currentStage)];
    return stage ? static_cast<int>(stage->waveConfigs.size()) : 0;
}

void ChooseLevel::UpdateStartWave(int number) {
    // A stage of 10 waves allows 0 to 9, shown as 1 to 10. A stage without waves brings the start
    // back to 0, which also turns the cheat off.
    startWave = Stepped(startWave, number, std::max(0, WavesOfStage() - 1));
    ApplyStartWave();
    Write(textWave, Shown(startWave));
}

void ChooseLevel::DeleteAllSaves() {
    Log::Write("Debug: deleting the money, upgrade and progress saves");
    if (MoneySaveFile* money = MoneySaveFile::instance()) money->Deletedata();
    if (UpgradesSaveFiles* upgrades = UpgradesSaveFiles::instance()) upgrades->Deletedata();
    if (UpgradesShipSaveFile* ships = UpgradesShipSaveFile::instance()) ships->Deletedata();
    if (Loading* progress = Loading::instance()) {
        // The file goes before Load, which would otherwise find the old progress still there.
        progress->Deletedata();
        // The keeper is not made again by a scene load: without this its old
        // world and stage would be played on, and never saved again this launch.
        progress->Load();
    }
}

// ------------------------------------------------------------ CheatButton

void CheatButton::ClickCheatMenuButton() {
    ++currentNumberOfClics;
    // With nOfClicks at 3, two presses only count and the third opens the panel and clears the
    // count, so opening it again takes three more. A value of 1 or less opens it on every press.
    if (currentNumberOfClics < nOfClicks) return;
    ShowPanel(canvasGroup.get());
    currentNumberOfClics = 0;
    // The values may have changed while the panel was hidden, so its texts are read afresh.
    if (ChooseLevel* chooser = chatMenuScript.get()) chooser->UpdateText();
}

void CheatButton::CloseCheatMenu() { HidePanel(canvasGroup.get()); }

// ------------------------------------------------------------ the reloads

void Replay::Restart() { ReloadScene(); }

void Reset::ResetGame() { ReloadScene(); }

void ResetButton::Reset() {
    // Set before the reload, so the flag is already in place when the scene is built again; the
    // progress keeper carries it across.
    if (Loading* progress = Loading::instance()) progress->firstSession = true;
    ReloadScene();
}

} // namespace nf
