// A frame's render list as textured triangles over one texture.
//
// The texture holds the sprite atlas at the top-left and the glyph atlas below
// it, a padding row apart so filtering at a sprite's bottom edge never reads a
// glyph (TextureLayout). Build walks the sorted list and emits, in drawing
// order, one quad per sprite (its painted box, or the filled part of a gauge;
// a fan for a radial fill) and one quad per glyph (the shadow pass first).
// Positions are output pixels with the origin at the field's top-left, y down;
// texture coordinates are normalised. Both backends that draw pixels (SDL's
// renderer and the CPU rasteriser) take this one stream, so they draw the
// same thing.
//
// Nothing off the field is emitted: sprites by their rotated extent, labels by
// a bound on their laid-out box. A label's glyph quads are laid out once per
// text, face and alignment and kept while the label keeps drawing them, so an
// unchanged label only moves its quads to its anchor. Text at a face's own
// size is placed on whole pixels, texel for pixel, where filtered sampling
// reads back exactly the texel.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nf {

// Where the two atlases sit in the one texture.
struct TextureLayout {
    int width = 0, height = 0;
    int glyphTop = 0; // first row of the glyph atlas
    static TextureLayout For(const SpriteAtlas& sprites, const GlyphAtlas& glyphs);
    // False with a message when the atlases cannot make the texture (no sprite pixels, no glyphs).
    static bool CanMake(const SpriteAtlas& sprites, const GlyphAtlas& glyphs, std::string* error);
};

// Colour as 8-bit channels, rounded.
SDL_Color ToSdlColor(Color c);

class FrameGeometry {
public:
    FrameGeometry(const SpriteAtlas& sprites, const GlyphAtlas& glyphs, TextureLayout layout);

    // Emits the list's sprites and texts for a field of `fieldW` x `fieldH`
    // output pixels, `interfaceScale` output pixels per reference pixel.
    // Sets the sprite, text, glyph and culling counts of `stats`; `frame`
    // (stats.frames) ages the kept layouts.
    void Build(const RenderList& list, const Camera& camera, int fieldW, int fieldH, float interfaceScale,
               RenderStats& stats);

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Texts whose glyph quads were laid out afresh (not reused) since it was made.
    std::int64_t textLayouts() const { return textLayouts_; }

private:
    struct Frame; // per-frame transform from world and interface space to output pixels
    // A glyph's box relative to the label's anchor (output pixels before
    // rotation, y up) and its texture coordinates.
    struct GlyphQuad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    struct Layout {
        std::vector<GlyphQuad> quads;
        std::int64_t lastUsed = 0; // frame
    };
    void EmitSprite(const Frame& f, const SpriteDraw& d, RenderStats& stats);
    void EmitText(const Frame& f, const RenderList::TextItem& item, std::string_view text, RenderStats& stats);
    const Layout& LayoutFor(const GlyphFace& face, const TextDraw& d, std::string_view text, bool exact, float s,
                            std::int64_t frame);

    const SpriteAtlas& sprites_;
    const GlyphAtlas& glyphs_;
    int glyphTop_ = 0;
    float texelW_ = 1, texelH_ = 1; // one over the texture's size
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<std::string, Layout> layouts_;
    std::string key_; // reused to look layouts up without allocating
    std::int64_t textLayouts_ = 0;
};

} // namespace nf
