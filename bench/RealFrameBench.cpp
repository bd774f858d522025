// The heaviest real frames of play in a window, beside a raw-SDL floor.
//
// Run under Xvfb with SDL's OpenGL renderer (Mesa llvmpipe):
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" nf_bench --benchmark_filter=RealFrame
// The game is set up through the debug chooser as a player would: world 1,
// stage 5, the last ship of the fleet, a bank to shop with; the stage is then
// rebuilt as 32 overlapping waves at a late wave's level. The scripted player shops, presses Play and plays (steering,
// firing, charging and releasing the charged weapon); the ground line is taken
// away and the ship cannot be hit, so the waves pile up and the moment lasts.
// BM_RealFrame: one iteration is one whole real frame while the field is full
// (the game's update, collecting the render list, drawing it through
// SdlRenderBackend and presenting it); right after it, untimed for the
// iteration, the floor draws the same frame's sprites and glyphs (those on the
// field) as plain quads straight into one vertex array per texture with raw SDL
// calls, and presents them. The counters give both, frame for frame.
// "Full" means at least 60% of the most enemies alive seen over the warm-up.
// Counters: median and worst of the frame, of its update and of the floor in
// ms; the live counts of the last frame (enemies alive, sprites, labels and
// glyphs drawn, sprites and labels culled, draw calls); resident memory.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/WorldBuilder.h"
#include "game/core/LevelController.h"
#include "game/economy/ChooseLevel.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ground.h"
#include "game/player/Ship.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/render/Render.h"

namespace {

using namespace nf;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct HeavyPlay {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "nf-real-frame-bench";
    std::unique_ptr<GameSession> session;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<Window> window;
    GlyphAtlas glyphs;
    std::unique_ptr<SdlRenderBackend> backend;
    RenderList list;
    int fullAt = 0; // enemies alive that make the field full
    std::string error;

    HeavyPlay() {
        std::filesystem::remove_all(dataDir);
        SessionConfig c;
        c.seed = 5;
        c.dataDir = dataDir;
        c.analytics = std::make_shared<MemoryAnalytics>();
        DebugOnly::allowed = true;
        {
            // The chooser writes its choices to the save files at once.
            GameSession setup(c);
            setup.RunFrames(2);
            ChooseLevel* chooser = setup.runtime().FindObjectOfType<ChooseLevel>();
            if (!chooser) {
                error = "no debug chooser";
                return;
            }
            chooser->UpdateStage(4);
            chooser->UpdateShip(100);
            chooser->AddMoney(1000000);
        }
        DebugOnly::allowed = false;
        session = std::make_unique<GameSession>(c);
        // Stage 5 of world 1 rebuilt as overlapping rows and scatters at a late
        // wave's level, half a second apart, so the field fills and stays full.
        auto stage = std::make_shared<StageSpawnerSO>();
        for (int i = 0; i < 32; ++i) {
            const bool scatter = i % 2 == 1;
            stage->waveConfigs.push_back({scatter ? SpawnerType::Tiny_01 : SpawnerType::Simp_01, scatter ? -4.5f : -5.5f});
        }
        session->runtime().FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[5] = stage;
        InGameSettings::Instance()->forceWaveExactLevel = true;
        InGameSettings::Instance()->forced_Wave_Exact_Level = 20;

        WindowConfig wc;
        wc.vsync = false;
        wc.rendererDriver = "opengl";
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
        backend = SdlRenderBackend::Create(*window, graphics.atlas(), glyphs, &error);
        if (!backend) return;

        player = std::make_unique<AutoPlayer>(*session, true, true);
        Runtime& rt = session->runtime();
        // Shopping, Play, and the waves coming down until the count stops growing.
        int most = 0, since = 0;
        for (int i = 0; i < 60 * 90 && since < 120; ++i) {
            if (Ground* g = rt.FindObjectOfType<Ground>(); g && g->gameObject()->activeSelf())
                g->gameObject()->SetActive(false);
            // Nothing can hit the ship, so the run and its full field last.
            for (Ship* ship : rt.FindObjectsOfType<Ship>())
                for (Collider2D* c : ship->gameObject()->GetComponentsInChildren<Collider2D>(true)) c->SetEnabled(false);
            Step();
            if (!LevelController::instance() || !LevelController::instance()->gameStarted) continue;
            const int n = Enemies();
            since = n > most ? 0 : since + 1;
            most = std::max(most, n);
        }
        fullAt = std::max(1, most * 6 / 10);
    }
    ~HeavyPlay() {
        player.reset();
        backend.reset();
        session.reset();
        window.reset();
        std::filesystem::remove_all(dataDir);
    }

    int Enemies() { return static_cast<int>(session->runtime().FindObjectsOfType<Enemy>().size()); }
    void Update() {
        player->BeforeFrame();
        session->Frame();
    }
    void Draw() {
        GraphicsSystem::Get().Collect(list);
        SceneCamera* cam = SceneCamera::main();
        backend->Render(list, cam ? cam->view() : Camera{});
        backend->Present();
    }
    void Step() {
        Update();
        Draw();
    }
    // Runs frames until the field is full (at most a minute of game time).
    bool UntilFull() {
        for (int i = 0; i < 3600; ++i) {
            if (Enemies() >= fullAt) return true;
            Step();
        }
        return false;
    }
};

HeavyPlay& Play() {
    static HeavyPlay* play = new HeavyPlay();
    return *play;
}

// The same sprites and glyphs as the engine drew, straight to SDL.
struct Floor {
    SDL_Texture* sprites = nullptr;
    SDL_Texture* glyphs = nullptr;
    std::vector<SDL_Vertex> sv, gv;
    std::vector<int> si, gi;

