#include "game/player/TutorialHand.h"

#include "platform/engine/Tweens.h"

namespace nf {

namespace {
constexpr float kSlide = 0.7f;  // start to destination
constexpr float kRest = 0.5f;   // at the destination
constexpr float kAway = 1.0f;   // hidden, before the next slide
} // namespace

void TutorialHand::Start() {
    // Hidden until the help starts; a help started before this first frame stays on.
    if (GameObject* h = hand.get(); h && !mySequence.IsActive()) h->SetActive(false);
}

// The sequence moves the hand; it must not run on without it.
void TutorialHand::OnDisable() { mySequence.Kill(); }

void TutorialHand::StartHelp() { StartHand(); }

void TutorialHand::StartHand() {
    GameObject* h = hand.get();
    GameObject* from = positionInitialeHand.get();
    GameObject* to = destinationHand.get();
    if (isTouchingScreen || !h || !from || !to) return;
    mySequence.Kill();
    h->SetPosition(from->position());
    Ref<GameObject> handRef = h;
    auto show = [handRef](bool on) {
        if (GameObject* o = handRef.get()) o->SetActive(on);
    };
    mySequence = Tweens::Sequence()
                     .SetTarget(h)
                     .AppendCallback([show] { show(true); })
                     .Append(Tweens::Move(h, to->position(), kSlide).SetEase(Ease::Linear))
                     .AppendInterval(kRest)
                     .AppendCallback([show] { show(false); })
                     .AppendInterval(kAway)
                     .SetLoops(-1, LoopType::Restart);
}

void TutorialHand::StopHand() {
    mySequence.Kill();
    if (GameObject* h = hand.get()) h->SetActive(false);
    isTouchingScreen = true;
}

} // namespace nf
