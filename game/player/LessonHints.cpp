#include "game/player/LessonHints.h"

#include "game/player/Player.h"
#include "game/player/Tutorial.h"
#include "game/player/TutorialHand.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
constexpr float kFade = 0.3f;     // out while doing it, back in when stopping
constexpr float kFadeAway = 0.4f; // the last fade, before the hint goes

// Stops the running fades and starts one toward `alpha`.
void FadeTo(CanvasGroup* g, float alpha) {
    if (!g) return;
    Tweens::Kill(g);
    Tweens::Fade(g, alpha, kFade);
}

// Fades out beside any running fade, then deactivates the hint.
void FadeAway(CanvasGroup* g, GameObject* hint) {
    if (!g) return;
    Ref<GameObject> self = hint;
    Tweens::Fade(g, 0, kFadeAway).OnComplete([self] {
        if (GameObject* o = self.get()) o->SetActive(false);
    });
}
} // namespace

// ------------------------------------------------------------ HoldToFireUI

void HoldToFireUI::OnEnable() {
    Listen(Player::OnShowingTutoUIOK, [this] { OnHoldFireOkListener(); });
    Listen(Player::OnPressScreen, [this] { OnPressScreen(); });
    Listen(Player::OnNotHoldingFire, [this] { OnNotHoldingFireListener(); });
}

// The fades follow the canvas group; they must not outlive the hint.
void HoldToFireUI::OnDisable() {
    if (CanvasGroup* g = canvasGroup.get()) Tweens::Kill(g);
}

void HoldToFireUI::Start() {
    const bool learned = Prefs::HasKey(Tutorial::kDragToMoveKey);
    if (CanvasGroup* g = canvasGroup.get()) g->alpha = learned ? 0 : 1;
    if (TutorialHand* h = hand.get(); h && !learned) h->StartHelp();
}

void HoldToFireUI::OnPressScreen() {
    Disappear();
    // The hand has shown the gesture; once the finger is down it is not needed again.
    if (TutorialHand* h = hand.get()) h->StopHand();
}

void HoldToFireUI::Disappear() { FadeTo(canvasGroup.get(), 0); }

void HoldToFireUI::OnNotHoldingFireListener() { Appear(); }

void HoldToFireUI::Appear() { FadeTo(canvasGroup.get(), 1); }

void HoldToFireUI::OnHoldFireOkListener() { FadeAway(canvasGroup.get(), gameObject()); }

// ------------------------------------------------------------ HoldToCHargeUI

void HoldToCHargeUI::OnEnable() {
    Listen(Player::OnHoldingToCharge, [this] { OnHoldingChargeListener(); });
    Listen(Player::OnNotHoldingCharge, [this] { OnNotHoldingChargeListener(); });
}

void HoldToCHargeUI::OnDisable() {
    if (CanvasGroup* g = canvasGroup.get()) Tweens::Kill(g);
}

void HoldToCHargeUI::Start() {
    if (CanvasGroup* g = canvasGroup.get()) g->alpha = 1;
}

void HoldToCHargeUI::OnHoldingChargeListener() { Disappear(); }

void HoldToCHargeUI::Disappear() { FadeTo(canvasGroup.get(), 0); }

void HoldToCHargeUI::OnNotHoldingChargeListener() { Appear(); }

void HoldToCHargeUI::Appear() { FadeTo(canvasGroup.get(), 1); }

void HoldToCHargeUI::OnHoldToChargeEnough() { FadeAway(canvasGroup.get(), gameObject()); }

} // namespace nf
