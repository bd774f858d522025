// Fits the main camera to the phone's shape: tall phones see more of the
// field vertically, the field's width stays what the others see.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CameraFOVAdjuster : public Behaviour<CameraFOVAdjuster> {
public:
    // Half the visible height for a screen of that many pixels.
    static float SizeForScreen(int width, int height);

    void Start() override { AdjustCameraSize(); }
    void AdjustCameraSize();
};

} // namespace nf
