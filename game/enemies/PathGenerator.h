// The paths that path-wave enemies follow, built from the screen's size and a
// few fixed shapes. A path is a list of world points; the first one is where
// the enemy starts.
//
// Shapes:
//   GeneratePath              zigzag lines: each leg goes down, then sideways,
//                             alternating sides (a snake varies and clamps them)
//   GeneratePathStairs        steps down, bouncing back inside x = +-3.5
//   GeneratePathSquareZigZag  square waves from edge (x = +-3.5) to edge
//   GeneratePathZigzagScreen  straight slanted legs from screen edge to edge
//
// Screen points are field pixels (bottom-left origin) turned into world points
// through the main camera; every generated start point has z = 0. Random
// integer ranges exclude their upper end, float ranges include both ends.
#pragma once

#include <vector>

#include "game/data/Enums.h"
#include "platform/math/Math.h"

namespace nf {

class PathGenerator {
public:
    // The path of a wave kind; empty for a value outside the enumeration.
    std::vector<Vec3> GeneratePathTest(PathWaveType _pathWaveType, Trajectory trajectory);

    std::vector<Vec3> GeneratePath(Vec3 startPoint, float deviationDistance, float verticalSpacing, int numberOfZigzags,
                                   float _deviationFactorVariation, bool _has_deviationVariation, bool moveRight);
    std::vector<Vec3> GeneratePathStairs(Vec3 startPoint, float horizontalSegmentLength, float verticalSegmentLength,
                                         float horizontalSegmentVariation, float verticalSegmentVariation,
                                         int numberOfStairs, bool moveRight);
    std::vector<Vec3> GeneratePathSquareZigZag(Vec3 startPoint, float horizontalSegmentLength,
                                               float verticalSegmentLength, float horizontalSegmentVariation,
                                               float verticalSegmentVariation, int numberOfStairs);
    std::vector<Vec3> GeneratePathZigzagScreen(Vec3 startPoint, float angleDegrees, int numberOfZigzags);

    // A screen point (pixels) as a world point on the z = 0 plane.
    static Vec3 ScreenToWorld(float x, float y);

    // Paths keep inside these: the snake clamps, stairs bounce, square waves stop on them.
    static constexpr float kSnakeLimitX = 3;
    static constexpr float kEdgeLimitX = 3.5f;
};

} // namespace nf
