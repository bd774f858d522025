#include "app/GameApp.h"
#include "app/ReplayRun.h"
#include "app/QuickStart.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "game/art/GameArt.h"
#include "game/capture/CaptureMode.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/DesktopSettings.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/economy/ChooseLevel.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SystemCursor.h"
#include "platform/nrbf/FileIo.h"
#include "platform/render/Render.h"

namespace nf {

namespace {

std::string FontPath() { return (GameContent::DefaultAssetsDir() / "fonts/DejaVuSans-Bold.ttf").string(); }

int RunHeadless(const Options& o, GameSession& session, AutoPlayer& player, ReplayRun& replay) {
    // Without --frames a headless run plays one minute of game time.
    const long frames = o.frames.value_or(60L * 60L);
    for (long i = 0; i < frames; ++i) {
        replay.BeforeFrame();
        player.BeforeFrame();
        session.Frame();
    }
    std::printf("numberfall: ran %ld frames headless (%.1f s of game time)\n", frames, session.runtime().time.time);
    return replay.End() ? 0 : 1;
}

// Video drivers that show nothing: SDL falls back to them when no display opens.
bool ShowsNothing(const char* driver) {
    const std::string d = driver ? driver : "";
    return d == "offscreen" || d == "dummy" || d == "evdev";
}

// The window, or null with the reason printed. A driver that shows nothing
// counts as no display unless SDL_VIDEODRIVER asked for it by name.
std::unique_ptr<Window> OpenWindow(const Options& o) {
    WindowConfig wc;
    wc.width = wc.fieldWidth = kFieldWidth;
    wc.height = wc.fieldHeight = kFieldHeight;
    wc.fullscreen = o.fullscreen.value_or(false);
    wc.rendererDriver = o.renderer;
    WindowOpenResult opened = Window::Open(wc);
    if (!opened.window) {
        std::fprintf(stderr, "numberfall: %s\n", opened.error.c_str());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (ShowsNothing(driver) && !(asked && driver && SDL_strcasecmp(asked, driver) == 0)) {
        std::fprintf(stderr,
                     "numberfall: no display was found (SDL fell back to its \"%s\" video driver, which shows "
                     "nothing); run with --headless to play without a window\n",
                     driver);
        return nullptr;
    }
    return std::move(opened.window);
}

// Full screen is a borderless window over the whole display, the field
// letterboxed in it. SDL's desktop full screen needs a window manager to
// resize the window: without one the window kept its size while the drawing
// took the display's, and only a strip of the field showed.
void ApplyWindowSettings(Window& window, bool fullscreen, int scalePercent) {
    SDL_Window* w = window.sdlWindow();
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_SetWindowFullscreen(w, 0);
    const int display = std::max(0, SDL_GetWindowDisplayIndex(w));
    SDL_Rect whole{0, 0, window.fieldWidth(), window.fieldHeight()}, usable = whole;
    SDL_GetDisplayBounds(display, &whole);
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = whole;
    if (fullscreen) {
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, whole.x, whole.y);
        SDL_SetWindowSize(w, whole.w, whole.h);
        return;
    }
    // The chosen size, made smaller to fit the screen if it must.
    float scale = static_cast<float>(scalePercent) / 100.0f;
    scale = std::min({scale, static_cast<float>(usable.w) / window.fieldWidth(), static_cast<float>(usable.h) / window.fieldHeight()});
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, static_cast<int>(window.fieldWidth() * scale), static_cast<int>(window.fieldHeight() * scale));
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

int RunWindow(const Options& o, GameSession& session, AutoPlayer& player, Window& window, QuickStart& quick,
              ReplayRun& replay) {
    Runtime& rt = session.runtime();
    GraphicsSystem& graphics = GraphicsSystem::Get();
    quick.TakeSprites(graphics);
    GlyphAtlas glyphs;
    std::string error;
    if (!quick.TakeGlyphs(glyphs, &error)) {
        std::fprintf(stderr, "numberfall: cannot load the font: %s\n", error.c_str());
        return 1;
    }
    auto backend = CreateWindowBackend(window, graphics.atlas(), glyphs, &error);
    if (!backend) {
        std::fprintf(stderr, "numberfall: cannot draw: %s\n", error.c_str());
        return 1;
    }
    glyphs.ReleasePixels(); // the texture has them
    DeviceSystem& devices = DeviceSystem::Get();
    devices.input.SetScreenMapper([&window](Vec2 p) { return window.WindowToScreen(p.x, p.y); });
    // The capture mode's hand pictures become the window's mouse cursor.
    SystemCursor::SetBackend([&window, &graphics](const SystemCursor::Request& r) {
        std::string why;
        if (r.sprite.empty()) window.ResetCursor();
        else if (!window.SetCursor(graphics.atlas(), graphics.atlas().Find(r.sprite), r.hotSpot, &why))
            Log::Notice("Cursor picture " + r.sprite + " not shown: " + why);
    });
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.sdlWindow(), &w, &h);
        devices.input.SetWindowSize(w, h);
    }

