/*
 * Drives the end of a stage from the result to the next run. The defeat and victory listeners
 * record the outcome in isVictory and start a coroutine that stops the run and prepares the panel.
 * A collect press goes through MultiplyAndAddMoney to the coin animation, then
 * OnFinishingParticleCoins starts GoToNextLevel, which banks the coins and picks the way on from
 * isVictory. Quitting enters through ShowPanelDoubleMoneyWhenQuitGame and joins the same collect
 * path. The flags collected_ and leaving_ are set once and not cleared here.
 */
#include "game/economy/CollectMoneyPanel.h"

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelShow.h"
#include "game/economy/FlyingCoinsUI.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/fx/SoundManager.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

InGameSettings* Settings() { return InGameSettings::Instance(); }

void StopRun() {
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = false;
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

void HideObjectOf(const Ref<UIText>& text) {
    if (UIText* t = text.get()) t->gameObject()->SetActive(false);
}

// Without a Money instance this is 0, which the panel treats as nothing to collect.
std::uint64_t LevelMoney() { return Money::instance() ? Money::instance()->GetMoneyLevel() : 0; }

} // namespace

std::string CollectMoneyPanel::DefeatCauseLine() {
    LevelController* lc = LevelController::instance();
    switch (lc ? lc->defeatCause : DefeatCause::None) {
    case DefeatCause::EnemyReachedGround: return "An enemy reached the ground";
    case DefeatCause::ShipHit: return "Your ship was hit";
    case DefeatCause::None: break;
    }
    return "";
}

// Sets colours and the cause line only; the title's wording is set by the caller. A victory blanks
// the cause so no defeat text stays beside it.
void CollectMoneyPanel::DressTitle(bool victory) {
    if (UIText* t = titleText.get()) t->color = victory ? titleColorVictory : titleColorDefeat;
    if (GameObject* bg = titleText_BG.get())
        if (Image* glow = bg->GetComponent<Image>()) glow->color = victory ? titleBGColorVictory : titleBGColorDefeat;
    if (Image* rim = cardRim.get()) rim->color = victory ? rimColorVictory : rimColorDefeat;
    if (UIText* cause = defeatCauseText.get()) cause->text = victory ? "" : DefeatCauseLine();
}

void CollectMoneyPanel::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { OnDefeatListener(); });
    Listen(LevelController::OnVictory, [this] { OnVictoryListener(); });
}

void CollectMoneyPanel::Start() {
    HidePanel();
    // The double-coins offer comes up in about two stages out of five.
    SetActive(collectDoubleCoinButton, rt().random.Value() > 0.6f);
}

void CollectMoneyPanel::OnVictoryListener() {
    // Set before the coroutine starts, because everything after the collect branches on it.
    isVictory = true;
    StartCoroutine(ShowPanelVictory());
}

void CollectMoneyPanel::OnDefeatListener() {
    Log::Write("ShowPanel Defeat");
    isVictory = false;
    StartCoroutine(ShowPanelDefeat());
    InGameSettings* settings = Settings();
    if (settings && settings->survivorMode) {
        // Survivor mode loses everything. The bank in play is emptied with the
        // file, so coins collected from this panel are banked on top of nothing
        // instead of writing the old bank back.
        if (Money* money = Money::instance()) {
            money->ResetMoney();
        } else if (MoneySaveFile* file = MoneySaveFile::instance()) {
            // With no Money in play, the save file is changed directly and written at once.
            file->moneyGeneral = 0;
            file->SaveData();
        }
        if (UpgradesSaveFiles* upgrades = UpgradesSaveFiles::instance()) upgrades->ResetAllUpgrades();
    }
}

