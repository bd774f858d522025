// Orthographic 2D camera.
//
// Screen points are pixels of the play field with the origin at the bottom-left
// and y growing upwards; z of a screen point is its distance in front of the
// camera (world z minus camera z). The screen size is the play field's logical
// size, not the window's: letterboxing and window scaling happen below this.
#pragma once

#include "platform/math/Math.h"

namespace nf {

class Camera {
public:
    float orthographicSize = 5.0f;          // half the visible height, world units
    Vec3 position{0.0f, 0.0f, -10.0f};
    Color backgroundColor{0.05f, 0.06f, 0.12f, 1.0f};
    int screenWidth = 540;                  // pixels
    int screenHeight = 960;

    float aspect() const { return static_cast<float>(screenWidth) / static_cast<float>(screenHeight); }
    // Screen pixels per world unit.
    float PixelsPerUnit() const { return static_cast<float>(screenHeight) / (2.0f * orthographicSize); }
    float HalfWidth() const { return orthographicSize * aspect(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

} // namespace nf
