#include "platform/render/SoftRaster.h"

#include "platform/render/SoftRasterRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nf {

namespace {

using u32 = std::uint32_t;
using i64 = std::int64_t;

constexpr u32 kOpaque = 0xFF000000u;

u32 Pack(SDL_Color c) {
    return (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | u32(c.b);
}

using softraster::Tint;

int EnvThreads(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return 0;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < 0) return 0;
    return static_cast<int>(std::clamp(n, 1L, 64L)); // Mesa reads 0 as "no threads of its own": one
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether d = b + c - a, in place and in the texture, with one colour: the
// two triangles (a, b, c) (c, b, d) then share one affine mapping.
bool Parallelogram(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    auto near = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    return near(b.position.x + c.position.x - a.position.x, d.position.x, 1e-3f) &&
           near(b.position.y + c.position.y - a.position.y, d.position.y, 1e-3f) &&
           near(b.tex_coord.x + c.tex_coord.x - a.tex_coord.x, d.tex_coord.x, 1e-6f) &&
           near(b.tex_coord.y + c.tex_coord.y - a.tex_coord.y, d.tex_coord.y, 1e-6f) && SameColor(a.color, b.color) &&
           SameColor(a.color, c.color) && SameColor(a.color, d.color);
}

// A whole pixel coordinate, kept in range for geometry far off the target.
int PixelOf(float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); }

SoftRaster::Rect Intersect(SoftRaster::Rect a, SoftRaster::Rect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace

struct SoftRaster::Prim {
    enum class Kind : std::uint8_t { Clear, Fill, Blend, Rect, Convex } kind;
    int y0, y1;    // rows touched
    Rect box;      // fills: the rectangle
    u32 color = 0; // clears and fills
    int item = 0;  // index into rects_ or shapes_
};

// An upright quad with an axis-aligned texture mapping, clipped. The sample
// position (texels, from texel centres, 16.16) at the centre of pixel (x0, y0)
// and its steps per pixel.
struct SoftRaster::TexturedRect {
    int x0, y0, x1, y1;
    i64 u0, v0, du, dv;
    u32 color;
    bool exact;  // texel for pixel: (tx, ty) at (x0, y0)
    int tx, ty;
};

// A triangle, or a turned quad (a parallelogram), corners in one winding.
struct SoftRaster::Convex {
    int count;
    float x[4], y[4];
    Rect clip;
    // Attributes as planes over the target: value = base + dx * px + dy * py.
    float uBase, uDx, uDy, vBase, vDx, vDy; // sample position in texels, from texel centres
    u32 color[4];
    bool flat;
};

softraster::Texture SoftRaster::Sampler() const {
    return {texture_.data(), texStride_, static_cast<i64>(texW_ - 1) << 16, static_cast<i64>(texH_ - 1) << 16};
}

int SoftRaster::DefaultThreads() {
    if (int n = EnvThreads("NF_RENDER_THREADS")) return n;
    if (int n = EnvThreads("LP_NUM_THREADS")) return n;
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 4u));
}

SoftRaster::SoftRaster(int threads) : threads_(threads >= 1 ? threads : DefaultThreads()) {
    // The caller's own thread is one of them: it draws in Wait.
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
}

SoftRaster::~SoftRaster() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void SoftRaster::SetTextureSize(int width, int height) {
    Wait();
    texW_ = std::max(1, width);
    texH_ = std::max(1, height);
    // One transparent column and row past the edges: a bilinear read of the
    // last texel's neighbour finds transparency (with zero weight).
    texStride_ = texW_ + 1;
    // Sixteen words more: a run's vector loads may reach past the last row.
    // Cleared in bands: the game's texture is 16 MB of fresh memory.
    const std::size_t rowWords = static_cast<std::size_t>(texStride_);
    texture_.clear();
    texture_.resize(rowWords * (texH_ + 1) + 16);
    InBands(texH_ + 1, [&](int firstRow, int endRow) {
        std::fill(texture_.begin() + static_cast<std::ptrdiff_t>(firstRow * rowWords),
                  texture_.begin() + static_cast<std::ptrdiff_t>(endRow * rowWords), 0u);
    });
    std::fill(texture_.end() - 16, texture_.end(), 0u);
}

