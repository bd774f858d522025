/*
 * Picks one of two orthographic half-heights from the screen's height-to-width ratio, sets it on
 * the main camera if there is one, and logs the figures.
 */
#include "game/fx/CameraFOVAdjuster.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"

namespace nf {

float CameraFOVAdjuster::SizeForScreen(int width, int height) {
    // Both sides are cast first, since integer division would turn 1920 / 1080 into 1.
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    // 1920 by 1080 gives about 1.78 and so 8; 2400 by 1080 gives about 2.22 and so 10.
    return aspect < 1.9f ? 8.0f : 10.0f;
}

void CameraFOVAdjuster::AdjustCameraSize() {
    const int width = Screen::width(), height = Screen::height();
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const float size = SizeForScreen(width, height);
    if (SceneCamera* cam = SceneCamera::main()) cam->orthographicSize = size;
    Log::Write("Aspect ratio: " + std::to_string(aspect));
    Log::Write("Screen width: " + std::to_string(width));
    Log::Write("Screen height: " + std::to_string(height));
    Log::Write("Camera size: " + std::to_string(size));
}

} // namespace nf
