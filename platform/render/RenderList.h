// What is to be drawn this frame.
//
// The engine clears the list, submits sprites, texts and overlays in any
// order, and hands it to a backend. Drawing order: all world items, then all
// interface items, each sorted by (layer, order) and, for equal keys, in the
// order they were submitted; overlays (the fade) come last, over everything.
//
// World items are placed in world units through the camera. Interface items
// are placed in reference pixels (the play field's logical size, 540 x 960 by
// default) with the origin at the bottom-left and y up, the same convention as
// screen points, scaled with the field to the window.
//
// The list reuses its storage from frame to frame; text is copied into one
// character buffer, so submitting a label allocates nothing once warmed up.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/SpriteAtlas.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

enum class Space : std::uint8_t { World, Interface };

// How much of an image is shown (interface gauges, loading bars).
enum class FillMethod : std::uint8_t {
    None,
    Horizontal, // from the left edge
    Vertical,   // from the bottom edge
    Radial360,  // from the top, clockwise
};

struct SpriteDraw {
    SpriteId sprite;
    Vec2 position;                // world units, or reference pixels in interface space
    float rotation = 0;           // degrees about z, counter-clockwise
    Vec2 scale{1, 1};
    // Size before scale; zero means the sprite's own size (pixels / pixels per
    // unit in the world, its pixel size in the interface).
    Vec2 size{0, 0};
    Color color = Color::white();
    std::int16_t layer = 0;
    std::int16_t order = 0;
    Space space = Space::World;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextDraw {
    Vec2 position;            // anchor point, placed per the alignment
    float size = 0.5f;        // font size (line em) in world units or reference pixels
    float scale = 1;          // multiplies the size (a label's scale, a pulse)
    float rotation = 0;       // degrees about z
    Color color = Color::white();
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool outline = false;     // black rim for numbers on busy backgrounds
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.6f};
    std::int16_t layer = 0;
    std::int16_t order = 0;
    Space space = Space::World;
};

struct OverlayDraw {
    Color color = Color::black();
};

class RenderList {
public:
    struct TextItem {
        TextDraw draw;
        std::uint32_t textStart = 0;
        std::uint32_t textLength = 0;
    };
    enum class Kind : std::uint8_t { Sprite, Text };
    struct Ref {
        std::uint64_t key; // space, layer, order, then submission order
        std::uint32_t index;
        Kind kind;
    };

    void Clear();
    void Add(const SpriteDraw& sprite);
    void Add(const TextDraw& text, std::string_view utf8);
    void AddOverlay(Color color) { overlays_.push_back({color}); }

    const std::vector<SpriteDraw>& sprites() const { return sprites_; }
    const std::vector<TextItem>& texts() const { return texts_; }
    const std::vector<OverlayDraw>& overlays() const { return overlays_; }
    std::string_view Text(const TextItem& item) const { return {chars_.data() + item.textStart, item.textLength}; }
    std::size_t CharacterCount() const { return chars_.size(); }

    // Sprites and texts in drawing order (sorted on demand, kept until the next change).
    const std::vector<Ref>& Sorted() const;

private:
    std::uint64_t NextKey(Space space, std::int16_t layer, std::int16_t order);
    std::vector<SpriteDraw> sprites_;
    std::vector<TextItem> texts_;
    std::vector<OverlayDraw> overlays_;
    std::string chars_;
    mutable std::vector<Ref> refs_;
    mutable bool sorted_ = true;
    std::uint32_t sequence_ = 0;
};

} // namespace nf
