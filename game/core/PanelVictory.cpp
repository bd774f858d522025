/*
 * Picks a cheer at start, then plays the victory sequence as one coroutine when the run is won.
 * The panel becomes visible first but accepts presses only at the last step, so it cannot be
 * dismissed halfway. Each element is optional, and the waits run whether or not it is set.
 */
#include "game/core/PanelVictory.h"

#include "game/core/Loading.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

void PanelVictory::Start() {
    UIText* text = cheersText.get();
    if (!text) return;
    text->gameObject()->SetActive(false);
    // An empty list of cheers keeps the label's own text.
    if (!cheers.empty()) {
        int stage = Loading::instance() ? Loading::instance()->currentStage : 0;
        int count = static_cast<int>(cheers.size());
        // The second modulo keeps a negative stage in range: with 3 cheers, stage 7 gives 1 and
        // stage -1 gives 2.
        int index = ((stage % count) + count) % count;
        text->text = cheers[static_cast<std::size_t>(index)];
    }
}

void PanelVictory::OnVictoryListener() { StartCoroutine(TriggerVictory()); }

Routine PanelVictory::TriggerVictory() {
    co_await WaitForSeconds(timeBeforeVictory);

    if (CanvasGroup* group = canvasGroup.get()) group->alpha = 1;
    HapticFeedback::Success();
    // The delay makes the title start growing 0.5 s after the panel shows, which is when the
    // continue button appears (0.1 + 0.3 + 0.1).
    if (GameObject* title = transformVictory.get())
        Tweens::Scale(title, Vec3{1, 1, 1}, 0.5f).From(Vec3{0, 0, 0}).SetDelay(0.5f);
    co_await WaitForSeconds(0.1f);

    if (UIText* text = cheersText.get()) {
        text->gameObject()->SetActive(true);
        Tweens::Scale(text->gameObject(), Vec3{1, 1, 1}, 0.5f).From(Vec3{0, 0, 0});
    }
    co_await WaitForSeconds(0.3f);

    if (GameObject* c = confettis.get()) c->SetActive(true);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySound_Confettis();
    co_await WaitForSeconds(0.1f);

    if (GameObject* button = continueButton.get()) button->SetActive(true);
    if (CanvasGroup* group = canvasGroup.get()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

} // namespace nf
