// The drawing backend over SDL's renderer.
//
// Per frame: clear the window black (the bars), fill the field with the
// camera's background colour, then walk the sorted render list turning each
// item into textured triangles in one vertex buffer, sent with one
// SDL_RenderGeometry call. Overlays are plain rectangles on top.
//
// Sprites and glyphs share one texture: the sprite atlas with the glyph atlas
// below it, uploaded once when the backend is made. Switching textures between
// sprites and their labels split a busy frame into dozens of calls, and each
// call costs a software rasteriser a pass of set-up. Text at a face's own size
// is drawn texel for pixel on whole pixels, where filtered sampling reads back
// exactly the texel, so it needs no unfiltered copy.
//
// Nothing off the field is drawn: sprites by their rotated extent, labels by a
// bound on their laid-out box. A label's glyph quads are laid out once per
// text, face and alignment and kept while the label keeps drawing them, so an
// unchanged label only moves its quads to its anchor.
//
// Render ends by handing the frame to the driver, so a software rasteriser
// (llvmpipe) fills it on its own threads while the caller runs the next
// update; Present then waits for what is left and shows it.
#pragma once

#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace nf {

class SdlRenderBackend final : public RenderBackend {
public:
    // `sprites` must be built with pixels. The atlases must outlive the backend.
    static std::unique_ptr<SdlRenderBackend> Create(Window& window, const SpriteAtlas& sprites,
                                                    const GlyphAtlas& glyphs, std::string* error);
    ~SdlRenderBackend() override;

    void Render(const RenderList& list, const Camera& camera) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    const RenderStats& stats() const override { return stats_; }

    // The field's pixels of the frame last drawn, RGBA rows top to bottom.
    bool ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error);

    // The one texture: the sprite atlas at the top-left, the glyph atlas
    // below it from row glyphTop().
    SDL_Texture* texture() const { return texture_; }
    int glyphTop() const { return glyphTop_; }
    // Texts whose glyph quads were laid out afresh (not reused) since the backend was made.
    std::int64_t textLayouts() const { return textLayouts_; }

private:
    SdlRenderBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs)
        : window_(window), sprites_(sprites), glyphs_(glyphs) {}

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
    void EmitSprite(const Frame& f, const SpriteDraw& d);
    void EmitText(const Frame& f, const RenderList::TextItem& item, std::string_view text);
    const Layout& LayoutFor(const GlyphFace& face, const TextDraw& d, std::string_view text, bool exact, float s);
    void Flush();

    Window& window_;
    const SpriteAtlas& sprites_;
    const GlyphAtlas& glyphs_;
    SDL_Texture* texture_ = nullptr;
    int glyphTop_ = 0;
    float texelW_ = 1, texelH_ = 1; // one over the texture's size
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<std::string, Layout> layouts_;
    std::string key_; // reused to look layouts up without allocating
    std::int64_t textLayouts_ = 0;
    void (*glFlush_)() = nullptr; // set with an OpenGL renderer
    RenderStats stats_;
};

} // namespace nf
