// The two lesson hints on the screen. Each fades out while the player does the
// right thing and fades back in when the player stops, driven by the events
// the player raises (see Player.h):
//
//   HoldToFireUI   hold and drag to move and fire: out on a press, back in when
//                  the finger lifts; once the hold has lasted long enough the
//                  lesson is learned and the hint fades out and goes for good.
//   HoldToCHargeUI hold to charge, lift to release: out while charging, back in
//                  when the finger lifts (the player stops asking after the
//                  third release of a run).
//
// The menu's Play activates a hint while its lesson is not learned; the hint
// itself only animates the alpha of its canvas group.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
class Image;
class TutorialHand;

class HoldToFireUI : public Behaviour<HoldToFireUI> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<Image> imageGauge;        // not used
    Ref<TutorialHand> hand;       // shows the drag until the first touch; may be empty

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnPressScreen();
    void Disappear();
    void OnNotHoldingFireListener();
    void Appear();
    void OnHoldFireOkListener();
};

class HoldToCHargeUI : public Behaviour<HoldToCHargeUI> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<Image> imageGauge;        // not used

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnHoldingChargeListener();
    void Disappear();
    void OnNotHoldingChargeListener();
    void Appear();
    // Fades out and goes; nothing in the game calls it.
    void OnHoldToChargeEnough();
};

} // namespace nf
