/*
 * Decides once, in Start, so a later change of hideGauge is not picked up; without settings the
 * image is enabled.
 */
#include "game/capture/DisableGaugeForVideo.h"

#include "game/core/InGameSettings.h"
#include "platform/engine/UI.h"

namespace nf {

void DisableGaugeForVideo::Start() {
    Image* image = GetComponent<Image>();
    if (!image) return;
    InGameSettings* settings = InGameSettings::Instance();
    image->SetEnabled(!(settings && settings->hideGauge));
}

} // namespace nf
