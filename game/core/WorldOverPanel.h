// The panel shown when a world is over; closing it lets play carry on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class CanvasGroup;

class WorldOverPanel : public Behaviour<WorldOverPanel> {
public:
    static inline GameEvent<> OnContinueAfterPanelWorldOverClosed;

    void OnEnable() override;
    void Start() override;
    void OnWorldOverListener();
    void OnContinuePlaying();

private:
    Ref<CanvasGroup> canvasGroup; // the one on this panel's own object
};

} // namespace nf
