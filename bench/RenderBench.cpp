// Frame cost of drawing, against a floor of plain SDL calls.
//
// Run under Xvfb with SDL's OpenGL renderer (Mesa llvmpipe), e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" nf_bench_render
//   LP_NUM_THREADS=2 xvfb-run -a ... nf_bench_render   (a two-core machine)
// Two loads: 500 sprites with 100 labels whose text changes every frame (a
// heavy moment of play) and 2,500 sprites with 500 labels (stress). Each load
// is drawn three ways in the same run:
//   Engine   - a RenderList through SdlRenderBackend (sorting, layout, batching);
//   Floor    - a minimal loop that writes the same quads straight into one
//              vertex array per texture and calls SDL_RenderGeometry twice;
//   Null     - the headless backend: the same submissions, nothing drawn;
//   Paired   - engine and floor frames in alternation, each timed, with their
//              ratio (the figure to trust on a machine shared with other work).
// Every frame moves the sprites and changes every label's text. NF_BENCH_RENDERER
// picks another renderer ("software": our CPU renderer, with SDL's software
// renderer on the same window as the floor).
#include "game/art/GameSprites.h"
#include "platform/render/Render.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace nf {
namespace {

struct Context {
    SpriteAtlas sprites;
    GlyphAtlas glyphs;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> backend;
    SDL_Renderer* floorRenderer = nullptr; // the window's, or SDL's software one beside our CPU renderer
    // The floor's own textures: one per atlas, the glyphs also unfiltered.
    SDL_Texture* spriteTexture = nullptr;
    SDL_Texture* glyphTexture = nullptr;
    SDL_Texture* glyphExactTexture = nullptr;
    std::string error;
};

SDL_Texture* FloorTexture(SDL_Renderer* r, int w, int h, const PixelBytes& pixels, SDL_ScaleMode mode) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, mode);
    return t;
}

Context& Shared() {
    static Context* ctx = [] {
        auto* c = new Context();
        AddGameSprites(c->sprites);
        c->sprites.Build(true);
        std::string fontPath = std::string(NF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
        if (!c->glyphs.Build(fontPath, GlyphAtlas::DefaultSizes(), &c->error)) return c;
        WindowConfig config;
        config.vsync = false;
        const char* renderer = std::getenv("NF_BENCH_RENDERER");
        config.rendererDriver = renderer ? renderer : "opengl";
        WindowOpenResult opened = Window::Open(config);
        if (!opened.window) {
            c->error = opened.error;
            return c;
        }
        c->window = std::move(opened.window);
        c->backend = CreateWindowBackend(*c->window, c->sprites, c->glyphs, &c->error);
        SDL_Renderer* r = c->window->sdlRenderer();
        if (!r) {
            const std::vector<std::string> names = Window::RendererDrivers();
            const int index = static_cast<int>(std::find(names.begin(), names.end(), "software") - names.begin());
            r = SDL_CreateRenderer(c->window->sdlWindow(), index, SDL_RENDERER_SOFTWARE);
        }
        c->floorRenderer = r;
        c->spriteTexture = FloorTexture(r, c->sprites.width(), c->sprites.height(), c->sprites.Pixels(), SDL_ScaleModeLinear);
        c->glyphTexture = FloorTexture(r, c->glyphs.width(), c->glyphs.height(), c->glyphs.Pixels(), SDL_ScaleModeLinear);
        c->glyphExactTexture = FloorTexture(r, c->glyphs.width(), c->glyphs.height(), c->glyphs.Pixels(), SDL_ScaleModeNearest);
        return c;
    }();
    return *ctx;
}

// One load: sprites scattered over the field and labels on the first of them.
struct Scene {
    struct Item {
        SpriteId sprite;
        Vec2 base;
        float scale, rotation, spin;
        Color color;
        std::int16_t order;
    };
    std::vector<Item> items;
    int labels = 0;
    Camera camera;

    Scene(const SpriteAtlas& atlas, int spriteCount, int labelCount) : labels(labelCount) {
        camera.orthographicSize = 8;
        camera.backgroundColor = {0.06f, 0.07f, 0.16f, 1};
        const char* enemies[] = {"enemy_round", "enemy_square", "enemy_hex", "enemy_octagon"};
        const Color tints[] = {{0.3f, 0.8f, 1, 1}, {1, 0.35f, 0.45f, 1}, {0.4f, 1, 0.5f, 1}, {1, 0.8f, 0.2f, 1}};
        std::uint32_t rng = 12345;
        auto rnd = [&] {
            rng = rng * 1664525u + 1013904223u;
            return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < spriteCount; ++i) {
            Item it;
            // Labelled enemies first, then a mix of shots, coins and sparks.
            int kind = i < labelCount ? 0 : static_cast<int>(rnd() * 4);
            switch (kind) {
            case 0: it.sprite = atlas.Find(enemies[i % 4]); it.scale = 0.8f + 0.3f * rnd(); it.order = 0; break;
            case 1: it.sprite = atlas.Find("bullet"); it.scale = 1; it.order = 2; break;
            case 2: it.sprite = atlas.Find("coin"); it.scale = 1; it.order = 1; break;
            default: it.sprite = atlas.Find("particle"); it.scale = 0.3f + 0.4f * rnd(); it.order = 3; break;
            }
            it.base = {-4.2f + 8.4f * rnd(), -7.5f + 15.0f * rnd()};
            // Enemies, shots and coins stay upright; sparks turn.
            it.rotation = kind == 3 ? 360.0f * rnd() : 0.0f;
            it.spin = kind == 3 ? 90.0f : 0.0f;
            it.color = kind == 0 ? tints[i % 4] : Color::white();
            items.push_back(it);
        }
    }

    Vec2 Position(const Item& it, int frame) const {
        return {it.base.x + 0.3f * std::sin(frame * 0.05f + it.base.y), it.base.y - std::fmod(frame * 0.01f, 1.0f)};
    }
    float Rotation(const Item& it, int frame) const { return it.rotation + it.spin * frame * 0.016f; }
    // The label's text changes every frame, like hit points under fire.
    static std::string_view Label(int i, int frame, char* buf) {
        auto r = std::to_chars(buf, buf + 16, (i * 7919 + frame * 37) % 100000);
        return {buf, static_cast<std::size_t>(r.ptr - buf)};
    }
    static constexpr float kLabelSize = 0.5f;

    void Submit(RenderList& list, int frame) const {
        list.Clear();
        char buf[16];
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            SpriteDraw d;
            d.sprite = it.sprite;
            d.position = Position(it, frame);
            d.rotation = Rotation(it, frame);
            d.scale = {it.scale, it.scale};
            d.color = it.color;
            d.order = it.order;
            list.Add(d);
            if (static_cast<int>(i) < labels) {
                TextDraw t;
                t.position = d.position;
                t.size = kLabelSize;
                t.outline = true;
                t.order = 10;
                list.Add(t, Label(static_cast<int>(i), frame, buf));
            }
        }
    }
};