void SoftRaster::UpdateTexture(int x, int y, int width, int height, const std::uint8_t* rgba, int pitchBytes) {
    Wait();
    const Rect r = Intersect({x, y, width, height}, {0, 0, texW_, texH_});
    InBands(r.h, [&](int firstRow, int endRow) {
        for (int row = r.y + firstRow; row < r.y + endRow; ++row) {
            const std::uint8_t* from = rgba + static_cast<std::size_t>(row - y) * pitchBytes + (r.x - x) * 4;
            u32* to = &texture_[static_cast<std::size_t>(row) * texStride_ + r.x];
            for (int i = 0; i < r.w; ++i, from += 4)
                to[i] = (u32(from[3]) << 24) | (u32(from[0]) << 16) | (u32(from[1]) << 8) | u32(from[2]);
        }
    });
}

void SoftRaster::Begin(int width, int height) {
    Wait();
    prims_.clear();
    rects_.clear();
    shapes_.clear();
    width = std::max(0, width);
    height = std::max(0, height);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        target_.assign(static_cast<std::size_t>(width) * height, kOpaque);
        target_.shrink_to_fit();
    }
}

void SoftRaster::Clear(SDL_Color color) {
    prims_.push_back({Prim::Kind::Clear, 0, height_, {0, 0, width_, height_}, Pack(color) | kOpaque, 0});
}

void SoftRaster::FillRect(Rect rect, SDL_Color color, bool blend) {
    const Rect r = Intersect(rect, {0, 0, width_, height_});
    if (r.w == 0 || r.h == 0) return;
    if (blend && color.a == 0) return;
    const bool over = blend && color.a < 255;
    prims_.push_back({over ? Prim::Kind::Blend : Prim::Kind::Fill, r.y, r.y + r.h, r, Pack(color) | (over ? 0 : kOpaque), 0});
}

void SoftRaster::Geometry(Rect clip, const SDL_Vertex* v, int vertexCount, const int* idx, int indexCount) {
    const Rect bounds = Intersect(clip, {0, 0, width_, height_});
    if (bounds.w == 0 || bounds.h == 0) return;
    auto valid = [&](int i) { return i >= 0 && i < vertexCount; };
    SDL_Vertex q[4];
    for (int i = 0; i + 3 <= indexCount;) {
        // Two triangles (b, b+1, b+2) (b+2, b+1, b+3) over an upright box: one rectangle.
        if (i + 6 <= indexCount) {
            const int b = idx[i];
            if (valid(b) && valid(b + 3) && idx[i + 1] == b + 1 && idx[i + 2] == b + 2 && idx[i + 3] == b + 2 &&
                idx[i + 4] == b + 1 && idx[i + 5] == b + 3) {
                const SDL_Vertex *v0 = &v[b], *v1 = &v[b + 1], *v2 = &v[b + 2], *v3 = &v[b + 3];
                if (v0->position.y == v1->position.y && v2->position.y == v3->position.y &&
                    v0->position.x == v2->position.x && v1->position.x == v3->position.x &&
                    v0->tex_coord.x == v2->tex_coord.x && v1->tex_coord.x == v3->tex_coord.x &&
                    v0->tex_coord.y == v1->tex_coord.y && v2->tex_coord.y == v3->tex_coord.y &&
                    SameColor(v0->color, v1->color) && SameColor(v0->color, v2->color) && SameColor(v0->color, v3->color)) {
                    q[0] = *v0; q[1] = *v1; q[2] = *v2; q[3] = *v3;
                    for (SDL_Vertex& c : q) {
                        c.position.x += static_cast<float>(clip.x);
                        c.position.y += static_cast<float>(clip.y);
                    }
                    AddQuad(bounds, q);
                    i += 6;
                    continue;
                }
                // A turned sprite: a parallelogram with an affine mapping,
                // one shape with four edges instead of two triangles.
                if (Parallelogram(*v0, *v1, *v2, *v3)) {
                    q[0] = *v0; q[1] = *v1; q[2] = *v3; q[3] = *v2; // around the edge
                    for (SDL_Vertex& c : q) {
                        c.position.x += static_cast<float>(clip.x);
                        c.position.y += static_cast<float>(clip.y);
                    }
                    const SDL_Vertex* corners[4] = {&q[0], &q[1], &q[2], &q[3]};
                    AddConvex(bounds, corners, 4);
                    i += 6;
                    continue;
                }
            }
        }
        if (valid(idx[i]) && valid(idx[i + 1]) && valid(idx[i + 2])) {
            SDL_Vertex t[3] = {v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]};
            for (SDL_Vertex& c : t) {
                c.position.x += static_cast<float>(clip.x);
                c.position.y += static_cast<float>(clip.y);
            }
            const SDL_Vertex* corners[3] = {&t[0], &t[1], &t[2]};
            AddConvex(bounds, corners, 3);
        }
        i += 3;
    }
}

