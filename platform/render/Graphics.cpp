/*
 * Builds the drawing stack and runs one frame through it. Create collects sprites before building
 * their atlas, then branches: headless gets only a counting backend, while a window is opened
 * first and then supplies the renderer choice. A failed step returns null, and the partly built
 * object is destroyed with it. Draw then renders the list, optionally captures it, and presents.
 */
#include "platform/render/Graphics.h"

#include "platform/render/NullRenderBackend.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SoftRenderBackend.h"

namespace nf {

std::unique_ptr<RenderBackend> CreateWindowBackend(Window& window, const SpriteAtlas& sprites, const GlyphAtlas& glyphs,
                                                   std::string* error) {
    if (window.usesCpuRenderer()) return SoftRenderBackend::Create(window, sprites, glyphs, error);
    return SdlRenderBackend::Create(window, sprites, glyphs, error);
}

std::unique_ptr<Graphics> Graphics::Create(const GraphicsConfig& config, std::string* error,
                                           void (*extraSprites)(SpriteAtlas&)) {
    std::unique_ptr<Graphics> g(new Graphics());
    g->fieldWidth_ = config.window.fieldWidth;
    g->fieldHeight_ = config.window.fieldHeight;
    // Runs before either Build, so added sprites exist both headless and with a window.
    if (extraSprites) extraSprites(g->sprites_);

    if (config.headless) {
        if (!g->sprites_.Build(false)) {
            if (error) *error = "the sprites do not fit in one atlas";
            return nullptr;
        }
        g->backend_ = std::make_unique<NullRenderBackend>();
        return g;
    }

    // Open the window first: without a display there is no point painting.
    WindowOpenResult opened = Window::Open(config.window);
    if (!opened.window) {
        if (error) *error = opened.error;
        return nullptr;
    }
    g->window_ = std::move(opened.window);
    if (!g->sprites_.Build(true)) {
        if (error) *error = "the sprites do not fit in one atlas";
        return nullptr;
    }
    if (!g->glyphs_.Build(config.fontPath, config.fontSizes, error)) return nullptr;
    std::unique_ptr<RenderBackend> backend = CreateWindowBackend(*g->window_, g->sprites_, g->glyphs_, error);
    if (!backend) return nullptr;
    // Declared after the window and atlases in Graphics, so the backend is destroyed before them.
    g->backend_ = std::move(backend);
    return g;
}

bool Graphics::Draw(const Camera& camera, const std::string& screenshotPath, std::string* error) {
    backend_->Render(list_, camera);
    bool ok = true;
    // Captured before Present, since a back buffer's contents cannot be relied on afterwards. A
    // failed capture still shows the frame.
    if (!screenshotPath.empty()) ok = backend_->SaveScreenshot(screenshotPath, error);
    backend_->Present();
    return ok;
}

} // namespace nf
