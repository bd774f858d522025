/*
 * Copies two atlases into one raster texture, turns each frame's render list into raster work, and
 * carries the finished pixels to the window surface or to RGBA bytes. Render queues the work and
 * starts it without waiting for it to end, so Present and Read wait for the raster before they
 * touch its pixels. Render also stores the field rectangle it drew with, and ReadField and
 * SaveScreenshot cut that rectangle out later, so they depend on an earlier Render.
 */
#include "platform/render/SoftRenderBackend.h"

#include "platform/render/Png.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace nf {

std::unique_ptr<SoftRenderBackend> SoftRenderBackend::Create(Window& window, const SpriteAtlas& sprites,
                                                             const GlyphAtlas& glyphs, std::string* error,
                                                             int threads) {
    if (!TextureLayout::CanMake(sprites, glyphs, error)) return nullptr;
    const TextureLayout layout = TextureLayout::For(sprites, glyphs);
    std::unique_ptr<SoftRenderBackend> b(new SoftRenderBackend(window, sprites, glyphs, layout, threads));
    SoftRaster& r = b->raster_;
    r.SetTextureSize(layout.width, layout.height);
    r.UpdateTexture(0, 0, sprites.width(), sprites.height(), sprites.Pixels().data(), sprites.width() * 4);
    // The glyphs go into the same texture, starting at row glyphTop, which lets one Geometry call
    // draw sprites and text together.
    r.UpdateTexture(0, layout.glyphTop, glyphs.width(), glyphs.height(), glyphs.Pixels().data(), glyphs.width() * 4);
    // Both copies fill one texture, so they count as one upload.
    b->stats_.textureUploads = 1;
    b->stats_.glyphRenders = glyphs.glyphRenders();
    return b;
}

void SoftRenderBackend::Render(const RenderList& list, const Camera& camera) {
    int ow = 0, oh = 0;
    window_.OutputSize(ow, oh);
    raster_.Begin(ow, oh); // waits for the last frame, whose buffers are about to be reused
    field_ = window_.Field();
    stats_.drawCalls = 0;
    stats_.overlays = static_cast<int>(list.overlays().size());
    ++stats_.frames;

    const SDL_Color bg = ToSdlColor(camera.backgroundColor);
    const SoftRaster::Rect field{field_.x, field_.y, field_.w, field_.h};
    // An 800x600 field in a 1000x600 output sits at x = 100 and has bars. The size tests matter
    // for odd remainders: in an 801 wide output x rounds down to 0, and only w < ow reveals the
    // one-pixel bar on the right.
    const bool bars = field_.x > 0 || field_.y > 0 || field_.w < ow || field_.h < oh;
    raster_.Clear(bars ? SDL_Color{0, 0, 0, 255} : bg);
    if (bars) raster_.FillRect(field, bg, false);

    geometry_.Build(list, camera, field_.w, field_.h, field_.scale, stats_);
    const std::vector<SDL_Vertex>& vertices = geometry_.vertices();
    const std::vector<int>& indices = geometry_.indices();
    // A list that yields no vertices adds no draw call; the clear and the overlays still happen.
    if (!vertices.empty()) {
        raster_.Geometry(field, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
        ++stats_.drawCalls;
    }
    // Overlays are queued after the geometry and in list order, because blending gives a different
    // colour when the order changes.
    for (const OverlayDraw& o : list.overlays()) raster_.FillRect(field, ToSdlColor(o.color), true);
    raster_.Start();
}

void SoftRenderBackend::Present() {
    raster_.Wait();
    SDL_Window* w = window_.sdlWindow();
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return; // the window is gone or minimised away; the next frame tries again
    // The surface follows the window's size; a frame drawn before a resize
    // shows in the part they share, and the next one fits.
    const int cw = std::min(s->w, raster_.width()), ch = std::min(s->h, raster_.height());
    if (cw > 0 && ch > 0) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        const Uint32 format = s->format->format;
        const std::uint32_t* from = raster_.pixels();
        const int pitch = raster_.width() * 4;
        // Both formats are 32-bit words with red, green and blue where the raster keeps them, so
        // rows can be copied unchanged. The copy goes row by row because the surface's pitch and
        // the raster's width may differ.
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = 0; y < ch; ++y)
                std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                            from + static_cast<std::size_t>(y) * raster_.width(), static_cast<std::size_t>(cw) * 4);
        } else {
            SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, from, pitch, format, s->pixels, s->pitch);
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    SDL_UpdateWindowSurface(w);
}

// Trims the rectangle at the right and bottom edges of the frame, but refuses a negative origin
// instead of shifting it. On failure the size is set to 0 x 0 and rgba is left as it was.
bool SoftRenderBackend::Read(SoftRaster::Rect rect, std::vector<std::uint8_t>& rgba, int& width, int& height,
                             std::string* error) {
    raster_.Wait();
    rect.w = std::min(rect.w, raster_.width() - rect.x);
    rect.h = std::min(rect.h, raster_.height() - rect.y);
    if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0) {
        width = height = 0;
        if (error) *error = "cannot read the frame: nothing was drawn";
        return false;
    }
    width = rect.w;
    height = rect.h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* to = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = raster_.pixels() + static_cast<std::size_t>(rect.y + y) * raster_.width() + rect.x;
        for (int x = 0; x < width; ++x, to += 4) {
            const std::uint32_t p = from[x];
            // Shifts take the channels out of the word, so byte order in memory plays no part:
            // 0xFF336699 becomes 0x33, 0x66, 0x99, 255.
            to[0] = static_cast<std::uint8_t>(p >> 16);
            to[1] = static_cast<std::uint8_t>(p >> 8);
            to[2] = static_cast<std::uint8_t>(p);
            to[3] = 255;
        }
    }
    return true;
}

// Uses the field of the last rendered frame, not the window's present one, so the cut still
// matches the pixels after a resize.
bool SoftRenderBackend::ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    return Read({field_.x, field_.y, field_.w, field_.h}, rgba, width, height, error);
}

bool SoftRenderBackend::ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    return Read({0, 0, raster_.width(), raster_.height()}, rgba, width, height, error);
}

// The picture holds the field alone, without the bars that ReadOutput would include.
bool SoftRenderBackend::SaveScreenshot(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadField(rgba, w, h, error)) return false;
    return WritePng(path, w, h, rgba.data(), error);
}

} // namespace nf