// q: top-left, top-right, bottom-left, bottom-right of an upright box (either
// may be mirrored), in target pixels.
void SoftRaster::AddQuad(const Rect& clip, const SDL_Vertex* q) {
    if (q[0].color.a == 0) return;
    float xl = q[0].position.x, xr = q[1].position.x, ul = q[0].tex_coord.x, ur = q[1].tex_coord.x;
    float yt = q[0].position.y, yb = q[2].position.y, vt = q[0].tex_coord.y, vb = q[2].tex_coord.y;
    if (xl > xr) std::swap(xl, xr), std::swap(ul, ur);
    if (yt > yb) std::swap(yt, yb), std::swap(vt, vb);
    if (!(xr > xl) || !(yb > yt) || !std::isfinite(xr - xl) || !std::isfinite(yb - yt)) return;
    // Pixels whose centres lie inside. A centre on an edge goes with the
    // left and the bottom edges, as a GL driver draws into its bottom-up
    // window: columns [ceil(l - 0.5), ceil(r - 0.5)), rows (t - 0.5, b - 0.5].
    const int px0 = std::max(clip.x, PixelOf(std::ceil(xl - 0.5f)));
    const int px1 = std::min(clip.x + clip.w, PixelOf(std::ceil(xr - 0.5f)));
    const int py0 = std::max(clip.y, PixelOf(std::floor(yt - 0.5f)) + 1);
    const int py1 = std::min(clip.y + clip.h, PixelOf(std::floor(yb - 0.5f)) + 1);
    if (px0 >= px1 || py0 >= py1) return;
    const double W = texW_, H = texH_;
    const double dudx = (static_cast<double>(ur) - ul) * W / (static_cast<double>(xr) - xl);
    const double dvdy = (static_cast<double>(vb) - vt) * H / (static_cast<double>(yb) - yt);
    // Sample positions from texel centres, at the first pixel's centre.
    const double su = ul * W + (px0 + 0.5 - xl) * dudx - 0.5;
    const double sv = vt * H + (py0 + 0.5 - yt) * dvdy - 0.5;
    TexturedRect r{};
    r.x0 = px0; r.x1 = px1; r.y0 = py0; r.y1 = py1;
    r.u0 = std::llround(su * 65536.0);
    r.v0 = std::llround(sv * 65536.0);
    r.du = std::llround(dudx * 65536.0);
    r.dv = std::llround(dvdy * 65536.0);
    r.color = Pack(q[0].color);
    // One texel a pixel, landing on texel centres: no filtering to do.
    constexpr double kEps = 1e-3;
    r.exact = std::fabs(dudx - 1.0) < 1e-5 && std::fabs(dvdy - 1.0) < 1e-5 && std::fabs(su - std::round(su)) < kEps &&
              std::fabs(sv - std::round(sv)) < kEps && su > -kEps && sv > -kEps &&
              std::round(su) + (px1 - px0) <= W && std::round(sv) + (py1 - py0) <= H;
    if (r.exact) {
        r.tx = static_cast<int>(std::round(su));
        r.ty = static_cast<int>(std::round(sv));
    }
    prims_.push_back({Prim::Kind::Rect, py0, py1, {}, 0, static_cast<int>(rects_.size())});
    rects_.push_back(r);
}

