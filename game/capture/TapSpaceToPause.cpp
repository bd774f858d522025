/*
 * Turns key presses into flips of two flags, each flip rewriting the engine's time scale.
 */
#include "game/capture/TapSpaceToPause.h"

#include "game/core/InGameSettings.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// Play resumes at the configured speed, with 1 as the fallback when there are no settings.
float DefaultTimeScale() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings ? settings->defaultTimeScale : 1.0f;
}
} // namespace

void TapSpaceToPause::Update() {
    // Update has to keep running at time scale 0, or space could not resume play.
    if (GameInput::GetKeyDown(SDLK_SPACE)) TogglePause();
    if (GameInput::GetKeyDown(SDLK_s)) ToggleSlomo();
}

void TapSpaceToPause::TogglePause() {
    paused = !paused;
    rt().time.timeScale = paused ? 0.0f : DefaultTimeScale();
}

void TapSpaceToPause::ToggleSlomo() {
    slomo = !slomo;
    rt().time.timeScale = slomo ? kSlowMotion : DefaultTimeScale();
}

} // namespace nf