    // Full screen and the window's size follow the settings; --fullscreen or
    // --windowed decides full screen for this launch, without storing it.
    bool fullscreen = o.fullscreen.value_or(DesktopSettings::Load().fullscreen);
    ApplyWindowSettings(window, fullscreen, DesktopSettings::Load().windowScale);
    Subscription windowChanged = DesktopSettings::OnWindowChanged.Add([&] {
        const DesktopSettings s = DesktopSettings::Load();
        fullscreen = s.fullscreen;
        ApplyWindowSettings(window, fullscreen, s.windowScale);
    });
    RenderList list;
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration<double>(Time::kFixedStep);
    auto last = Clock::now();
    // The first frame is updated before it is drawn, so the first picture
    // shows the scene started and no frame is drawn only to be drawn again.
    double accumulator = step.count();
    bool running = true;
    bool devicesOpened = false;
    long framesRun = 0;
    long framesDrawn = 0;
    bool pending = false; // a frame is drawn and waits to be shown
    // Pausing (Esc, P, focus lost) and muting (M) are the game's own: the
    // keys reach it through the input like any other.
    while (running) {
        // The sound device and the game controllers open once the first frame
        // is up (probing for them can take a tenth of a second); the silent
        // device the session started on hands it the clips, sources, volumes
        // and music, and pads already plugged in are announced as they open.
        if (framesDrawn > 0 && !devicesOpened) {
            devices.haptics = std::make_unique<ControllerHaptics>([](const std::string& l) { Log::Write(l); });
            AudioOptions ao;
            ao.log = [](const std::string& line) { Log::Notice(line); };
            std::unique_ptr<Audio> audio = OpenAudio(ao);
            audio->TakeOver(*devices.audio);
            devices.audio = std::move(audio);
            devicesOpened = true;
            last = Clock::now(); // the wait is not game time to catch up on
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            devices.haptics->HandleEvent(e);
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    DesktopSettings s = DesktopSettings::Load();
                    s.fullscreen = !fullscreen;
                    s.Save();
                    DesktopSettings::OnWindowChanged.Raise();
                }
            }
            // A replay's input comes from its file alone.
            if (!replay.playing()) devices.input.HandleEvent(e);
        }
        auto now = Clock::now();
        accumulator += std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (a dragged window) does not make the game race to catch up.
        if (accumulator > 0.25) accumulator = 0.25;
        int steps = 0;
        // With --frames N no batch goes past frame N, however far behind the
        // clock is (and --frames 0 draws the scene as loaded).
        while (accumulator >= step.count() && steps < 5 && !(o.frames && framesRun >= *o.frames)) {
            replay.BeforeFrame();
            player.BeforeFrame();
            session.Frame();
            accumulator -= step.count();
            ++steps;
            ++framesRun;
            // Presses count once, and a press between two frames waits for the next.
            if (!replay.playing()) devices.input.BeginFrame();
        }
        // The frame drawn last time is shown now that these updates are done:
        // the rasteriser was filling it while they ran.
        if (pending) backend->Present();
        graphics.Collect(list);
        SceneCamera* cam = SceneCamera::main();
        Camera view = cam ? cam->view() : Camera{};
        backend->Render(list, view);
        const bool last = o.frames && framesRun >= *o.frames;
        if (last) {
            if (!o.screenshot.empty() && !backend->SaveScreenshot(o.screenshot, &error)) {
                std::fprintf(stderr, "numberfall: cannot write the screenshot: %s\n", error.c_str());
                return 1;
            }
            running = false;
        }
        // The first frame and the last are shown at once.
        pending = !last && framesDrawn++ > 0;
        if (!pending) backend->Present();
        // The frame-rate cap holds without vsync too.
        auto spent = Clock::now() - now;
        auto budget = std::chrono::duration<double>(1.0 / 60.0);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    const bool replayDone = replay.End();
    // The scene's sound sources go before the device they play on.
    rt.Shutdown();
    SystemCursor::SetBackend(nullptr);
    window.ResetCursor();
    devices.audio = std::make_unique<NullAudio>();
    return replayDone ? 0 : 1;
}

} // namespace

