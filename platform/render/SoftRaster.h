// A CPU rasteriser for the triangle stream SDL_RenderGeometry takes: textured,
// colour-modulated triangles from one texture, blended with straight alpha
// (SDL_BLENDMODE_BLEND), plus clears and rectangle fills.
//
// Needs: a frame of ~1,400 quads (sprites above, glyphs below in one texture)
// at 60 fps on two cores of a machine without a GPU, looking as a GL driver
// draws it: bilinear sampling where a quad is scaled or turned, texel for
// pixel where it is not.
//
// Algorithm: the calls of a frame are recorded on the caller's thread as
// primitives (Geometry turns the triangle stream into them at once, so the
// caller may reuse its buffers). Two triangles that make an upright quad with
// an axis-aligned texture mapping (most of a frame) become one rectangle
// drawn row by row with the texture position stepped in 16.16 fixed point; a
// quad whose texels fall on pixel centres one for one (a glyph at its face's
// size, placed on whole pixels) is copied texel by texel without filtering.
// A turned quad (two triangles over a parallelogram) is one shape with four
// edges; it and every other triangle (radial gauge fans) are drawn row by
// row between the points where their edges cross the row. A pixel centre on an
// edge goes with left and bottom edges, as a GL driver fills into its
// bottom-up window: the two halves of a quad never both draw their shared
// edge, and lines land on the rows GL puts them on. Texels are stored as 0xAARRGGBB
// words with a zero column and row past the edges, so bilinear reads need no
// bounds test. The pixels of a row are sampled, tinted and blended in runs
// (SoftRasterRuns.h), eight at a time with vector instructions where the
// processor has them.
//
// Threads: the target is cut into bands of kBandRows rows that the threads
// take in turn, and each draws every primitive clipped to its band in order.
// No pixel depends on another band, so the picture is the same whatever the
// thread count. Of N threads, N - 1 are workers that start at Start, while
// the caller may run the next update; the caller is the last one, drawing
// what is left when it calls Wait (with one thread, all of the frame).
//
// Pixels: the target is 0xFFRRGGBB words (opaque), rows top to bottom, which
// is the layout of a 24-bit X11 window surface, so presenting is a copy.
#pragma once

#include "platform/render/Bands.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace nf {

namespace softraster {
struct Texture;
}

class SoftRaster {
public:
    static constexpr int kBandRows = 32;

    // `threads` < 1 picks DefaultThreads().
    explicit SoftRaster(int threads = 0);
    ~SoftRaster();
    SoftRaster(const SoftRaster&) = delete;
    SoftRaster& operator=(const SoftRaster&) = delete;

    // NF_RENDER_THREADS if set, else LP_NUM_THREADS (the knob Mesa's software
    // GL driver reads, so a run capped for one is capped for the other), else
    // the hardware threads, at most 4.
    static int DefaultThreads();
    int threads() const { return threads_; }

    // The texture: `width` x `height` texels, all transparent until parts are
    // written from straight-alpha RGBA bytes.
    void SetTextureSize(int width, int height);
    void UpdateTexture(int x, int y, int width, int height, const std::uint8_t* rgba, int pitchBytes);
    int textureWidth() const { return texW_; }
    int textureHeight() const { return texH_; }

    // A frame: Begin (waits for the last one, sizes the target), then the
    // calls in drawing order, then Start; Wait (which draws the rest) before
    // reading the pixels. All from one thread, the caller's.
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    void Begin(int width, int height);
    void Clear(SDL_Color color);
    void FillRect(Rect rect, SDL_Color color, bool blend);
    // Triangles (three indices each) clipped to `clip`; positions are pixels
    // relative to the clip's top-left, texture coordinates normalised.
    void Geometry(Rect clip, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void Start();
    void Wait();

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xFFRRGGBB, width() words a row. Valid after Wait.
    const std::uint32_t* pixels() const { return target_.data(); }

private:
    struct Prim;
    struct TexturedRect;
    struct Convex;
    void AddQuad(const Rect& clip, const SDL_Vertex* v);
    void AddConvex(const Rect& clip, const SDL_Vertex* const* corners, int count);
    void DrawBand(int y0, int y1);
    void DrawRect(const TexturedRect& r, int y0, int y1);
    void DrawConvex(const Convex& t, int y0, int y1);
    void Work();
    void DrawBands();
    softraster::Texture Sampler() const;

    int texW_ = 0, texH_ = 0, texStride_ = 1;
    std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> texture_; // filled in bands
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> target_;
    std::vector<Prim> prims_;
    std::vector<TexturedRect> rects_;
    std::vector<Convex> shapes_;

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::uint64_t generation_ = 0; // frames started
    int busy_ = 0;                 // workers still on the current frame
    bool started_ = false;         // a frame was started and not waited for (the caller's own)
    bool quit_ = false;
    std::atomic<int> nextBand_{0};
};

} // namespace nf
