/*
 * Turns a wave kind into a list of world points. GeneratePathTest picks a start near the top of
 * the screen and passes it, with fixed shape numbers, to one of four builders. Each builder moves
 * a running point, flips a direction flag and appends the point after each accepted step, so the
 * list is in travel order. The class keeps no state between calls, but the random draws come from
 * the runtime's shared source, so adding or removing one shifts the values drawn later.
 */
#include "game/enemies/PathGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

Vec3 PathGenerator::ScreenToWorld(float x, float y) {
    // Without a camera (a bare test scene) the engine's default view stands in.
    const SceneCamera* cam = SceneCamera::main();
    Camera view = cam ? cam->view() : Camera{};
    // The default view must take the real screen size, or pixel positions would be scaled against
    // the wrong dimensions.
    if (!cam) {
        view.screenWidth = Screen::width();
        view.screenHeight = Screen::height();
    }
    Vec3 p = view.ScreenToWorldPoint({x, y, 0});
    p.z = 0;
    return p;
}

std::vector<Vec3> PathGenerator::GeneratePathTest(PathWaveType _pathWaveType, Trajectory trajectory) {
    const int w = Screen::width(), h = Screen::height();
    // Drawn for every kind, so each kind uses the random source the same way.
    const int a = rt().random.Range(4, w - 4);
    // One world unit below the top edge, in a random column.
    const Vec3 top = ScreenToWorld(static_cast<float>(a), static_cast<float>(h)) - Vec3{0, 1, 0};
    const Vec3 centre = ScreenToWorld(static_cast<float>(w / 2), static_cast<float>(h - 1));

    switch (_pathWaveType) {
        case PathWaveType::zigzag:
        case PathWaveType::zigZagRight:
            return GeneratePath(centre, 3, 3, 10, 1, false, true);
        case PathWaveType::snake:
            // Trajectory only picks the side of the first leg here: Right starts right, and every
            // other value starts left.
            return GeneratePath(ScreenToWorld(static_cast<float>(w / 4), static_cast<float>(h - 1)), 3, 2, 10, 1, true,
                                trajectory == Trajectory::Right);
        case PathWaveType::vertical: {
            const int b = rt().random.Range(2, w - 2);
            return GeneratePath(ScreenToWorld(static_cast<float>(b), static_cast<float>(h - 1)), 0, 2, 10, 0, false,
                                true);
        }
        case PathWaveType::zigZagLeft:
            return GeneratePath(centre, 3, 3, 10, 0, false, false);
        case PathWaveType::zigzagAlternate:
            return GeneratePath(centre, 3, 3, 10, 1, true, true);
        case PathWaveType::Stairs:
            return GeneratePathStairs(top, 2, 2, 0.5f, 0.5f, 16, true);
        case PathWaveType::SquareZigzag:
            return GeneratePathSquareZigZag(top, 5, 2, 0.2f, 1, 20);
        case PathWaveType::ZigZagScreen:
            return GeneratePathZigzagScreen(top, -20, 20);
        case PathWaveType::verticalMiddle:
            return GeneratePath(centre, 0, 2, 10, 0, false, true);
    }
    return {};
}

// Each pass changes y and x before storing one point, so a leg is a slanted line. From (0, 5) with
// deviation 3, spacing 2 and moveRight, the points are (3, 3), (0, 1), (3, -1). The result holds
// numberOfZigzags + 1 points.
std::vector<Vec3> PathGenerator::GeneratePath(Vec3 startPoint, float deviationDistance, float verticalSpacing,
                                              int numberOfZigzags, float _deviationFactorVariation,
                                              bool _has_deviationVariation, bool moveRight) {
    std::vector<Vec3> path{startPoint};
    Vec3 p = startPoint;
    bool right = moveRight;
    for (int i = 0; i < numberOfZigzags; ++i) {
        p.y -= verticalSpacing;
        float d = deviationDistance;
        if (_has_deviationVariation) d += rt().random.Range(-_deviationFactorVariation, _deviationFactorVariation);
        p.x += right ? d : -d;
        // Only a varied line is kept on the field; a plain zigzag is trusted as drawn.
        if (_has_deviationVariation) p.x = mathf::Clamp(p.x, -kSnakeLimitX, kSnakeLimitX);
        path.push_back(p);
        right = !right;
    }
    return path;
}