int RunGame(const Options& given) {
    ReplayRun replay;
    if (const int status = replay.Prepare(given); status >= 0) return status;
    const Options& o = replay.options();
    const std::time_t startedAt = std::time(nullptr);
    SessionConfig config;
    config.seed = o.seed;
    config.dataDir = o.dataDir.empty() ? DataFolder::DefaultPath() : std::filesystem::path(o.dataDir);
    // Capture mode loads its prepared ships into the upgrade file: it keeps
    // its own saves, away from the player's, unless a folder is named.
    if (o.capture && o.dataDir.empty()) config.dataDir /= "capture";
    DebugOnly::allowed = o.debug;
    CaptureMode::requested = o.capture;
    config.forceLog = o.log;
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr, "numberfall: --screenshot needs the window; leave out --headless\n");
        return 2;
    }
    // The atlases and the clips are made while the window opens and the scene loads.
    QuickStart quick(o.headless ? std::string() : FontPath());
    // Nothing in the data folder is touched before the display is known to work.
    std::unique_ptr<Window> window;
    if (!o.headless && !(window = OpenWindow(o))) return 1;

    std::string error;
    if (!DataFolder::Use(config.dataDir, &error)) {
        std::fprintf(stderr, "numberfall: %s\n", error.c_str());
        return 1;
    }
    FolderLock lock;
    switch (lock.Take(config.dataDir, &error)) {
    case FolderLock::Result::Locked: break;
    case FolderLock::Result::Busy:
        std::fprintf(stderr, "numberfall: the game is already running on the data folder %s\n",
                     config.dataDir.string().c_str());
        return 1;
    case FolderLock::Result::Failed:
        std::fprintf(stderr, "numberfall: the data folder %s cannot be used: %s\n", config.dataDir.string().c_str(),
                     error.c_str());
        return 1;
    }
    // With the folder ours, any temporary file older than this launch is a killed save's leftover.
    std::vector<std::string> stale = RemoveStaleTemporaryFiles(config.dataDir, startedAt);
    if (!stale.empty()) {
        std::string names;
        for (const auto& n : stale) names += (names.empty() ? "" : ", ") + n;
        Log::Notice("Removed temporary files an earlier launch left: " + names);
    }
    try {
        GameSession session(config);
        AutoPlayer player(session, o.play, o.autoplay);
        replay.Begin(session);
        return window ? RunWindow(o, session, player, *window, quick, replay)
                      : RunHeadless(o, session, player, replay);
    } catch (const DataError& e) {
        std::fprintf(stderr, "numberfall: data error: %s\n", e.what());
        return 1;
    } catch (const fileio::FileUnusable& e) {
        std::fprintf(stderr,
                     "numberfall: cannot read %s: %s. Nothing was changed; make the file readable (or move it "
                     "away) and start again\n",
                     e.path().c_str(), e.cause().c_str());
        return 1;
    }
}

} // namespace nf
