// The panel shown when the last stage of a world is won: "WORLD n COMPLETE"
// and that coins, upgrades and ships start again. Its continue control closes
// it and lets play carry on in the next world.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class CanvasGroup;
class UIText;

class WorldOverPanel : public Behaviour<WorldOverPanel> {
public:
    static inline GameEvent<> OnContinueAfterPanelWorldOverClosed;

    Ref<UIText> titleText; // "WORLD n COMPLETE", n the world just finished

    void OnEnable() override;
    void Start() override;
    void OnWorldOverListener();
    void OnContinuePlaying();
    bool shown() const { return shown_; }

private:
    Ref<CanvasGroup> canvasGroup; // the one on this panel's own object
    bool shown_ = false;
};

} // namespace nf