// One frame through the engine: a render list, sorted, laid out and batched.
struct EngineFrame {
    RenderList list;
    void Draw(Context& c, const Scene& scene, int frame) {
        scene.Submit(list, frame);
        c.backend->Render(list, scene.camera);
        c.backend->Present();
    }
};

// The same quads with no render list, no sorting and no general layout:
// positions to vertices, straight into one array per texture. Like the engine
// it draws only each sprite's painted part and one outlined quad per glyph.
struct FloorFrame {
    std::vector<SDL_Vertex> sv, gv;
    std::vector<int> si, gi;
    FloorFrame() { sv.reserve(16384); gv.reserve(16384); si.reserve(24576); gi.reserve(24576); }

    static void push(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const SDL_FPoint* p, float u0, float v0,
                     float u1, float v1, SDL_Color col) {
        int b = static_cast<int>(v.size());
        v.push_back({p[0], col, {u0, v0}});
        v.push_back({p[1], col, {u1, v0}});
        v.push_back({p[2], col, {u0, v1}});
        v.push_back({p[3], col, {u1, v1}});
        int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        idx.insert(idx.end(), q, q + 6);
    }
    static SDL_Color sdlColor(Color k) {
        return SDL_Color{static_cast<Uint8>(k.r * 255), static_cast<Uint8>(k.g * 255), static_cast<Uint8>(k.b * 255),
                         static_cast<Uint8>(k.a * 255)};
    }

