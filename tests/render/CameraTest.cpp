/*
 * Checks that an orthographic camera converts between world units and screen pixels consistently
 * in both directions. One parameterised test runs the same checks for several view sizes and
 * camera positions, deriving the expected edges from the half-height and a 540 by 960 screen. A
 * separate test then changes the screen fields.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

struct CameraCase {
    float size;
    Vec3 position;
};

class CameraSizes : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraSizes, WorldAndScreenAgreeWithBottomLeftOrigin) {
    Camera cam;
    cam.orthographicSize = GetParam().size;
    cam.position = GetParam().position;
    const float size = cam.orthographicSize;
    // The size is half the view's height, so the width follows from the aspect ratio: size 8 gives
    // 8 * 540 / 960 = 4.5 units to each side.
    const float halfW = size * 540.0f / 960.0f;
    const Vec3 c = cam.position;

    // The camera's centre is the screen's centre; the bottom-left corner is (0, 0).
    Vec3 centre = cam.WorldToScreenPoint({c.x, c.y, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    Vec3 bottomLeft = cam.ScreenToWorldPoint({0, 0, 10});
    EXPECT_NEAR(bottomLeft.x, c.x - halfW, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, c.y - size, 1e-4f);
    EXPECT_NEAR(bottomLeft.z, c.z + 10, 1e-4f);
    Vec3 topRight = cam.ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(topRight.x, c.x + halfW, 1e-4f);
    EXPECT_NEAR(topRight.y, c.y + size, 1e-4f);

    // y grows upwards: a point at screen height + 1 lies above the top of the view.
    Vec3 above = cam.ScreenToWorldPoint({270, 961, 0});
    EXPECT_GT(above.y, c.y + size);
    Vec3 top = cam.WorldToScreenPoint({c.x, c.y + size, 0});
    EXPECT_NEAR(top.y, 960.0f, 1e-3f);

    // Round trips, and z is the distance in front of the camera.
    for (Vec3 w : {Vec3{1.25f, -3.5f, 0}, Vec3{-2.0f, 7.75f, 0}, Vec3{0.1f, 0.2f, 0}}) {
        // The result goes back in unchanged, so its z must hold the depth: with the camera at z =
        // -10, a point at z = 0 gives 10.
        Vec3 s = cam.WorldToScreenPoint(w);
        EXPECT_NEAR(s.z, w.z - c.z, 1e-4f);
        Vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, w.x, 1e-4f);
        EXPECT_NEAR(back.y, w.y, 1e-4f);
        EXPECT_NEAR(back.z, w.z, 1e-4f);
    }
    EXPECT_NEAR(cam.PixelsPerUnit(), 960.0f / (2 * size), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CameraSizes,
                         ::testing::Values(CameraCase{8, {0, 0, -10}}, CameraCase{10, {0, 0, -10}},
                                           CameraCase{10, {1.5f, -2.0f, -10}}, CameraCase{5, {0, 3, -5}}));

TEST(Camera, ScreenSizeIsTheFieldNotTheWindow) {
    Camera cam;
    cam.orthographicSize = 8;
    cam.screenWidth = 1080;
    cam.screenHeight = 2160;
    // 2160 pixels over 16 units is 135 per unit, so x = -4 lands at 540 - 4 * 135 = 0.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 8, 0}).y, 2160.0f, 1e-3f);
    EXPECT_NEAR(cam.WorldToScreenPoint({-4, 0, 0}).x, 0.0f, 1e-3f);
}

} // namespace
} // namespace nf