Routine CollectMoneyPanel::ShowPanelVictory() {
    // Overrides the roll made in Start, so the double offer can be seen only on a defeat or quit
    // panel.
    SetActive(collectDoubleCoinButton, false);
    StopRun();
    HideObjectOf(bonusEndLevelText);
    co_await WaitForSeconds(2.0f);

    SetActive(moneyLevelPanelOnLevelPanel, false);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Confettis();
    SetActive(titleText_BG, true);
    if (UIText* t = titleText.get()) t->text = "VICTORY!";
    DressTitle(true);
    SetActive(confettis, true);
    ShowPanel();
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Victory();
    co_await WaitForSeconds(0.1f);

    // The amount is read after the waits, so a coin caught while the panel was coming up is
    // included.
    UpdateMoneyToCollect();
    SetActive(button_replayLevel, false);
    SetActive(button_continueToNextLevel, true);
    co_await WaitForSeconds(0.1f);

    InGameSettings* settings = Settings();
    if (settings && settings->buyShipMode) co_return;
    // Ships are given, not bought: every won stage evolves the ship.
    UpgradesManager* upgrades = rt().FindObjectOfType<UpgradesManager>();
    if (!upgrades) co_return;
    // Must run before currentShip is read below, or the announcement would show the ship the
    // player had before.
    upgrades->UpdateNewShip();
    // The new-ship panel shows the ship just given.
    NewShipAnnouncement* announce = panel_NewShip_Unlocked_UI.get();
    Player* player = upgrades->player.get();
    if (announce && player) announce->UpdateShip(player->currentShip.get());
}

Routine CollectMoneyPanel::ShowPanelDefeat() {
    StopRun();
    HideObjectOf(bonusEndLevelText);
    if (UIText* t = titleText.get()) t->text = "DEFEAT!";
    DressTitle(false);
    SetActive(titleText_BG, true);

    InGameSettings* settings = Settings();
    const bool videoMode = settings && settings->videoMode;
    // Video mode skips the panel even when coins were earned; it also skips the banner below and
    // goes straight to the timed replay.
    if (DoWeHaveMoneyLevel() && !videoMode) {
        co_await WaitForSeconds(2.0f);
        SetActive(moneyLevelPanelOnLevelPanel, false);
        ShowPanel();
        if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Defeat();
        UpdateMoneyToCollect();
        SetActive(button_replayLevel, true);
        SetActive(button_continueToNextLevel, false);
        co_return; // the player collects
    }
    // Nothing to collect: a short banner says so before the stage starts again.
    if (!videoMode) {
        if (UIText* cause = tryAgainCauseText.get()) cause->text = DefeatCauseLine();
        if (CanvasGroup* banner = tryAgainBanner.get()) {
            banner->alpha = 1;
            if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Defeat();
        }
    }
    // Nothing to collect (or a recording): the stage starts again by itself.
    if (settings && settings->resetUpgradesWhenDefeat)
        if (UpgradesSaveFiles* upgrades = UpgradesSaveFiles::instance()) upgrades->ResetAllUpgradesVideoMode();
    StartCoroutine(ReplayGameAfter(2.0f));
}

Routine CollectMoneyPanel::ReplayGameAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    if (RunFlow* gm = gameManager.get()) gm->ReplayGame();
}

void CollectMoneyPanel::MultiplyAndAddMoney(int multiplier) {
    if (collected_) return;
    // Latched before any effect, so a second press from any collect control, or an ad closing
    // later, returns at the test above.
    collected_ = true;
    SetActive(button_continueToNextLevel, false);
    SetActive(button_replayLevel, false);
    // The offer goes with the collect controls: a second press would double again.
    SetActive(collectDoubleCoinButton, false);
    // A multiplier of 1 leaves 40 coins at 40; 2 gives 80, and so does 5, since the factor applied
    // below is fixed at 2.
    doubleCoins = multiplier != 1;
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_MoneyCollect();
    if (doubleCoins) {
        // Doubling is the one offer: any other multiplier doubles too.
        if (Money* money = Money::instance()) money->MultiplyMoneyLevel(2);
        UpdateMoneyToCollect();
    }
    // With the animation present, moving on waits for OnFinishingParticleCoins; without it nothing
    // would report an end, so the handler is called directly.
    if (FlyingCoinsUI* coins = particleImage.get()) coins->Play();
    else OnFinishingParticleCoins();
}

void CollectMoneyPanel::PressDoubleCoinsButton() { MultiplyAndAddMoney(2); }

void CollectMoneyPanel::OnAdClosed() {
    Log::Write("OnAdd Close");
    // Takes the same route as the double button, so whichever comes first uses up the single
    // collect.
    MultiplyAndAddMoney(2);
}

