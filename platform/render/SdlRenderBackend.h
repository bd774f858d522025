// The drawing backend over SDL's renderer.
//
// Per frame: clear the window black (the bars), fill the field with the
// camera's background colour, then send the frame's geometry (FrameGeometry:
// every sprite and glyph as textured triangles over one texture) with one
// SDL_RenderGeometry call. Overlays are plain rectangles on top.
//
// Sprites and glyphs share one texture, uploaded once when the backend is
// made. Switching textures between sprites and their labels split a busy frame
// into dozens of calls, and each call costs a software rasteriser a pass of
// set-up.
//
// Render ends by handing the frame to the driver, so a software rasteriser
// (llvmpipe) fills it on its own threads while the caller runs the next
// update; Present then waits for what is left and shows it.
#pragma once

#include "platform/render/FrameGeometry.h"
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

    bool ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override;
    bool ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override;

    // The one texture: the sprite atlas at the top-left, the glyph atlas
    // below it from row glyphTop().
    SDL_Texture* texture() const { return texture_; }
    int glyphTop() const { return layout_.glyphTop; }
    std::int64_t textLayouts() const override { return geometry_.textLayouts(); }

private:
    SdlRenderBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs, TextureLayout layout)
        : window_(window), layout_(layout), geometry_(sprites, glyphs, layout) {}
    bool Read(const SDL_Rect* rect, int width, int height, std::vector<std::uint8_t>& rgba, std::string* error);

    Window& window_;
    TextureLayout layout_;
    FrameGeometry geometry_;
    SDL_Texture* texture_ = nullptr;
    void (*glFlush_)() = nullptr; // set with an OpenGL renderer
    RenderStats stats_;
};

} // namespace nf