void SoftRaster::AddConvex(const Rect& clip, const SDL_Vertex* const* corners, int count) {
    Convex t{};
    const SDL_Vertex* v[4] = {};
    std::copy(corners, corners + count, v);
    bool visible = false;
    float area = 0; // twice the signed area
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& p = v[i]->position;
        const SDL_FPoint& q = v[(i + 1) % count]->position;
        area += p.x * q.y - q.x * p.y;
        visible = visible || v[i]->color.a != 0;
    }
    if (!visible || area == 0 || !std::isfinite(area)) return;
    if (area < 0) std::reverse(v + 1, v + count); // one winding, so the edge functions are positive inside
    t.count = count;
    for (int i = 0; i < count; ++i) {
        t.x[i] = v[i]->position.x;
        t.y[i] = v[i]->position.y;
        t.color[i] = Pack(v[i]->color);
    }
    t.flat = std::all_of(t.color, t.color + count, [&](u32 k) { return k == t.color[0]; });
    const float lo = *std::min_element(t.y, t.y + count), hi = *std::max_element(t.y, t.y + count);
    const float left = *std::min_element(t.x, t.x + count), right = *std::max_element(t.x, t.x + count);
    const int px0 = std::max(clip.x, PixelOf(std::floor(left)));
    const int px1 = std::min(clip.x + clip.w, PixelOf(std::ceil(right)) + 1);
    const int py0 = std::max(clip.y, PixelOf(std::floor(lo)));
    const int py1 = std::min(clip.y + clip.h, PixelOf(std::ceil(hi)) + 1);
    if (px0 >= px1 || py0 >= py1) return;
    t.clip = {px0, py0, px1 - px0, py1 - py0};
    // Attribute planes from three corners (a parallelogram's fourth lies on
    // them): gradient by Cramer's rule.
    const float x0 = t.x[0], y0 = t.y[0];
    const float e1x = t.x[1] - x0, e1y = t.y[1] - y0, e2x = t.x[2] - x0, e2y = t.y[2] - y0;
    const float det = e1x * e2y - e2x * e1y;
    auto plane = [&](float f0, float f1, float f2, float& base, float& dx, float& dy) {
        const float d1 = f1 - f0, d2 = f2 - f0;
        dx = (d1 * e2y - d2 * e1y) / det;
        dy = (e1x * d2 - e2x * d1) / det;
        base = f0 - dx * x0 - dy * y0;
    };
    const float W = static_cast<float>(texW_), H = static_cast<float>(texH_);
    plane(v[0]->tex_coord.x * W - 0.5f, v[1]->tex_coord.x * W - 0.5f, v[2]->tex_coord.x * W - 0.5f, t.uBase, t.uDx, t.uDy);
    plane(v[0]->tex_coord.y * H - 0.5f, v[1]->tex_coord.y * H - 0.5f, v[2]->tex_coord.y * H - 0.5f, t.vBase, t.vDx, t.vDy);
    prims_.push_back({Prim::Kind::Convex, py0, py1, {}, 0, static_cast<int>(shapes_.size())});
    shapes_.push_back(t);
}

void SoftRaster::Start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        busy_ = static_cast<int>(workers_.size());
        nextBand_.store(0);
    }
    wake_.notify_all();
    started_ = true;
}

void SoftRaster::Wait() {
    if (!started_) return;
    // The caller draws what the workers have not taken yet, then waits for
    // the bands they are on.
    DrawBands();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    started_ = false;
}

void SoftRaster::DrawBands() {
    const int bands = (height_ + kBandRows - 1) / kBandRows;
    for (int band; (band = nextBand_.fetch_add(1)) < bands;)
        DrawBand(band * kBandRows, std::min(height_, (band + 1) * kBandRows));
}

void SoftRaster::Work() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        DrawBands();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_all();
    }
}

void SoftRaster::DrawBand(int y0, int y1) {
    for (const Prim& p : prims_) {
        const int from = std::max(y0, p.y0), to = std::min(y1, p.y1);
        if (from >= to) continue;
        switch (p.kind) {
        case Prim::Kind::Clear:
        case Prim::Kind::Fill:
            for (int y = from; y < to; ++y) {
                u32* row = &target_[static_cast<std::size_t>(y) * width_ + p.box.x];
                std::fill(row, row + p.box.w, p.color);
            }
            break;
        case Prim::Kind::Blend: {
            // The colour's share is the same for every pixel.
            const u32 sa = p.color >> 24, f = sa + (sa >> 7), g = 256 - f;
            const u32 rb = (p.color & 0xFF00FFu) * f, ag = ((p.color >> 8) & 0xFF00FFu) * f;
            for (int y = from; y < to; ++y) {
                u32* row = &target_[static_cast<std::size_t>(y) * width_ + p.box.x];
                for (int x = 0; x < p.box.w; ++x) {
                    const u32 d = row[x];
                    row[x] = ((((d & 0xFF00FFu) * g + rb + 0x800080u) >> 8) & 0xFF00FFu) |
                             ((((d >> 8) & 0xFF00FFu) * g + ag + 0x800080u) & 0xFF00FF00u) | kOpaque;
                }
            }
            break;
        }
        case Prim::Kind::Rect: DrawRect(rects_[p.item], from, to); break;
        case Prim::Kind::Convex: DrawConvex(shapes_[p.item], from, to); break;
        }
    }
}