// Alternates sideways and downward steps, sideways first. numberOfStairs counts passes of the
// loop, and a bounce uses up a pass without adding a point, so the path may hold fewer than
// numberOfStairs + 1 points.
std::vector<Vec3> PathGenerator::GeneratePathStairs(Vec3 startPoint, float horizontalSegmentLength,
                                                    float verticalSegmentLength, float horizontalSegmentVariation,
                                                    float verticalSegmentVariation, int numberOfStairs,
                                                    bool moveRight) {
    std::vector<Vec3> path{startPoint};
    Vec3 p = startPoint;
    bool right = moveRight;
    bool horizontal = true;
    for (int i = 0; i < numberOfStairs; ++i) {
        if (horizontal) {
            const float d =
                horizontalSegmentLength + rt().random.Range(-horizontalSegmentVariation, horizontalSegmentVariation);
            const float x = right ? p.x + d : p.x - d;
            // At x = 2 going right, a step of 2 would reach 4, so the direction flips; the next
            // pass draws a new length and goes left, to about 0. The horizontal flag stays set, so
            // no downward step slips in between.
            if (x > kEdgeLimitX || x < -kEdgeLimitX) {
                right = !right; // bounce: no step this time, the next one goes the other way
                continue;
            }
            p.x = x;
            horizontal = false;
        } else {
            p.y -= verticalSegmentLength + rt().random.Range(-verticalSegmentVariation, verticalSegmentVariation);
            horizontal = true;
        }
        path.push_back(p);
    }
    return path;
}

// Each stair takes two passes, down on even ones and sideways on odd ones, so 20 stairs give 40
// points after the start.
std::vector<Vec3> PathGenerator::GeneratePathSquareZigZag(Vec3 startPoint, float horizontalSegmentLength,
                                                          float verticalSegmentLength, float horizontalSegmentVariation,
                                                          float verticalSegmentVariation, int numberOfStairs) {
    std::vector<Vec3> path{startPoint};
    Vec3 p = startPoint;
    // Heads for the farther side first, which leaves the first step the most room.
    bool right = p.x <= 0;
    for (int s = 0; s < 2 * numberOfStairs; ++s) {
        if (s % 2 == 0) {
            p.y -= verticalSegmentLength + rt().random.Range(-verticalSegmentVariation, verticalSegmentVariation);
        } else {
            const float r =
                horizontalSegmentLength + rt().random.Range(-horizontalSegmentVariation, horizontalSegmentVariation);
            // A step past the limit is cut short instead of skipped. From x = 0 with steps of 5
            // the points go to 3.5, then -1.5, then 3.5 again.
            p.x = right ? std::min(p.x + r, kEdgeLimitX) : std::max(p.x - r, -kEdgeLimitX);
            right = !right;
        }
        path.push_back(p);
    }
    return path;
}

std::vector<Vec3> PathGenerator::GeneratePathZigzagScreen(Vec3 startPoint, float angleDegrees, int numberOfZigzags) {
    std::vector<Vec3> path{startPoint};
    float angle = angleDegrees;
    // Brings an angle such as 340 to -20; just one full turn is taken off.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    const float slope = std::tan(angle * kDeg2Rad);
    const float w = static_cast<float>(Screen::width());
    const float rightEdge = ScreenToWorld(w, 0).x;
    const float leftEdge = ScreenToWorld(0, 0).x;
    const float centreX = ScreenToWorld(w / 2, 0).x;
    Vec3 p = startPoint;
    // The first leg runs to the farther edge, and each later one crosses the full width.
    bool right = p.x <= centreX;
    for (int i = 0; i < numberOfZigzags; ++i) {
        const float edge = right ? rightEdge : leftEdge;
        // The absolute distance lets the sign of the slope alone decide up or down, whichever way
        // the leg runs. At -20 degrees the slope is about -0.364, so a leg 6 units wide drops
        // about 2.2.
        p.y += slope * std::fabs(edge - p.x);
        p.x = edge;
        p.z = 0;
        path.push_back(p);
        right = !right;
    }
    return path;
}

} // namespace nf
