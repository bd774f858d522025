// The drawing backend over SDL's renderer.
//
// Per frame: clear the window black (the bars), fill the field with the
// camera's background colour, then walk the sorted render list turning each
// item into textured triangles in one vertex buffer. Consecutive items on the
// same texture (sprite atlas or glyph atlas) go out in one SDL_RenderGeometry
// call; a change of texture flushes. Overlays are plain rectangles on top.
//
// Both atlases are uploaded once when the backend is made (the glyphs twice:
// filtered for scaled text, unfiltered for text at a face's own size, which is
// drawn texel for pixel); nothing is uploaded or rendered by the font library
// per frame.
#pragma once

#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>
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

    SDL_Texture* spriteTexture() const { return spriteTexture_; }
    SDL_Texture* glyphTexture() const { return glyphTexture_; }
    // The same glyphs sampled nearest, for text drawn at a face's own size.
    SDL_Texture* glyphExactTexture() const { return glyphExactTexture_; }

private:
    SdlRenderBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs)
        : window_(window), sprites_(sprites), glyphs_(glyphs) {}

    struct Frame; // per-frame transform from world and interface space to output pixels
    void EmitSprite(const Frame& f, const SpriteDraw& d);
    void EmitText(const Frame& f, const RenderList::TextItem& item, std::string_view text);
    void Use(SDL_Texture* texture);
    void Flush();

    Window& window_;
    const SpriteAtlas& sprites_;
    const GlyphAtlas& glyphs_;
    SDL_Texture* spriteTexture_ = nullptr;
    SDL_Texture* glyphTexture_ = nullptr;
    SDL_Texture* glyphExactTexture_ = nullptr;
    SDL_Texture* current_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    RenderStats stats_;
};

} // namespace nf
