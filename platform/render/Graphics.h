// Everything drawing needs, made in one call: the sprite atlas, and either a
// window with its backend (our CPU renderer or SDL's, as the window was
// opened) or, headless, the null backend.
//
// Headless, no window is opened, no pixel is painted and no font is loaded;
// sprite names, sizes and pivots are the same as with a window, so the game's
// logic cannot tell the difference.
//
//   GraphicsConfig cfg;                       // cfg.headless from --headless
//   auto gfx = Graphics::Create(cfg, &error); // null + error when no display
//   each frame: gfx->list().Clear(); ...submit...; gfx->Draw(camera);
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {

struct GraphicsConfig {
    bool headless = false;
    WindowConfig window;
    std::string fontPath;                          // the bundled font, required with a window
    std::vector<int> fontSizes = GlyphAtlas::DefaultSizes();
};

// The backend that draws `window`: SoftRenderBackend when the window uses the
// CPU renderer, SdlRenderBackend on its SDL renderer otherwise. Null with a
// message on failure.
std::unique_ptr<RenderBackend> CreateWindowBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs,
                                                   std::string* error);

class Graphics {
public:
    // Makes the sprites that `extraSprites` adds (it is called on the atlas
    // before it is built). Null with a message on failure: no
    // display, unknown renderer, missing font.
    static std::unique_ptr<Graphics> Create(const GraphicsConfig& config, std::string* error,
                                            void (*extraSprites)(SpriteAtlas&) = nullptr);

    const SpriteAtlas& sprites() const { return sprites_; }
    SpriteId Sprite(std::string_view name) const { return sprites_.Find(name); }
    Window* window() const { return window_.get(); } // null when headless
    RenderBackend& backend() const { return *backend_; }
    RenderList& list() { return list_; }
    bool headless() const { return !window_; }

    // The play field's size in pixels: what the game calls the screen size.
    int ScreenWidth() const { return fieldWidth_; }
    int ScreenHeight() const { return fieldHeight_; }

    // Draws the list and shows the frame; a screenshot path writes the frame
    // first (false with a message when it cannot).
    bool Draw(const Camera& camera, const std::string& screenshotPath = {}, std::string* error = nullptr);

private:
    Graphics() = default;
    SpriteAtlas sprites_;
    GlyphAtlas glyphs_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_;
    RenderList list_;
    int fieldWidth_ = 540, fieldHeight_ = 960;
};

} // namespace nf
