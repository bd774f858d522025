// The one texture atlas all sprites are drawn from.
//
// Sprites are registered with a name, a size in pixels, a pivot and a paint
// function; Build() packs them (shelf packing, tallest first, 2 px apart) and,
// when pixels are wanted, runs every paint function into its cell. The headless
// game builds without pixels: names, sizes and pivots are all the logic needs.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/Painter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nf {

struct SpriteId {
    std::int32_t value = -1;
    constexpr bool valid() const { return value >= 0; }
    constexpr bool operator==(const SpriteId&) const = default;
};
inline constexpr SpriteId kNoSprite{};

struct SpriteInfo {
    std::string name;
    PixelRect rect;            // cell in the atlas, in atlas pixels (top-left origin)
    Vec2 pivot{0.5f, 0.5f};    // normalised, from the bottom-left of the sprite, y up
    float pixelsPerUnit = 100; // world size = pixels / pixelsPerUnit
    // The painted part of the cell (sprite pixels from its top-left). Drawing
    // only this part saves filling transparent pixels, which is most of the
    // cost on a software rasteriser. The whole cell when built without pixels.
    PixelRect trim;
    // A convex outline around the painted pixels, at most eight corners in
    // fractions of the cell (x right, y up from its bottom-left); none when
    // built without pixels. Round and diamond sprites leave a third to a half
    // of their trimmed box transparent: drawing this outline skips it.
    std::array<Vec2, 8> outline{};
    int outlineCorners = 0;
    Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
};

// Paints a sprite into a painter whose region is exactly the sprite's cell.
using SpritePaintFn = std::function<void(Painter&)>;

class SpriteAtlas {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;
    static constexpr int kPadding = 2;

    // Registers a sprite; call before Build(). Registering a name twice replaces it.
    void Add(std::string name, int width, int height, SpritePaintFn paint, Vec2 pivot = {0.5f, 0.5f},
             float pixelsPerUnit = kDefaultPixelsPerUnit);

    // Packs the sprites and, with paintPixels, paints them. Returns false when
    // they do not fit in maxSize x maxSize.
    bool Build(bool paintPixels, int maxSize = 2048);

    SpriteId Find(std::string_view name) const;
    const SpriteInfo& Info(SpriteId id) const { return sprites_[static_cast<std::size_t>(id.value)]; }
    std::size_t Count() const { return sprites_.size(); }

    int width() const { return width_; }
    int height() const { return height_; }
    bool HasPixels() const { return !pixels_.empty(); }
    // Straight-alpha RGBA bytes, width() * height() * 4, rows top to bottom.
    const PixelBytes& Pixels() const { return pixels_; }
    // Straight colour of an atlas pixel of a sprite (x, y from its top-left).
    Color SpritePixel(SpriteId id, int x, int y) const;

private:
    PixelRect PaintedBounds(const PixelRect& cell) const;
    void FindOutline(SpriteInfo& info) const;
    struct Entry {
        SpriteInfo info;
        SpritePaintFn paint;
    };
    std::vector<Entry> pending_;
    std::vector<SpriteInfo> sprites_;
    std::unordered_map<std::string, SpriteId> byName_;
    PixelBytes pixels_;
    int width_ = 0, height_ = 0;
};

} // namespace nf
