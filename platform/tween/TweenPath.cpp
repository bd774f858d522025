/*
 * Flattens a list of points into a polyline and looks up positions on it by distance travelled.
 * The constructor fills the samples and, in step with them, a running total of distances;
 * PointAtDistance searches that table and interpolates inside one segment. Nothing changes after
 * construction.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace nf {

// The weights reduce to p1 at t = 0 and to p2 at t = 1, so neighbouring segments meet without a
// gap.
Vec3 SampledPath::CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) * 0.5f;
}

SampledPath::SampledPath(const std::vector<Vec3>& points, PathType type) {
    if (points.empty()) return;
    if (type == PathType::Linear || points.size() < 2) {
        samples_ = points;
    } else {
        // The curve's ends are given phantom neighbours mirrored through the
        // end points, so the first and last segments leave and arrive straight.
        const std::size_t n = points.size();
        auto at = [&](std::ptrdiff_t i) -> Vec3 {
            if (i < 0) return points[0] * 2.0f - points[1];
            if (i >= static_cast<std::ptrdiff_t>(n)) return points[n - 1] * 2.0f - points[n - 2];
            return points[static_cast<std::size_t>(i)];
        };
        // Three points give 2 * 10 + 1 = 21 samples: ten per segment, each starting on its control
        // point, plus the final point.
        samples_.reserve((n - 1) * kCatmullRomSamplesPerSegment + 1);
        for (std::size_t s = 0; s + 1 < n; ++s) {
            auto i = static_cast<std::ptrdiff_t>(s);
            samples_.push_back(points[s]);
            for (int k = 1; k < kCatmullRomSamplesPerSegment; ++k) {
                float t = static_cast<float>(k) / kCatmullRomSamplesPerSegment;
                samples_.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t));
            }
        }
        samples_.push_back(points[n - 1]);
    }
    cumulative_.resize(samples_.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (i > 0) total += Vec3::Distance(samples_[i - 1], samples_[i]);
        cumulative_[i] = total;
    }
    length_ = total;
}

Vec3 SampledPath::PointAtDistance(float distance) const {
    if (samples_.empty()) return {};
    // Written as a negation so that a NaN distance also lands on the first sample.
    if (!(distance > 0.0f)) return samples_.front();
    if (distance >= length_) return samples_.back();
    // First sample at or beyond the distance; the point lies on the segment
    // that ends there.
    auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
    std::size_t i = static_cast<std::size_t>(it - cumulative_.begin());
    if (i == 0) return samples_.front();
    float seg = cumulative_[i] - cumulative_[i - 1];
    // lower_bound stops at the first of several equal distances, so repeated points are skipped.
    // With totals 0, 10, 30, distance 15 gives i = 2 and f = 0.25.
    float f = seg > 0.0f ? (distance - cumulative_[i - 1]) / seg : 1.0f;
    return Vec3::LerpUnclamped(samples_[i - 1], samples_[i], f);
}

} // namespace nf