    static SDL_Texture* Upload(SDL_Renderer* r, int w, int h, const std::vector<std::uint8_t>& px) {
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

    void Draw(HeavyPlay& play) {
        SDL_Renderer* r = play.window->sdlRenderer();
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
                const float xs[4] = {l, l + w, l, l + w}, ys[4] = {b + h, b + h, b, b};
                SDL_FPoint p[4];
                for (int i = 0; i < 4; ++i) p[i] = {c.x + xs[i] * cs - ys[i] * sn, c.y - (xs[i] * sn + ys[i] * cs)};
                Quad(sv, si, p, info.rect.x * aw, info.rect.y * ah, (info.rect.x + info.rect.w) * aw,
                     (info.rect.y + info.rect.h) * ah, Sdl(d.color));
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
                const SDL_Color col = Sdl(d.color);
                LayoutText(face, play.list.Text(t), d.align, d.valign, [&](const Glyph& g, float pen, float base) {
                    const int x = d.outline ? g.outX : g.x, y = d.outline ? g.outY : g.y;
                    const int w = d.outline ? g.outW : g.w, h = d.outline ? g.outH : g.h;
                    const float ox = d.outline ? g.outOx : g.ox, oy = d.outline ? g.outOy : g.oy;
                    const float x0 = anchor.x + (pen + ox) * s, y0 = anchor.y - (base - oy) * s;
                    const SDL_FPoint p[4] = {{x0, y0}, {x0 + w * s, y0}, {x0, y0 + h * s}, {x0 + w * s, y0 + h * s}};
                    Quad(gv, gi, p, x * gw, y * gh, (x + w) * gw, (y + h) * gh, col);
                });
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

void BM_RealFrame(benchmark::State& state) {
    HeavyPlay& play = Play();
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    Floor floor;
    std::vector<double> frameMs, updateMs, floorMs;
    for (auto _ : state) {
        if (!play.UntilFull()) {
            state.SkipWithError("the field never filled up");
            return;
        }
        const auto t0 = Clock::now();
        play.Update();
        const auto t1 = Clock::now();
        play.Draw();
        const auto t2 = Clock::now();
        // The floor draws this very frame's list again, on the same field.
        floor.Draw(play);
        const auto t3 = Clock::now();
        frameMs.push_back(Ms(t2 - t0));
        updateMs.push_back(Ms(t1 - t0));
        floorMs.push_back(Ms(t3 - t2));
        state.SetIterationTime(Ms(t2 - t0) / 1000.0);
    }
    if (frameMs.empty()) return;
    state.counters["median_ms"] = Median(frameMs);
    state.counters["worst_ms"] = frameMs.back();
    state.counters["update_median_ms"] = Median(updateMs);
    state.counters["floor_median_ms"] = Median(floorMs);
    state.counters["floor_worst_ms"] = floorMs.back();
    const RenderStats& s = play.backend->stats();
    state.counters["enemies"] = play.Enemies();
    state.counters["sprites"] = s.sprites;
    state.counters["labels"] = s.texts;
    state.counters["glyphs"] = s.glyphs;
    state.counters["culled"] = s.culled;
    state.counters["culled_labels"] = s.culledTexts;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["floor_draw_calls"] = 2;
    state.counters["rss_mib"] = ResidentMib();
}
BENCHMARK(BM_RealFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
