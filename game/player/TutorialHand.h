// A hand that shows the drag gesture: it slides from a start point to a
// destination, rests, vanishes, and starts over, until the help is stopped;
// after that it never starts again in this scene.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"

namespace nf {

class TutorialHand : public Behaviour<TutorialHand> {
public:
    Ref<GameObject> destinationHand;
    Ref<GameObject> positionInitialeHand;
    Ref<GameObject> hand;
    Sequence mySequence;
    bool isTouchingScreen = false; // the help was stopped: the hand stays away

    void Start() override;
    void OnDisable() override;

    void StartHelp();
    void StartHand();
    void StopHand();
};

} // namespace nf
