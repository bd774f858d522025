// The heaviest real frames of play in a window, beside a raw-SDL floor.
//
// Run under Xvfb (a machine without a GPU):
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" nf_bench --benchmark_filter=RealFrame
// The moment is HeavyRun's (bench/HeavyRun.h), the one BM_HeaviestFrame times
// headless: stage 5 rebuilt as 48 overlapping waves against the fleet's last
// ship, the scripted player shopping, pressing Play and playing (steering,
// firing, charging and releasing the charged weapon); the ground line stays
// and the ship cannot be touched.
// One iteration is one whole real frame while the field is full (the game's
// update, collecting the render list, drawing it and presenting it; the
// scripted finger is fed before it, untimed); right after it, untimed for the
// iteration, the floor draws the same frame's sprites (the same painted boxes
// and gauge fills) and glyphs (shadows included) straight into one vertex
// array per texture with raw SDL calls through SDL's own renderer on that
// window, and presents them. The counters give both, frame for frame.
//   BM_RealFrame/threads:N - our CPU renderer (SoftRenderBackend) with N
//       threads (2, and every core this process may run on), in a window
//       without OpenGL; the floor is SDL's own software renderer on that
//       window (nearest sampling, a blit per quad: rougher, and on this
//       frame slower than ours).
//   BM_RealFrameOpenGl - SdlRenderBackend on SDL's OpenGL renderer (Mesa
//       llvmpipe without a GPU, its threads capped by LP_NUM_THREADS); the
//       floor is the same OpenGL renderer.
// "Full" means at least 60% of the most enemies a headless rehearsal of the
// same run had on the visible field (between the ground line and the top).
// Counters: median and worst of the frame, of its update and of the floor in
// ms; enemies on the field at the timed frames (min and median); the drawing
// counts of the last frame (sprites, labels and glyphs drawn, sprites and
// labels culled, draw calls); resident memory.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <sched.h>

#include "bench/HeavyRun.h"
#include "platform/engine/Rendering.h"
#include "platform/render/Render.h"