void SoftRaster::DrawRect(const TexturedRect& r, int y0, int y1) {
    const Tint tint = Tint::Of(r.color);
    const softraster::Texture texture = Sampler();
    const int n = r.x1 - r.x0;
    for (int y = y0; y < y1; ++y) {
        u32* dst = &target_[static_cast<std::size_t>(y) * width_ + r.x0];
        if (r.exact) {
            softraster::TexelsOver(dst, &texture_[static_cast<std::size_t>(r.ty + y - r.y0) * texStride_ + r.tx], n, tint);
        } else {
            softraster::SampleOver(dst, n, r.u0, r.du, r.v0 + (y - r.y0) * r.dv, 0, texture, tint);
        }
    }
}

void SoftRaster::DrawConvex(const Convex& t, int y0, int y1) {
    const int from = std::max(y0, t.clip.y), to = std::min(y1, t.clip.y + t.clip.h);
    // Edge i runs from vertex i+1 to i+2; inside, every edge function is
    // positive. A pixel centre on an edge belongs to the shape only for its
    // left and bottom edges (as for quads), so two shapes sharing an edge
    // never both draw it.
    const int n = t.count;
    float ex[4], ey[4], ox[4], oy[4];
    bool ownEdge[4];
    for (int i = 0; i < n; ++i) {
        const int p = (i + 1) % n, q = (i + 2) % n;
        ox[i] = t.x[p];
        oy[i] = t.y[p];
        ex[i] = t.x[q] - t.x[p];
        ey[i] = t.y[q] - t.y[p];
        ownEdge[i] = ey[i] < 0 || (ey[i] == 0 && ex[i] < 0);
    }
    const softraster::Texture texture = Sampler();
    auto inside = [&](int x, float py, float* e) {
        const float px = x + 0.5f;
        for (int i = 0; i < n; ++i) {
            e[i] = ex[i] * (py - oy[i]) - ey[i] * (px - ox[i]);
            if (!(e[i] > 0 || (e[i] == 0 && ownEdge[i]))) return false;
        }
        return true;
    };
    const int clipEnd = t.clip.x + t.clip.w;
    const i64 uDx = std::llround(t.uDx * 65536.0), vDx = std::llround(t.vDx * 65536.0);
    for (int y = from; y < to; ++y) {
        const float py = y + 0.5f;
        // The row's span from the edges where they cross it, then settled
        // pixel by pixel at its ends (the shape is convex: what lies
        // between is inside).
        float lo = static_cast<float>(t.clip.x), hi = static_cast<float>(clipEnd);
        for (int i = 0; i < n; ++i) {
            const float cross = ex[i] * (py - oy[i]); // edge function at px = ox
            if (ey[i] > 0) hi = std::min(hi, ox[i] + cross / ey[i] - 0.5f + 1.0f);
            else if (ey[i] < 0) lo = std::max(lo, ox[i] + cross / ey[i] - 0.5f - 1.0f);
            else if (cross < 0) hi = lo - 1; // the row lies outside this edge
        }
        if (!(hi >= lo)) continue;
        int xs = std::max(t.clip.x, static_cast<int>(std::floor(lo)));
        int xe = std::min(clipEnd - 1, static_cast<int>(std::ceil(hi)));
        float e[4];
        while (xs <= xe && !inside(xs, py, e)) ++xs;
        while (xe >= xs && !inside(xe, py, e)) --xe;
        if (xs > xe) continue;
        u32* dst = &target_[static_cast<std::size_t>(y) * width_];
        const i64 u = std::llround((t.uBase + t.uDx * (xs + 0.5f) + t.uDy * py) * 65536.0f);
        const i64 v = std::llround((t.vBase + t.vDx * (xs + 0.5f) + t.vDy * py) * 65536.0f);
        if (t.flat) {
            softraster::SampleOver(dst + xs, xe - xs + 1, u, uDx, v, vDx, texture, Tint::Of(t.color[0]));
            continue;
        }
        // Colours differ at the corners (of a triangle: a parallelogram has
        // one): weights from the edge functions.
        const float area = ex[2] * (t.y[2] - t.y[0]) - ey[2] * (t.x[2] - t.x[0]);
        for (int x = xs; x <= xe; ++x) {
            inside(x, py, e);
            u32 mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                float ch = 0;
                for (int i = 0; i < 3; ++i) ch += e[i] * static_cast<float>((t.color[i] >> shift) & 255);
                mixed |= static_cast<u32>(std::clamp(ch / area + 0.5f, 0.0f, 255.0f)) << shift;
            }
            softraster::SampleOver(dst + x, 1, u + (x - xs) * uDx, 0, v + (x - xs) * vDx, 0, texture, Tint::Of(mixed));
        }
    }
}

} // namespace nf
