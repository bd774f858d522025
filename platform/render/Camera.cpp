/*
 * The two conversions undo each other: both pivot on the camera's position and the screen's
 * centre, scale x and y by pixels per unit, and only offset z.
 */
#include "platform/render/Camera.h"

namespace nf {

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    float ppu = PixelsPerUnit();
    return {(world.x - position.x) * ppu + screenWidth * 0.5f, (world.y - position.y) * ppu + screenHeight * 0.5f,
            world.z - position.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float upp = 1.0f / PixelsPerUnit();
    return {position.x + (screen.x - screenWidth * 0.5f) * upp, position.y + (screen.y - screenHeight * 0.5f) * upp,
            position.z + screen.z};
}

} // namespace nf
