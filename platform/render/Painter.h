// A small CPU painter for vector-style sprites.
//
// Every shape is a signed distance field evaluated per pixel over the shape's
// bounding box; the distance gives the pixel's coverage (one pixel of soft edge),
// which is how the edges come out anti-aliased without supersampling.
// Coordinates are pixels with the origin at the top-left of the target region
// and y growing downwards (pixel (i, j) has its centre at (i + 0.5, j + 0.5)).
// The canvas keeps premultiplied float colour so that layers compose exactly;
// it is turned into straight 8-bit RGBA only when exported.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/Bands.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nf {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Premultiplied RGBA float image.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Straight (not premultiplied) colour of a pixel.
    Color Pixel(int x, int y) const;
    float* At(int x, int y) { return &px_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
    const float* At(int x, int y) const { return &px_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
    // Straight-alpha RGBA bytes. Fully transparent pixels take the colour of
    // their nearest painted neighbours so that filtering at sprite edges does
    // not pull in a dark fringe.
    PixelBytes ToRgba8() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<float, UninitializedAllocator<float>> px_;
};

// What a shape is filled with: a flat colour or a linear or radial gradient.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color c0 = Color::white(), c1 = Color::white();
    Vec2 p0{}, p1{};
    float radius = 1;

    static Paint Solid(Color c) { return {Kind::Solid, c, c, {}, {}, 1}; }
    static Paint Linear(Vec2 from, Color cFrom, Vec2 to, Color cTo) { return {Kind::Linear, cFrom, cTo, from, to, 1}; }
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer) {
        return {Kind::Radial, inner, outer, centre, centre, radius};
    }
    Color At(Vec2 p) const;
};

enum class BlendMode {
    Over,   // paint on top
    Erase,  // cut a hole: removes coverage from what is there
    Inside, // paint on top, but only where something is painted already (shading)
};

// Signed distance in pixels: negative inside, positive outside.
using DistanceFn = std::function<float(Vec2)>;

class Painter {
public:
    // Draws into `region` of `canvas`; shape coordinates are relative to the region.
    Painter(Canvas& canvas, PixelRect region);
    explicit Painter(Canvas& canvas) : Painter(canvas, {0, 0, canvas.width(), canvas.height()}) {}

    int width() const { return region_.w; }
    int height() const { return region_.h; }
    void SetBlend(BlendMode mode) { blend_ = mode; }

    void FillCircle(Vec2 centre, float radius, const Paint& paint);
    void FillEllipse(Vec2 centre, float rx, float ry, const Paint& paint);
    void FillRoundedRect(float x, float y, float w, float h, float cornerRadius, const Paint& paint);
    // Polygon with any winding; `inflate` grows it by that many pixels with
    // rounded corners, so a slightly shrunk outline plus inflate gives soft corners.
    void FillPolygon(const std::vector<Vec2>& points, const Paint& paint, float inflate = 0);
    void StrokeLine(Vec2 a, Vec2 b, float width, const Paint& paint);
    void StrokePolyline(const std::vector<Vec2>& points, float width, bool closed, const Paint& paint);
    void StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint);
    // Arc from angle a0 to a1 (degrees, 0 = +x, growing clockwise on screen), round caps.
    void StrokeArc(Vec2 centre, float radius, float width, float a0Deg, float a1Deg, const Paint& paint);
    // Any shape given by its distance function, evaluated inside `bounds`.
    void Fill(const DistanceFn& distance, PixelRect bounds, const Paint& paint);

    // Distance functions, public so callers can combine shapes.
    static float CircleDistance(Vec2 p, Vec2 c, float r);
    static float RoundedRectDistance(Vec2 p, float x, float y, float w, float h, float r);
    static float SegmentDistance(Vec2 p, Vec2 a, Vec2 b);
    static float PolygonDistance(Vec2 p, const std::vector<Vec2>& pts);

private:
    void Blend(int x, int y, Color c, float coverage);
    Canvas& canvas_;
    PixelRect region_;
    BlendMode blend_ = BlendMode::Over;
};

} // namespace nf
