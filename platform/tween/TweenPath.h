// A path for path tweens, flattened into a polyline so that a tween can move
// along it at constant speed: distance along the polyline grows linearly with
// (eased) time. Straight paths keep their points as they are; Catmull-Rom
// paths are sampled 10 times per segment, so every control point is itself a
// sample and the path passes through all of them.
#pragma once

#include "platform/math/Math.h"

#include <vector>

namespace nf {

enum class PathType { Linear, CatmullRom };

class SampledPath {
public:
    static constexpr int kCatmullRomSamplesPerSegment = 10;

    SampledPath() = default;
    SampledPath(const std::vector<Vec3>& points, PathType type);

    // Point at `distance` from the start along the polyline, clamped to the
    // ends; the last point is returned exactly at or beyond Length().
    Vec3 PointAtDistance(float distance) const;
    // Point at a fraction of the whole length, 0 = first point, 1 = last point.
    Vec3 PointAt(float fraction) const { return PointAtDistance(fraction * length_); }

    float Length() const { return length_; }
    const std::vector<Vec3>& Samples() const { return samples_; }
    bool Empty() const { return samples_.empty(); }

    // One point of the uniform Catmull-Rom spline through p1 and p2 (p0 and p3
    // are the neighbours), t in [0, 1].
    static Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

private:
    std::vector<Vec3> samples_;
    std::vector<float> cumulative_;  // distance from the start to each sample
    float length_ = 0.0f;
};

} // namespace nf