namespace {

using namespace nf;
using namespace nf::bench;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct HeavyPlay {
    std::unique_ptr<HeavyRun> run;
    GameSession* session = nullptr;
    std::unique_ptr<Window> window;
    GlyphAtlas glyphs;
    std::unique_ptr<RenderBackend> backend;
    RenderList list;
    int fullAt = 0; // enemies on the field that make it full
    std::string error;

    // `cpuThreads` > 0: our CPU renderer with that many threads; 0: OpenGL.
    explicit HeavyPlay(int cpuThreads) {
        // The most enemies the run has on the field, from a headless rehearsal.
        const int most = HeavyRun::Rehearse();
        if (most < 0) {
            error = "the ship did not hold the waves off the ground line (or no debug chooser)";
            return;
        }
        fullAt = std::max(1, most * 6 / 10);
        run = std::make_unique<HeavyRun>("nf-real-frame-bench");
        session = run->session.get();

        WindowConfig wc;
        wc.vsync = false;
        wc.rendererDriver = cpuThreads > 0 ? "software" : "opengl";
        WindowOpenResult opened = Window::Open(wc);
        if (!opened.window) {
            error = opened.error;
            return;
        }
        window = std::move(opened.window);
        GraphicsSystem& graphics = GraphicsSystem::Get();
        graphics.BuildAtlas(true);
        if (!glyphs.Build(std::string(NF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", GlyphAtlas::DefaultSizes(), &error))
            return;
        if (cpuThreads > 0) backend = SoftRenderBackend::Create(*window, graphics.atlas(), glyphs, &error, cpuThreads);
        else backend = SdlRenderBackend::Create(*window, graphics.atlas(), glyphs, &error);
        if (!backend && error.empty()) error = "no backend";
    }
    ~HeavyPlay() {
        backend.reset();
        run.reset();
        window.reset();
    }

    FieldCounts Counts() { return CountField(session->runtime()); }
    int Enemies() { return Counts().enemies; }
    // The game's frame; the scripted finger is fed before it, by Prepare.
    void Prepare() { run->Prepare(); }
    void Update() { session->Frame(); }
    void Draw() {
        GraphicsSystem::Get().Collect(list);
        SceneCamera* cam = SceneCamera::main();
        backend->Render(list, cam ? cam->view() : Camera{});
        backend->Present();
    }
    void Step() {
        Prepare();
        Update();
        Draw();
    }
    // Runs frames until the field is full (at most three minutes of game time).
    bool UntilFull() {
        for (int i = 0; i < HeavyRun::kMaxFrames && !run->lost() && !run->over(); ++i) {
            if (Enemies() >= fullAt) return true;
            Step();
        }
        return Enemies() >= fullAt;
    }
};

// The same sprites and glyphs as the engine drew, straight to SDL.
struct Floor {
    SDL_Renderer* own = nullptr; // SDL's software renderer, on a window the CPU renderer draws
    SDL_Texture* sprites = nullptr;
    SDL_Texture* glyphs = nullptr;
    std::vector<SDL_Vertex> sv, gv;
    std::vector<int> si, gi;

    static SDL_Texture* Upload(SDL_Renderer* r, int w, int h, const PixelBytes& px) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear); // filtered, as the engine samples
        return t;
    }
    static SDL_Color Sdl(Color k) {
        auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {b(k.r), b(k.g), b(k.b), b(k.a)};
    }
    static void Quad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const SDL_FPoint* p, float u0, float v0,
                     float u1, float v1, SDL_Color col) {
        const int b = static_cast<int>(v.size());
        v.push_back({p[0], col, {u0, v0}});
        v.push_back({p[1], col, {u1, v0}});
        v.push_back({p[2], col, {u0, v1}});
        v.push_back({p[3], col, {u1, v1}});
        const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        idx.insert(idx.end(), q, q + 6);
    }

    ~Floor() {
        if (sprites) SDL_DestroyTexture(sprites);
        if (glyphs) SDL_DestroyTexture(glyphs);
        if (own) SDL_DestroyRenderer(own);
    }

    void Draw(HeavyPlay& play) {
        SDL_Renderer* r = play.window->sdlRenderer();
        if (!r) {
            if (!own) {
                const std::vector<std::string> names = Window::RendererDrivers();
                const int index = static_cast<int>(std::find(names.begin(), names.end(), "software") - names.begin());
                own = SDL_CreateRenderer(play.window->sdlWindow(), index, SDL_RENDERER_SOFTWARE);
            }
            r = own;
        }
        const SpriteAtlas& atlas = GraphicsSystem::Get().atlas();
        if (!sprites) {
            sprites = Upload(r, atlas.width(), atlas.height(), atlas.Pixels());
            glyphs = Upload(r, play.glyphs.width(), play.glyphs.height(), play.glyphs.Pixels());
        }
        SceneCamera* cam = SceneCamera::main();
        const Camera camera = cam ? cam->view() : Camera{};
        const FieldRect f = play.window->Field();
        const float fw = static_cast<float>(f.w), fh = static_cast<float>(f.h);
        const float ppu = fh / (2.0f * camera.orthographicSize);
        auto out = [&](Space s, Vec2 p) -> Vec2 {
            if (s == Space::World)
                return {(p.x - camera.position.x) * ppu + fw * 0.5f, fh * 0.5f - (p.y - camera.position.y) * ppu};
            return {p.x * f.scale, fh - p.y * f.scale};
        };
        sv.clear(); si.clear(); gv.clear(); gi.clear();
        const float aw = 1.0f / atlas.width(), ah = 1.0f / atlas.height();
        for (const RenderList::Ref& ref : play.list.Sorted()) {
            if (ref.kind == RenderList::Kind::Sprite) {
                const SpriteDraw& d = play.list.sprites()[ref.index];
                if (!d.sprite.valid() || d.color.a <= 0) continue;
                const SpriteInfo& info = atlas.Info(d.sprite);
                const float k = (d.space == Space::World ? ppu : f.scale) * (d.size.x == 0 && d.size.y == 0
                                    ? (d.space == Space::World ? 1.0f / info.pixelsPerUnit : 1.0f) : 1.0f);
                const float w = (d.size.x == 0 ? info.rect.w : d.size.x) * d.scale.x * k;
                const float h = (d.size.y == 0 ? info.rect.h : d.size.y) * d.scale.y * k;
                const Vec2 c = out(d.space, d.position);
                if (c.x + w < 0 || c.x - w > fw || c.y + h < 0 || c.y - h > fh) continue;
                const float a = d.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
                const float l = -info.pivot.x * w, b = -info.pivot.y * h;
                // Texel centres at the cell's edges, as the engine samples.
                const float u0 = (info.rect.x + 0.5f) * aw, u1 = (info.rect.x + info.rect.w - 0.5f) * aw;
                const float vt = (info.rect.y + 0.5f) * ah, vb = (info.rect.y + info.rect.h - 0.5f) * ah;
                const SDL_Color col = Sdl(d.color);
                const int first = static_cast<int>(sv.size());
                auto corner = [&](float fx, float fy) {
                    const float x = l + w * fx, y = b + h * fy;
                    sv.push_back({{c.x + x * cs - y * sn, c.y - (x * sn + y * cs)}, col, {u0 + (u1 - u0) * fx, vb + (vt - vb) * fy}});
                };
                auto box = [&](float x0, float y0, float x1, float y1) {
                    corner(x0, y1); corner(x1, y1); corner(x0, y0); corner(x1, y0);
                    si.insert(si.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
                };
                // The same pixels as the engine: the painted box, or the filled part of a gauge.
                const float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
                if (d.fill == FillMethod::None) {
                    const PixelRect& t = info.trim;
                    const float cw = static_cast<float>(info.rect.w), ch = static_cast<float>(info.rect.h);
                    if (t.w > 0) box(t.x / cw, 1.0f - (t.y + t.h) / ch, (t.x + t.w) / cw, 1.0f - t.y / ch);
                } else if (d.fill == FillMethod::Horizontal && amount > 0) {
                    box(0, 0, amount, 1);
                } else if (d.fill == FillMethod::Vertical && amount > 0) {
                    box(0, 0, 1, amount);
                } else if (d.fill == FillMethod::Radial360 && amount > 0) {
                    // From the centre along the box's edge, clockwise from the top.
                    auto edge = [&](float deg) {
                        const float dx = std::sin(deg * kDeg2Rad), dy = std::cos(deg * kDeg2Rad);
                        const float e = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
                        corner(0.5f + dx * e, 0.5f + dy * e);
                    };
                    corner(0.5f, 0.5f);
                    edge(0);
                    for (float deg : {45.0f, 135.0f, 225.0f, 315.0f})
                        if (deg < amount * 360.0f) edge(deg);
                    edge(amount * 360.0f);
                    for (int i = first + 1; i + 1 < static_cast<int>(sv.size()); ++i) si.insert(si.end(), {first, i, i + 1});
                }
            } else {
                const RenderList::TextItem& t = play.list.texts()[ref.index];
                const TextDraw& d = t.draw;
                const float px = d.size * d.scale * (d.space == Space::World ? ppu : f.scale);
                if (px < 1 || d.color.a <= 0) continue;
                const Vec2 anchor = out(d.space, d.position);
                if (anchor.x < -fw * 0.5f || anchor.x > fw * 1.5f || anchor.y < -px * 4 || anchor.y > fh + px * 4) continue;
                const GlyphFace& face = play.glyphs.FaceFor(px);
                const float s = px / face.pixelSize;
                const float gw = 1.0f / play.glyphs.width(), gh = 1.0f / play.glyphs.height();
                // The shadow first where the label has one, as the engine draws it.
                auto pass = [&](Color colour, float offset) {
                    const SDL_Color col = Sdl(colour);
                    LayoutText(face, play.list.Text(t), d.align, d.valign, [&](const Glyph& g, float pen, float base) {
                        const int x = d.outline ? g.outX : g.x, y = d.outline ? g.outY : g.y;
                        const int w = d.outline ? g.outW : g.w, h = d.outline ? g.outH : g.h;
                        const float ox = d.outline ? g.outOx : g.ox, oy = d.outline ? g.outOy : g.oy;
                        const float x0 = anchor.x + offset + (pen + ox) * s, y0 = anchor.y + offset - (base - oy) * s;
                        const SDL_FPoint p[4] = {{x0, y0}, {x0 + w * s, y0}, {x0, y0 + h * s}, {x0 + w * s, y0 + h * s}};
                        Quad(gv, gi, p, x * gw, y * gh, (x + w) * gw, (y + h) * gh, col);
                    });
                };
                if (d.shadow) {
                    Color shade = d.shadowColor;
                    shade.a *= d.color.a;
                    pass(shade, std::round(std::max(1.0f, px * 0.06f)));
                }
                pass(d.color, 0);
            }
        }
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Rect viewport{f.x, f.y, f.w, f.h};
        SDL_RenderSetViewport(r, &viewport);
        SDL_RenderGeometry(r, sprites, sv.data(), static_cast<int>(sv.size()), si.data(), static_cast<int>(si.size()));
        SDL_RenderGeometry(r, glyphs, gv.data(), static_cast<int>(gv.size()), gi.data(), static_cast<int>(gi.size()));
        SDL_RenderPresent(r);
    }
};

// This process's resident memory now: the game at its heaviest moment.
double ResidentMib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf", &kib) == 1) break;
    std::fclose(f);
    return kib / 1024.0;
}

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Cores this process may run on (taskset), not every core of the machine.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

void RealFrame(benchmark::State& state, int cpuThreads) {
    // Built for the run and gone after it: one runtime lives at a time.
    HeavyPlay play(cpuThreads);
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    std::unique_ptr<Floor> floor; // made once the window is up, gone before it
    std::vector<double> frameMs, updateMs, floorMs;
    Series enemies, sprites;
    for (auto _ : state) {
        if (!play.UntilFull()) {
            state.SkipWithError(play.run->lost() ? "the run was lost at the ground line"
                                                 : "the field was full for fewer frames than timed");
            return;
        }
        enemies.Add(play.Enemies());
        if (!floor) floor = std::make_unique<Floor>();
        play.Prepare();
        const auto t0 = Clock::now();
        play.Update();
        const auto t1 = Clock::now();
        play.Draw();
        const auto t2 = Clock::now();
        // The floor draws this very frame's list again, on the same field.
        floor->Draw(play);
        const auto t3 = Clock::now();
        frameMs.push_back(Ms(t2 - t0));
        updateMs.push_back(Ms(t1 - t0));
        floorMs.push_back(Ms(t3 - t2));
        sprites.Add(play.backend->stats().sprites);
        state.SetIterationTime(Ms(t2 - t0) / 1000.0);
    }
    if (frameMs.empty()) return;
    state.counters["median_ms"] = Median(frameMs);
    state.counters["worst_ms"] = frameMs.back();
    state.counters["update_median_ms"] = Median(updateMs);
    state.counters["update_worst_ms"] = *std::max_element(updateMs.begin(), updateMs.end());
    state.counters["floor_median_ms"] = Median(floorMs);
    state.counters["floor_worst_ms"] = floorMs.back();
    const RenderStats& s = play.backend->stats();
    state.counters["enemies_min"] = enemies.Min();
    state.counters["enemies_median"] = enemies.Median();
    state.counters["sprites_median"] = sprites.Median();
    state.counters["sprites"] = s.sprites;
    state.counters["labels"] = s.texts;
    state.counters["glyphs"] = s.glyphs;
    state.counters["culled"] = s.culled;
    state.counters["culled_labels"] = s.culledTexts;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["floor_draw_calls"] = 2;
    state.counters["rss_mib"] = ResidentMib();
    state.counters["threads"] = cpuThreads;
}

// The CPU renderer keeps the plain name: it is what the game draws with
// without a GPU, and the peak-memory benchmark plays ^BM_RealFrame/.
void BM_RealFrame(benchmark::State& state) { RealFrame(state, static_cast<int>(state.range(0))); }
void BM_RealFrameOpenGl(benchmark::State& state) { RealFrame(state, 0); }

BENCHMARK(BM_RealFrame)->ArgName("threads")->Arg(2)->Arg(UsableCores())->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_RealFrameOpenGl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
