/*
 * Draws a frame through SDL's renderer from one texture that holds both the sprite and the glyph
 * atlas, so that sprites and texts can go out in a single geometry call. Create checks the limits
 * and uploads that texture once. Render then clears the output, draws the list and its overlays
 * inside the field's viewport and hands the work to the driver, and Present shows it. The read
 * functions copy pixels back from the renderer, so they belong between Render and Present. The
 * window owns the renderer; this class owns the texture.
 */
#include "platform/render/SdlRenderBackend.h"

#include "platform/render/Png.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {

// The atlases go up part by part, straight from their own pixels: a copy of
// the whole texture in memory would only raise the launch's peak.
SDL_Texture* Upload(SDL_Renderer* r, int w, int h, const SpriteAtlas& sprites, const GlyphAtlas& glyphs, int glyphTop,
                    std::string* error) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    auto part = [&](int x, int y, int pw, int ph, const std::uint8_t* from, int pitch) {
        // An empty rectangle counts as success, so an atlas as wide as the texture, with nothing
        // left to blank beside it, does not fail the upload.
        if (pw <= 0 || ph <= 0) return true;
        const SDL_Rect rect{x, y, pw, ph};
        return SDL_UpdateTexture(t, &rect, from, pitch) == 0;
    };
    // What no atlas covers is cleared, so filtering at an edge reads transparency.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * 64 * 4, 0);
    // Clears in strips of at most 64 rows, so one small zero buffer serves any height: 150 rows go
    // as 64, 64 and 22. The buffer is as wide as the texture, hence the pitch of w * 4 even for a
    // narrower strip.
    auto blank = [&](int x, int y, int bw, int bh) {
        for (int row = y; row < y + bh; row += 64)
            if (!part(x, row, bw, std::min(64, y + bh - row), clear.data(), w * 4)) return false;
        return true;
    };
    // Sprites sit at the top left and glyphs start at glyphTop. The blanks cover the area right of
    // the sprites, the gap between them and the glyphs, and the area right of the glyphs. Testing
    // t first keeps the later calls from running without a texture.
    const bool ok = t && part(0, 0, sprites.width(), sprites.height(), sprites.Pixels().data(), sprites.width() * 4) &&
                    part(0, glyphTop, glyphs.width(), glyphs.height(), glyphs.Pixels().data(), glyphs.width() * 4) &&
                    blank(sprites.width(), 0, w - sprites.width(), glyphTop) &&
                    blank(0, sprites.height(), sprites.width(), glyphTop - sprites.height()) &&
                    blank(glyphs.width(), glyphTop, w - glyphs.width(), h - glyphTop);
    if (!ok) {
        if (error) *error = std::string("cannot make a texture: ") + SDL_GetError();
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Linear filtering mixes neighbouring texels, which is why the uncovered areas have to be
    // cleared above.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

} // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(Window& window, const SpriteAtlas& sprites,
                                                           const GlyphAtlas& glyphs, std::string* error) {
    // The checks run before anything is created, so these early returns have nothing to release.
    if (!TextureLayout::CanMake(sprites, glyphs, error)) return nullptr;
    SDL_Renderer* r = window.sdlRenderer();
    if (!r) {
        if (error) *error = "the window has no SDL renderer (it is drawn by the CPU renderer)";
        return nullptr;
    }
    const TextureLayout layout = TextureLayout::For(sprites, glyphs);
    const int w = layout.width, h = layout.height, top = layout.glyphTop;
    // Zeroed first: if the query fails, the size check is skipped and the driver name below reads
    // as empty. A maximum width of 0 means the renderer states no limit.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0 &&
        (w > info.max_texture_width || h > info.max_texture_height)) {
        if (error)
            *error = "the sprite and glyph atlases (" + std::to_string(w) + " x " + std::to_string(h) +
                     ") do not fit in one texture of this renderer (at most " + std::to_string(info.max_texture_width) +
                     " x " + std::to_string(info.max_texture_height) + ")";
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend(window, sprites, glyphs, layout));
    b->texture_ = Upload(r, w, h, sprites, glyphs, top, error);
    if (!b->texture_) return nullptr;
    const std::string driver = info.name ? info.name : "";
    // The flush function is looked up just for the OpenGL drivers. Elsewhere the pointer is not
    // set here, and Render tests it before calling.
    if (driver == "opengl" || driver == "opengles2")
        b->glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    b->stats_.textureUploads = 1;
    b->stats_.glyphRenders = glyphs.glyphRenders();
    return b;
}