    void Draw(Context& c, const Scene& scene, int frame) {
        SDL_Renderer* r = c.floorRenderer;
        const SpriteAtlas& atlas = c.sprites;
        char buf[16];
        FieldRect f = c.window->Field();
        const float ppu = f.h / (2.0f * scene.camera.orthographicSize);
        const float aw = 1.0f / atlas.width(), ah = 1.0f / atlas.height();
        const float gw = 1.0f / c.glyphs.width(), gh = 1.0f / c.glyphs.height();
        const float px = Scene::kLabelSize * ppu;
        const GlyphFace& face = c.glyphs.FaceFor(px);
        const bool exact = std::fabs(px - face.pixelSize) < 0.5f; // whole pixels, texel for pixel
        const float s = exact ? 1.0f : px / face.pixelSize;
        SDL_Texture* glyphTexture = exact ? c.glyphExactTexture : c.glyphTexture;
        sv.clear(); si.clear(); gv.clear(); gi.clear();
        for (std::size_t i = 0; i < scene.items.size(); ++i) {
            const Scene::Item& it = scene.items[i];
            const SpriteInfo& info = atlas.Info(it.sprite);
            Vec2 pos = scene.Position(it, frame);
            float cx = f.w * 0.5f + pos.x * ppu, cy = f.h * 0.5f - pos.y * ppu;
            // The painted part of the cell only, as the engine draws it.
            const PixelRect& t = info.trim;
            const float k = 0.01f * it.scale * ppu;
            const float x0 = (t.x - info.rect.w * 0.5f) * k, x1 = x0 + t.w * k;
            const float y1 = (info.rect.h * 0.5f - t.y) * k, y0 = y1 - t.h * k;
            float a = scene.Rotation(it, frame) * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
            SDL_FPoint p[4];
            const float lx[4] = {x0, x1, x0, x1}, ly[4] = {y1, y1, y0, y0};
            for (int q = 0; q < 4; ++q) p[q] = {cx + lx[q] * cs - ly[q] * sn, cy - (lx[q] * sn + ly[q] * cs)};
            const float tu = info.rect.x + 0.5f + (info.rect.w - 1.0f) * t.x / info.rect.w;
            const float tv = info.rect.y + 0.5f + (info.rect.h - 1.0f) * t.y / info.rect.h;
            const float tu1 = info.rect.x + 0.5f + (info.rect.w - 1.0f) * (t.x + t.w) / info.rect.w;
            const float tv1 = info.rect.y + 0.5f + (info.rect.h - 1.0f) * (t.y + t.h) / info.rect.h;
            push(sv, si, p, tu * aw, tv * ah, tu1 * aw, tv1 * ah, sdlColor(it.color));
            if (static_cast<int>(i) >= scene.labels) continue;
            std::string_view text = Scene::Label(static_cast<int>(i), frame, buf);
            float width = 0;
            for (char ch : text) width += face.ascii[ch - GlyphFace::kFirst].advance;
            float baseline = cy + face.capHeight * 0.5f * s;
            float pen = cx - width * 0.5f * s;
            if (exact) {
                baseline = std::round(cy) + face.capHeight * 0.5f;
                pen = std::round(cx) - width * 0.5f;
            }
            for (char ch : text) {
                const Glyph& g = face.ascii[ch - GlyphFace::kFirst];
                float x0 = pen + g.outOx * s, y0 = baseline + g.outOy * s;
                if (exact) {
                    x0 = std::round(x0);
                    y0 = std::round(y0);
                }
                SDL_FPoint q[4] = {{x0, y0}, {x0 + g.outW * s, y0}, {x0, y0 + g.outH * s}, {x0 + g.outW * s, y0 + g.outH * s}};
                push(gv, gi, q, g.outX * gw, g.outY * gh, (g.outX + g.outW) * gw, (g.outY + g.outH) * gh,
                     SDL_Color{255, 255, 255, 255});
                pen += g.advance * s;
            }
        }
        // The window is the field's size: no bars, so clearing paints the background.
        SDL_Rect vp{f.x, f.y, f.w, f.h};
        SDL_RenderSetViewport(r, &vp);
        SDL_SetRenderDrawColor(r, 15, 18, 41, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, c.spriteTexture, sv.data(), static_cast<int>(sv.size()), si.data(),
                           static_cast<int>(si.size()));
        SDL_RenderGeometry(r, glyphTexture, gv.data(), static_cast<int>(gv.size()), gi.data(),
                           static_cast<int>(gi.size()));
        SDL_RenderPresent(r);
    }
};

void Engine(benchmark::State& state) {
    Context& c = Shared();
    if (!c.backend) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    Scene scene(c.sprites, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EngineFrame engine;
    int frame = 0;
    for (auto _ : state) engine.Draw(c, scene, frame++);
    state.counters["drawCalls"] = c.backend->stats().drawCalls;
    state.counters["glyphs"] = c.backend->stats().glyphs;
}

void Floor(benchmark::State& state) {
    Context& c = Shared();
    if (!c.backend) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    Scene scene(c.sprites, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    FloorFrame floor;
    int frame = 0;
    for (auto _ : state) floor.Draw(c, scene, frame++);
}

// Engine and floor frames in alternation, each timed on its own: a shared,
// busy machine slows both alike, so the ratio holds where separate runs drift.
void Paired(benchmark::State& state) {
    Context& c = Shared();
    if (!c.backend) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    Scene scene(c.sprites, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EngineFrame engine;
    FloorFrame floor;
    double engineMs = 0, floorMs = 0;
    int frame = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine.Draw(c, scene, frame);
        auto t1 = Clock::now();
        floor.Draw(c, scene, frame);
        auto t2 = Clock::now();
        engineMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        floorMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++frame;
    }
    state.counters["engine_ms"] = engineMs / frame;
    state.counters["floor_ms"] = floorMs / frame;
    state.counters["ratio"] = floorMs > 0 ? engineMs / floorMs : 0;
}

// Headless: the same submissions, counted and not drawn.
void Null(benchmark::State& state) {
    SpriteAtlas atlas;
    AddGameSprites(atlas);
    atlas.Build(false);
    Scene scene(atlas, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    NullRenderBackend backend;
    RenderList list;
    int frame = 0;
    for (auto _ : state) {
        scene.Submit(list, frame++);
        backend.Render(list, scene.camera);
        benchmark::DoNotOptimize(backend.stats().sprites);
    }
}

void Loads(benchmark::internal::Benchmark* b) {
    b->Args({500, 100})->Args({2500, 500})->ArgNames({"sprites", "labels"});
}

BENCHMARK(Floor)->Apply(Loads)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Paired)->Apply(Loads)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(Engine)->Apply(Loads)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Null)->Apply(Loads)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nf
