// Data-file names and fields of the end-of-stage reward and its coin pictures.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/CoinUIAnimation.h"
#include "game/economy/CollectMoneyPanel.h"
#include "game/economy/FlyingCoinsUI.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/UiTextPopUp.h"
#include "game/fx/FlyingUIText.h"
#include "platform/engine/UI.h"

namespace nf {

// Each Register call ties a component name to a lambda that fills one instance from a FieldReader.
// The quoted strings are the keys used in the data files, so a C++ member can be renamed freely,
// while a changed string needs the same change in the data.
void RegisterRewardComponents() {
    PrefabLoader::Register<CollectMoneyPanel>("CollectMoneyPanel", [](CollectMoneyPanel& p, FieldReader& r) {
        r.ref("titleText_BG", p.titleText_BG);
        r.ref("titleText", p.titleText);
        r.ref("particleImage", p.particleImage);
        r.ref("moneyToCollectText", p.moneyToCollectText);
        r.ref("cardRim", p.cardRim);
        r.ref("defeatCauseText", p.defeatCauseText);
        r.get("titleColorVictory", p.titleColorVictory);
        r.get("titleColorDefeat", p.titleColorDefeat);
        r.get("titleBGColorVictory", p.titleBGColorVictory);
        r.get("titleBGColorDefeat", p.titleBGColorDefeat);
        r.get("rimColorVictory", p.rimColorVictory);
        r.get("rimColorDefeat", p.rimColorDefeat);
        r.ref("tryAgainBanner", p.tryAgainBanner);
        r.ref("tryAgainCauseText", p.tryAgainCauseText);
        r.ref("canvasGroup", p.canvasGroup);
        r.ref("button_continueToNextLevel", p.button_continueToNextLevel);
        r.ref("button_replayLevel", p.button_replayLevel);
        // ScreenLinks.h declares the interface this resolves to, so the panel can ask for a replay
        // or the next level without including the core's own screen.
        r.ref("gameManager", p.gameManager);
        r.ref("confettis", p.confettis);
        r.ref("bonusEndLevelText", p.bonusEndLevelText);
        r.ref("moneyLevelPanelOnLevelPanel", p.moneyLevelPanelOnLevelPanel);
        r.ref("collectDoubleCoinButton", p.collectDoubleCoinButton);
        r.ref("panel_NewShip_Unlocked_UI", p.panel_NewShip_Unlocked_UI);
    });
    PrefabLoader::Register<FlyingCoinsUI>("FlyingCoinsUI", [](FlyingCoinsUI& f, FieldReader& r) {
        r.get("sprite", f.sprite);
        r.get("color", f.color);
        r.get("coinSize", f.coinSize);
        r.get("count", f.count);
        r.get("spreadRadius", f.spreadRadius);
        r.get("spreadDuration", f.spreadDuration);
        r.get("stagger", f.stagger);
        r.get("flightDuration", f.flightDuration);
        r.ref("target", f.target);
        // These two are lists of operations to call, not values: the data names them, so the coins
        // can trigger the panel without FlyingCoinsUI knowing its type.
        r.actions("onFirstArrival", f.onFirstArrival);
        r.actions("onFinished", f.onFinished);
    });
    PrefabLoader::Register<CoinUIAnimation>("CoinUIAnimation", [](CoinUIAnimation& c, FieldReader& r) {
        r.ref("coinUiPrefab", c.coinUiPrefab);
        r.ref("positionCoinInUILevelMoney", c.positionCoinInUILevelMoney);
        r.ref("positionCoinInUIGeneralMoney", c.positionCoinInUIGeneralMoney);
        r.get("coinToUI_Duration", c.coinToUI_Duration);
        r.get("withSound", c.withSound);
    });
    // InstantiateNewFloatingUI returns null without this prefab, so no number appears when the
    // reference is left out.
    PrefabLoader::Register<UiTextPopUp>("UiTextPopUp",
                                        [](UiTextPopUp& u, FieldReader& r) { r.ref("flyingUIText", u.flyingUIText); });

    // What the reward's buttons and its flying coins can call.
    auto action = [](const char* name, void (CollectMoneyPanel::*op)()) {
        // The member pointer is captured by value because op is a parameter of this helper and is
        // gone by the time a button runs the lambda. The helper fits only CollectMoneyPanel
        // methods that take no argument and return void.
        PrefabLoader::RegisterAction<CollectMoneyPanel>("CollectMoneyPanel", name,
                                                        [op](CollectMoneyPanel& p) { (p.*op)(); });
    };
    // This method takes an argument, so it can't go through the helper; the name in the data
    // carries none, and the lambda fixes it at 1.
    PrefabLoader::RegisterAction<CollectMoneyPanel>("CollectMoneyPanel", "MultiplyAndAddMoney",
                                                    [](CollectMoneyPanel& p) { p.MultiplyAndAddMoney(1); });
    action("PressDoubleCoinsButton", &CollectMoneyPanel::PressDoubleCoinsButton);
    action("OnAdClosed", &CollectMoneyPanel::OnAdClosed);
    action("OnFinishingParticleCoins", &CollectMoneyPanel::OnFinishingParticleCoins);
    action("PlaySoundMoneyAtDestination", &CollectMoneyPanel::PlaySoundMoneyAtDestination);
    action("OnShowingPanel", &CollectMoneyPanel::OnShowingPanel);
    action("GoToNextLevelAfterNewShip", &CollectMoneyPanel::GoToNextLevelAfterNewShip);
    action("ShowPanelDoubleMoneyWhenQuitGame", &CollectMoneyPanel::ShowPanelDoubleMoneyWhenQuitGame);
    action("ShowPanel", &CollectMoneyPanel::ShowPanel);
    action("HidePanel", &CollectMoneyPanel::HidePanel);
    // Registered directly, since the helper's member pointer is bound to CollectMoneyPanel.
    PrefabLoader::RegisterAction<FlyingCoinsUI>("FlyingCoinsUI", "Play", [](FlyingCoinsUI& f) { f.Play(); });
}

} // namespace nf
