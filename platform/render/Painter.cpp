/*
 * Rasterises shapes into a float canvas and exports it as bytes. Each Fill or Stroke method wraps
 * its shape in a distance function and a bounding box and hands both to Fill, which turns distance
 * into coverage, asks the paint for a colour and passes them to Blend. Blend writes premultiplied
 * colour using the current blend mode, so the order of calls decides the layering. ToRgba8 comes
 * last: it divides alpha back out, rounds to bytes and spreads edge colours into transparent
 * pixels.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nf {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // Cleared in bands: the atlas's canvas is 16 MB of fresh memory.
    px_.resize(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4);
    // Zero in all four floats is transparent black, the state Blend needs for a first layer. Row
    // indices are widened before multiplying so that large canvases do not overflow int.
    InBands(height, [&](int firstRow, int endRow) {
        std::fill(px_.begin() + static_cast<std::ptrdiff_t>(firstRow) * width * 4,
                  px_.begin() + static_cast<std::ptrdiff_t>(endRow) * width * 4, 0.0f);
    });
}

Color Canvas::Pixel(int x, int y) const {
    const float* p = At(x, y);
    // Premultiplied colour is divided by alpha to make it straight; an empty pixel has no colour
    // to recover and would divide by zero.
    if (p[3] <= 0.0f) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

PixelBytes Canvas::ToRgba8() const {
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    // Every byte is written by the bands (fresh memory is first touched there).
    PixelBytes out(n * 4), painted(n), next(n);
    auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
    InBands(height_, [&](int firstRow, int endRow) {
        for (std::size_t i = static_cast<std::size_t>(firstRow) * width_; i < static_cast<std::size_t>(endRow) * width_; ++i) {
            const float* p = &px_[i * 4];
            if (p[3] <= 0.0f) {
                out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
                painted[i] = 0;
                continue;
            }
            out[i * 4 + 0] = toByte(p[0] / p[3]);
            out[i * 4 + 1] = toByte(p[1] / p[3]);
            out[i * 4 + 2] = toByte(p[2] / p[3]);
            out[i * 4 + 3] = toByte(p[3]);
            // Judged on the rounded byte, so a pixel too faint to reach alpha 1 counts as
            // unpainted and takes its colour from its neighbours.
            painted[i] = out[i * 4 + 3] > 0 ? 1 : 0;
        }
    });
    // Bleed colour two pixels outwards into the transparent surroundings. A
    // pass reads only pixels painted before it and writes only unpainted ones.
    for (int pass = 0; pass < 2; ++pass) {
        InBands(height_, [&](int firstRow, int endRow) {
            // The new mask starts as a copy of the old one, because next holds either unset bytes
            // or an older pass's mask. Marks go into next, so pixels coloured in this pass do not
            // spread further until the following one.
            std::copy(painted.begin() + static_cast<std::ptrdiff_t>(firstRow) * width_,
                      painted.begin() + static_cast<std::ptrdiff_t>(endRow) * width_,
                      next.begin() + static_cast<std::ptrdiff_t>(firstRow) * width_);
            for (int y = firstRow; y < endRow; ++y) {
                for (int x = 0; x < width_; ++x) {
                    std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                    if (painted[i]) continue;
                    int r = 0, g = 0, b = 0, count = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                            std::size_t j = static_cast<std::size_t>(ny) * width_ + nx;
                            if (!painted[j]) continue;
                            r += out[j * 4]; g += out[j * 4 + 1]; b += out[j * 4 + 2];
                            ++count;
                        }
                    }
                    if (count == 0) continue;
                    // The plain average of the painted neighbours among the surrounding eight,
                    // rounded down: reds 200 and 101 give 150. Alpha is left at 0, so the pixel
                    // stays invisible and only affects filtering.
                    out[i * 4 + 0] = static_cast<std::uint8_t>(r / count);
                    out[i * 4 + 1] = static_cast<std::uint8_t>(g / count);
                    out[i * 4 + 2] = static_cast<std::uint8_t>(b / count);
                    next[i] = 1;
                }
            }
        });
        painted.swap(next);
    }
    return out;
}

Color Paint::At(Vec2 p) const {
    switch (kind) {
    case Kind::Solid: return c0;
    case Kind::Linear: {
        Vec2 d = p1 - p0;
        float len2 = d.SqrLength();
        // Projects p onto the line from p0 to p1, giving 0 at p0 and 1 at p1. When the two points
        // coincide the result is c0 instead of a division by zero.
        float t = len2 > 0 ? Vec2::Dot(p - p0, d) / len2 : 0.0f;
        return Color::Lerp(c0, c1, t);
    }
    case Kind::Radial: return Color::Lerp(c0, c1, radius > 0 ? Vec2::Distance(p, p0) / radius : 0.0f);
    }
    return c0;
}

// Pixel access does no bounds check, so the region must lie inside the canvas; Fill clips shapes
// to the region only.
Painter::Painter(Canvas& canvas, PixelRect region) : canvas_(canvas), region_(region) {}

float Painter::CircleDistance(Vec2 p, Vec2 c, float r) { return Vec2::Distance(p, c) - r; }

// Measures to a rectangle shrunk by r, then subtracts r to round the corners. For a 20 by 10 box
// at the origin with r 3, the point (22, 5) gives qx 5 and qy -2, so the distance is 5 - 3 = 2. At
// the centre, qx -7 and qy -2 give -2 - 3 = -5. The radius is capped at half the shorter side.
float Painter::RoundedRectDistance(Vec2 p, float x, float y, float w, float h, float r) {
    r = std::min(r, std::min(w, h) * 0.5f);
    Vec2 c{x + w * 0.5f, y + h * 0.5f};
    float qx = std::fabs(p.x - c.x) - (w * 0.5f - r);
    float qy = std::fabs(p.y - c.y) - (h * 0.5f - r);
    float outside = Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Painter::SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = ba.SqrLength();
    // Clamping keeps the nearest point on the segment, which makes the ends round. From (0, 0) to
    // (10, 0), the point (13, 4) clamps to the far end and gives 5. A zero-length segment acts as
    // a single point.
    float h = len2 > 0 ? mathf::Clamp01(Vec2::Dot(pa, ba) / len2) : 0.0f;
    return (pa - ba * h).Length();
}

float Painter::PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    const std::size_t n = v.size();
    // Too few points enclose nothing; the huge distance yields zero coverage everywhere.
    if (n < 3) return 1e9f;
    float d2 = (p - v[0]).SqrLength();
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is included. Squared
    // distances are compared so that only one square root is needed at the end.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float len2 = e.SqrLength();
        float h = len2 > 0 ? mathf::Clamp01(Vec2::Dot(w, e) / len2) : 0.0f;
        d2 = std::min(d2, (w - e * h).SqrLength());
        // Even-odd crossing test on a horizontal ray.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    float d = std::sqrt(d2);
    return inside ? -d : d;
}

void Painter::Blend(int x, int y, Color c, float coverage) {
    float* d = canvas_.At(region_.x + x, region_.y + y);
    // The paint's colour is straight, so it is multiplied by this alpha below. Half-covered red
    // over opaque white gives (1, 0.5, 0.5) with alpha 1.
    float a = mathf::Clamp01(c.a * coverage);
    switch (blend_) {
    case BlendMode::Over:
        d[0] = c.r * a + d[0] * (1 - a);
        d[1] = c.g * a + d[1] * (1 - a);
        d[2] = c.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
        break;
    case BlendMode::Erase:
        // Scaling all four channels alike fades the pixel without shifting its straight colour.
        for (int k = 0; k < 4; ++k) d[k] *= (1 - a);
        break;
    case BlendMode::Inside: {
        // Source-atop: keeps the destination's alpha, tints what is there.
        float da = d[3];
        // The source is also scaled by the existing alpha, keeping the result premultiplied for
        // it. An empty pixel therefore stays empty.
        d[0] = c.r * a * da + d[0] * (1 - a);
        d[1] = c.g * a * da + d[1] * (1 - a);
        d[2] = c.b * a * da + d[2] * (1 - a);
        break;
    }
    }
}

void Painter::Fill(const DistanceFn& distance, PixelRect b, const Paint& paint) {
    int x0 = std::max(0, b.x), y0 = std::max(0, b.y);
    int x1 = std::min(region_.w, b.x + b.w), y1 = std::min(region_.h, b.y + b.h);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            // Distance is sampled at the pixel centre: an edge through it gives 0.5, half a pixel
            // outside gives 0 and half a pixel inside gives 1.
            float coverage = mathf::Clamp01(0.5f - distance(p));
            if (coverage <= 0.0f) continue;
            Blend(x, y, paint.At(p), coverage);
        }
    }
}

namespace {
// The extra pixel on each side leaves room for the soft edge, which reaches half a pixel past the
// shape. A span from 2.3 to 7.2 becomes x 1 and width 8, covering columns 1 to 8.
PixelRect Bounds(float x0, float y0, float x1, float y1) {
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}
} // namespace

void Painter::FillCircle(Vec2 c, float r, const Paint& paint) {
    Fill([&](Vec2 p) { return CircleDistance(p, c, r); }, Bounds(c.x - r, c.y - r, c.x + r, c.y + r), paint);
}

void Painter::FillEllipse(Vec2 c, float rx, float ry, const Paint& paint) {
    // Scaled-circle approximation, corrected by the gradient length: exact enough for 1 px edges.
    Fill(
        [&](Vec2 p) {
            float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
            float k = std::sqrt(dx * dx + dy * dy);
            float gx = dx / rx, gy = dy / ry;
            float g = std::sqrt(gx * gx + gy * gy);
            // k is 1 on the outline, and k / g converts the error into pixels. With rx 10, a point
            // 12 to the right has k 1.2 and g 0.12, giving 2. At the centre g is 0, so the shorter
            // radius is used instead.
            return g > 1e-6f ? (k - 1.0f) * k / g : -std::min(rx, ry);
        },
        Bounds(c.x - rx, c.y - ry, c.x + rx, c.y + ry), paint);
}

void Painter::FillRoundedRect(float x, float y, float w, float h, float r, const Paint& paint) {
    Fill([&](Vec2 p) { return RoundedRectDistance(p, x, y, w, h, r); }, Bounds(x, y, x + w, y + h), paint);
}

void Painter::FillPolygon(const std::vector<Vec2>& pts, const Paint& paint, float inflate) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    // Subtracting inflate moves the outline outwards, so the bounds must grow by the same amount
    // or the added rim would be cut off.
    Fill([&](Vec2 p) { return PolygonDistance(p, pts) - inflate; },
         Bounds(x0 - inflate, y0 - inflate, x1 + inflate, y1 + inflate), paint);
}

void Painter::StrokeLine(Vec2 a, Vec2 b, float width, const Paint& paint) {
    float h = width * 0.5f;
    Fill([&](Vec2 p) { return SegmentDistance(p, a, b) - h; },
         Bounds(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h),
         paint);
}

void Painter::StrokePolyline(const std::vector<Vec2>& pts, float width, bool closed, const Paint& paint) {
    if (pts.size() < 2) return;
    float h = width * 0.5f;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    // One distance field for the whole line so that joints do not double up.
    Fill(
        [&](Vec2 p) {
            float d = 1e9f;
            // Taking the nearest segment makes overlaps count once, so translucent paint is not
            // blended twice there. Joints and open ends come out round.
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
            if (closed) d = std::min(d, SegmentDistance(p, pts.back(), pts.front()));
            return d - h;
        },
        Bounds(x0 - h, y0 - h, x1 + h, y1 + h), paint);
}

void Painter::StrokeCircle(Vec2 c, float r, float width, const Paint& paint) {
    float h = width * 0.5f;
    // Distance to the ring's centre line, less half the width, so the stroke extends equally
    // inwards and outwards from r.
    Fill([&](Vec2 p) { return std::fabs(Vec2::Distance(p, c) - r) - h; },
         Bounds(c.x - r - h, c.y - r - h, c.x + r + h, c.y + r + h), paint);
}

void Painter::StrokeArc(Vec2 c, float r, float width, float a0Deg, float a1Deg, const Paint& paint) {
    float h = width * 0.5f;
    if (a1Deg < a0Deg) std::swap(a0Deg, a1Deg);
    float a0 = a0Deg * kDeg2Rad, a1 = a1Deg * kDeg2Rad;
    Vec2 e0{c.x + std::cos(a0) * r, c.y + std::sin(a0) * r};
    Vec2 e1{c.x + std::cos(a1) * r, c.y + std::sin(a1) * r};
    Fill(
        [&](Vec2 p) {
            float ang = std::atan2(p.y - c.y, p.x - c.x);
            // Bring the angle into [a0, a0 + 2pi).
            while (ang < a0) ang += 2 * kPi;
            while (ang >= a0 + 2 * kPi) ang -= 2 * kPi;
            if (ang <= a1) return std::fabs(Vec2::Distance(p, c) - r) - h;
            // Outside the sweep the nearest part of the arc is one of its two ends, and measuring
            // to those points produces the round caps.
            return std::min(Vec2::Distance(p, e0), Vec2::Distance(p, e1)) - h;
        },
        Bounds(c.x - r - h, c.y - r - h, c.x + r + h, c.y + r + h), paint);
}

} // namespace nf