// SDL frees a renderer's textures along with the renderer, so this object has to be destroyed
// while the window's renderer still exists.
SdlRenderBackend::~SdlRenderBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void SdlRenderBackend::Render(const RenderList& list, const Camera& camera) {
    SDL_Renderer* r = window_.sdlRenderer();
    const FieldRect field = window_.Field();
    // The per-frame counts start again here, while frames keeps adding up. Build is handed the
    // same struct further down.
    stats_.drawCalls = 0;
    stats_.overlays = static_cast<int>(list.overlays().size());
    ++stats_.frames;

    int ow = 0, oh = 0;
    window_.OutputSize(ow, oh);
    const SDL_Color bg = ToSdlColor(camera.backgroundColor);
    // True when the field leaves part of the output uncovered, such as a field 540 wide in an
    // output 1000 wide. The clear is then black for the bars and the background is filled in
    // separately; otherwise the clear itself paints the background.
    const bool bars = field.x > 0 || field.y > 0 || field.w < ow || field.h < oh;
    SDL_RenderSetViewport(r, nullptr);
    if (bars) SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    else SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    SDL_Rect viewport{field.x, field.y, field.w, field.h};
    // From here on coordinates count from the field's corner and drawing is clipped to it, so
    // sprites and overlays cannot spill onto the bars.
    SDL_RenderSetViewport(r, &viewport);
    if (bars) {
        // Filling a rectangle costs a pass over the field; only needed beside bars.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(r, nullptr);
    }

    // Vertices are built for the field's size in output pixels, matching the viewport just set.
    geometry_.Build(list, camera, field.w, field.h, field.scale, stats_);
    const std::vector<SDL_Vertex>& vertices = geometry_.vertices();
    const std::vector<int>& indices = geometry_.indices();
    // A frame with nothing visible makes no geometry call, and drawCalls stays 0.
    if (!vertices.empty()) {
        SDL_RenderGeometry(r, texture_, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        ++stats_.drawCalls;
    }

    // Overlays come after the geometry and need blending, which the background fill may have
    // turned off.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const OverlayDraw& o : list.overlays()) {
        SDL_Color c = ToSdlColor(o.color);
        if (c.a == 0) continue; // a fade at rest would cost a blended pass over the field
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, nullptr);
    }
    // Hand the frame to the driver now: a software rasteriser fills it on its
    // own threads while the caller goes on (the next update) until Present.
    SDL_RenderFlush(r);
    // SDL's flush passes its queued commands to OpenGL; glFlush then makes the driver start on
    // them without waiting for the result.
    if (glFlush_) glFlush_();
}

void SdlRenderBackend::Present() { SDL_RenderPresent(window_.sdlRenderer()); }

bool SdlRenderBackend::Read(const SDL_Rect* rect, int width, int height, std::vector<std::uint8_t>& rgba,
                            std::string* error) {
    SDL_Renderer* r = window_.sdlRenderer();
    // Render leaves the viewport on the field. It is reset to the whole output so that ReadOutput
    // gets the bars as well; the next Render sets it again.
    SDL_RenderSetViewport(r, nullptr);
    // Sized before the read, so after a failure the buffer still has its full length and the
    // return value is what tells whether it holds a frame.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(r, rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlRenderBackend::ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    const FieldRect field = window_.Field();
    // The same rectangle Render used as its viewport, which leaves the bars out of the image.
    SDL_Rect rect{field.x, field.y, field.w, field.h};
    width = field.w;
    height = field.h;
    return Read(&rect, width, height, rgba, error);
}

bool SdlRenderBackend::ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    window_.OutputSize(width, height);
    // A null rectangle asks for everything, bars included.
    return Read(nullptr, width, height, rgba, error);
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadField(rgba, w, h, error)) return false;
    // The frame is opaque; alpha read back from some drivers is not.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return WritePng(path, w, h, rgba.data(), error);
}

} // namespace nf
