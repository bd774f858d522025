// Capture keys: the space bar pauses and resumes play, S switches slow motion
// (a tenth of the speed). The two share the one time scale and keep separate
// flags, so the last key pressed decides the speed.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class TapSpaceToPause : public Behaviour<TapSpaceToPause> {
public:
    static constexpr float kSlowMotion = 0.1f;

    void Update() override;
    void TogglePause();
    void ToggleSlomo();
    bool isPaused() const { return paused; }
    bool isSlomo() const { return slomo; }

private:
    bool paused = false;
    bool slomo = false;
};

} // namespace nf
