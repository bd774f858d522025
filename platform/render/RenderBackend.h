// A backend turns a frame's render list into pixels (or, headless, into counts).
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/RenderList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

struct RenderStats {
    // Last frame.
    int sprites = 0;
    int texts = 0;
    int glyphs = 0;    // glyph quads drawn (outlines and shadows included)
    int overlays = 0;
    int culled = 0;    // sprites off the field, skipped
    int culledTexts = 0; // labels off the field, skipped
    int drawCalls = 0; // geometry submissions
    // Since the backend was made.
    std::int64_t frames = 0;
    std::int64_t textureUploads = 0;
    std::int64_t glyphRenders = 0; // glyph bitmaps rendered by the font library
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame into the back buffer (does not show it yet).
    virtual void Render(const RenderList& list, const Camera& camera) = 0;
    // Shows the frame drawn by Render.
    virtual void Present() = 0;
    // Writes the frame last drawn (before Present) as a PNG of the play field.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
    // The frame last drawn (before Present) as RGBA rows top to bottom: the
    // play field, or the whole output with its bars. False with a message
    // when nothing is drawn.
    virtual bool ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) = 0;
    virtual bool ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) = 0;
    virtual const RenderStats& stats() const = 0;
    // Texts whose glyph quads were laid out afresh (not reused) since the backend was made.
    virtual std::int64_t textLayouts() const { return 0; }
};

} // namespace nf