void CollectMoneyPanel::OnFinishingParticleCoins() { StartCoroutine(GoToNextLevel()); }

void CollectMoneyPanel::PlaySoundMoneyAtDestination() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_MoneyArriveToMoneyTotal();
}

void CollectMoneyPanel::OnShowingPanel() { UpdateMoneyToCollect(); }

Routine CollectMoneyPanel::GoToNextLevel() {
    Log::Write("GoToNextLevel");
    // Banked before the wait and before either way on, so the coins are already in the general
    // money when the next run is requested.
    if (Money* money = Money::instance()) money->AddMoneyLevelToGeneral();
    // The number in the log tells the cases apart: 1 and 2 are doubled, 3 and 4 plain; odd is a
    // victory, even a defeat or quit.
    if (doubleCoins) Log::Write(isVictory ? "1 GoToNextLevel" : "2 GoToNextLevel");
    else Log::Write(isVictory ? "3 GoToNextLevel" : "4 GoToNextLevel");
    co_await WaitForSeconds(0.5f);

    RunFlow* gm = gameManager.get();
    if (!isVictory) {
        if (gm) gm->ReplayGame(); // the banked coins stay
        co_return;
    }
    InGameSettings* settings = Settings();
    NewShipAnnouncement* announce = panel_NewShip_Unlocked_UI.get();
    // After a world's last stage the fleet starts again: no ship to announce.
    const bool worldOver = gm && gm->IsLastStageOfWorld();
    if ((settings && settings->buyShipMode) || !announce || worldOver) {
        HidePanel(); // the world-over panel may come next, under this canvas
        if (gm) gm->GoToNextLevel();
        co_return;
    }
    // The new-ship panel takes over; its continue control leads on.
    HidePanel();
    // The coroutine ends here without changing stage; GoToNextLevelAfterNewShip does that later.
    announce->ShowPanelUnlockNewShip();
}

void CollectMoneyPanel::GoToNextLevelAfterNewShip() {
    if (leaving_) return;
    leaving_ = true;
    RunFlow* gm = gameManager.get();
    if (!gm) return;
    // The announcement is done; after a world's last stage the world-over panel comes next.
    if (NewShipAnnouncement* announce = panel_NewShip_Unlocked_UI.get())
        nf::HidePanel(announce->gameObject()->GetComponent<CanvasGroup>());
    if (isVictory) gm->GoToNextLevel();
    else gm->ReplayGame();
}

// Leaves isVictory alone, so it is false unless a victory came first, and collecting from here
// then replays the stage. The title is blanked because a quit is neither result.
void CollectMoneyPanel::ShowPanelDoubleMoneyWhenQuitGame() {
    StopRun();
    HideObjectOf(bonusEndLevelText);
    OnQuitGamePanel.Raise();
    SetActive(moneyLevelPanelOnLevelPanel, false);
    if (UIText* t = titleText.get()) t->text = "";
    if (DoWeHaveMoneyLevel()) {
        ShowPanel();
        UpdateMoneyToCollect();
        SetActive(button_replayLevel, true);
        SetActive(button_continueToNextLevel, false);
        return; // collected as after a defeat
    }
    // Raised before the replay is requested, so listeners hear of the empty finish first.
    OnFinishingGameWithoutCoins.Raise();
    if (RunFlow* gm = gameManager.get()) gm->ReplayGame();
}

// The nf:: prefix is required: inside the class the member of the same name hides the free
// function that takes a CanvasGroup.
void CollectMoneyPanel::ShowPanel() { nf::ShowPanel(canvasGroup.get()); }

void CollectMoneyPanel::HidePanel() { nf::HidePanel(canvasGroup.get()); }

// The conversion to double is exact up to 2^53 (9,007,199,254,740,992); beyond that only the
// displayed figure can round, as the banked amount stays an integer.
void CollectMoneyPanel::UpdateMoneyToCollect() {
    if (UIText* t = moneyToCollectText.get())
        t->text = NumberAbbreviator::AbbreviateNumber(static_cast<double>(LevelMoney()));
}

bool CollectMoneyPanel::DoWeHaveMoneyLevel() const { return LevelMoney() != 0; }

} // namespace nf
