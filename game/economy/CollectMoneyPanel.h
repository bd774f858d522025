// The end-of-stage reward: "VICTORY!" or "DEFEAT!", the coins earned in the
// stage, collected once or doubled; the coins fly to the counter, are banked,
// and the game moves on (next stage after a victory, replay after a defeat).
// A defeat without coins replays after a short pause without the panel. After
// a won stage outside the buy-ship mode the ship evolves for free and the
// new-ship panel announces it before the next stage.
//
// The panel collects once: the first collect (plain or doubled) hides every
// collect control and later presses do nothing, so coins are never doubled
// twice or banked twice; the way on from the new-ship panel is taken once too.
//
// A defeat says what happened ("An enemy reached the ground" or "Your ship
// was hit") and wears its own colours, without the victory's gold; with no
// coins to collect it shows a short "Try again" banner before the replay.
// The victory and defeat clips play as their panels come up. After a world's
// last stage the new-ship panel is skipped: the next world starts its fleet
// again, so the world-over panel follows the reward at once.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/RunEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/math/Math.h"

namespace nf {

class CanvasGroup;
class FlyingCoinsUI;
class Image;
class NewShipAnnouncement;
class RunFlow;
class UIText;

class CollectMoneyPanel : public Behaviour<CollectMoneyPanel> {
public:
    Ref<GameObject> titleText_BG;
    Ref<UIText> titleText;
    Ref<FlyingCoinsUI> particleImage;
    Ref<UIText> moneyToCollectText;
    Ref<CanvasGroup> canvasGroup;
    Ref<GameObject> button_continueToNextLevel;
    Ref<GameObject> button_replayLevel;
    static inline GameEvent<> OnFinishingGameWithoutCoins;
    static inline GameEvent<std::uint64_t> OnUpdatingEndReward; // never raised
    Ref<RunFlow> gameManager;  // the core's GameManager
    Ref<GameObject> confettis;
    bool doubleCoins = false;
    static inline GameEvent<>& OnQuitGamePanel = PanelEvents::OnQuitGamePanel;
    Ref<UIText> bonusEndLevelText;
    std::uint64_t bonusEndLevelU = 0; // not used: the reward is the level money alone
    Ref<GameObject> moneyLevelPanelOnLevelPanel;
    Ref<GameObject> collectDoubleCoinButton;
    Ref<NewShipAnnouncement> panel_NewShip_Unlocked_UI;

    // How a defeat looks beside a victory.
    Ref<Image> cardRim;
    Ref<UIText> defeatCauseText;  // empty after a victory
    Color titleColorVictory{1.0f, 0.82f, 0.25f, 1};
    Color titleColorDefeat{1.0f, 0.42f, 0.42f, 1};
    Color titleBGColorVictory{1.0f, 0.82f, 0.25f, 0.38f};
    Color titleBGColorDefeat{0.04f, 0.05f, 0.11f, 0.56f};
    Color rimColorVictory{1.0f, 0.82f, 0.25f, 0.33f};
    Color rimColorDefeat{1.0f, 0.42f, 0.42f, 0.33f};
    // The banner of a defeat with nothing to collect, and its cause line.
    Ref<CanvasGroup> tryAgainBanner;
    Ref<UIText> tryAgainCauseText;

    // "An enemy reached the ground", "Your ship was hit", or empty.
    static std::string DefeatCauseLine();

    void OnEnable() override;
    void Start() override;

    void OnVictoryListener();
    void OnDefeatListener();

    // The collect controls: 1 banks the coins as they are, any other value doubles them.
    void MultiplyAndAddMoney(int multiplier);
    void PressDoubleCoinsButton();
    void OnAdClosed();
    void OnAdClosed_EDITOR() {}
    void HidePanelAfterDoubleCoins_DEBUGEDITOR() {}
    void OnFinishingParticleCoins();
    void PlaySoundMoneyAtDestination();
    void OnShowingPanel();
    void GoToNextLevelAfterNewShip();
    void ShowPanelDoubleMoneyWhenQuitGame();

    void ShowPanel();
    void HidePanel();
    void UpdateMoneyToCollect();
    bool DoWeHaveMoneyLevel() const;
    void UpdateEndLevelReward() {}

    bool victory() const { return isVictory; }

    Routine ShowPanelVictory();
    Routine ShowPanelDefeat();
    Routine ReplayGameAfter(float seconds);
    Routine GoToNextLevel();

private:
    void DressTitle(bool victory);
    bool isVictory = false;
    bool collected_ = false; // a collect was pressed
    bool leaving_ = false;   // the way on (next stage or replay) was taken
};

} // namespace nf
