// The drawing backend for machines without a GPU: the frame's geometry
// (FrameGeometry, the same stream SdlRenderBackend sends to SDL) is drawn by
// our own rasteriser (SoftRaster) into a CPU frame of the window's output
// size, then copied to the window's surface. The window is opened without
// OpenGL, which alone saves some 80 MiB and a tenth of a second at launch.
//
// Per frame: the whole output is cleared (black bars, or the background where
// the field fills it), the field filled with the camera's background colour
// beside bars, the sprites and glyphs drawn clipped to the field, then the
// overlays blended over it. Render hands the frame to the rasteriser's
// workers and returns, so they fill it while the caller runs the next update;
// Present draws what they have left, waits for them and shows it.
#pragma once

#include "platform/render/FrameGeometry.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SoftRaster.h"
#include "platform/render/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {

class SoftRenderBackend final : public RenderBackend {
public:
    // `sprites` must be built with pixels; the atlases are copied into the
    // rasteriser's texture. `threads` < 1 picks SoftRaster::DefaultThreads().
    static std::unique_ptr<SoftRenderBackend> Create(Window& window, const SpriteAtlas& sprites,
                                                     const GlyphAtlas& glyphs, std::string* error, int threads = 0);

    void Render(const RenderList& list, const Camera& camera) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    bool ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override;
    bool ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override;
    const RenderStats& stats() const override { return stats_; }
    std::int64_t textLayouts() const override { return geometry_.textLayouts(); }
    int threads() const { return raster_.threads(); }

private:
    SoftRenderBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs, TextureLayout layout,
                      int threads)
        : window_(window), geometry_(sprites, glyphs, layout), raster_(threads) {}
    bool Read(SoftRaster::Rect rect, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error);

    Window& window_;
    FrameGeometry geometry_;
    SoftRaster raster_;
    FieldRect field_; // where the field sits in the frame last drawn
    RenderStats stats_;
};

} // namespace nf
