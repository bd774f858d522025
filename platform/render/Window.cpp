#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

namespace {
constexpr const char* kNoDisplayHint = "run with --headless to play without a window";
constexpr const char* kCpuRenderer = "software";

bool HasRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// SDL talks to the session's message bus (for the screen saver and input
// methods). With no bus named in the environment or in the runtime folder,
// the bus library forks to run dbus-launch and ask it for one: where that
// program is not installed this cannot find a bus, and the fork and its
// failure cost the launch 10-15 ms. Only then is the bus named as disabled.
void SkipHopelessBusLaunch() {
    namespace fs = std::filesystem;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && fs::exists(fs::path(runtime) / "bus", ec)) return;
    const char* path = std::getenv("PATH");
    for (std::string_view dirs = path ? path : "/usr/bin:/bin"; !dirs.empty();) {
        const std::size_t colon = dirs.find(':');
        const fs::path dir(std::string(dirs.substr(0, colon)));
        if (!dir.empty() && access((dir / "dbus-launch").c_str(), X_OK) == 0) return;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Whether the X server offers direct rendering (DRI3 or DRI2). SDL has
// loaded libX11 already; it is looked up there rather than linked.
bool XServerHasDri(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true; // cannot tell: trust the render node
    using Query = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(dlsym(x11, "XQueryExtension"));
    bool dri = true;
    if (query) {
        int op = 0, event = 0, err = 0;
        dri = query(info.info.x11.display, "DRI3", &op, &event, &err) ||
              query(info.info.x11.display, "DRI2", &op, &event, &err);
    }
    dlclose(x11);
    return dri;
#else
    (void)window;
    return true;
#endif
}
} // namespace

// A cheap, honest test: without a DRM render node (/dev/dri/renderD*) no GPU
// driver can run at all; an X server without DRI3 or DRI2 (Xvfb, Xvnc) cannot
// hand a GPU to its clients either; and SDL's offscreen and dummy video drivers
// have none. There Mesa would draw through llvmpipe, slower than our CPU
// renderer and some 80 MiB heavier.
bool Window::GpuAvailable(SDL_Window* window) {
    const std::string video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (video == "offscreen" || video == "dummy") return false;
    if (!HasRenderNode()) return false;
    return video != "x11" || XServerHasDri(window);
}

std::vector<std::string> Window::RendererDrivers() {
    std::vector<std::string> names;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0) names.emplace_back(info.name);
    }
    return names;
}

WindowOpenResult Window::Open(const WindowConfig& config) {
    WindowOpenResult result;
    SkipHopelessBusLaunch();
    // An X server refuses connections for a moment while it resets after its
    // last client left (Xvfb does, between one window and the next).
    for (int tries = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++tries) {
        if (tries == 25 || !std::getenv("DISPLAY")) {
            result.error = std::string("no display was found (") + SDL_GetError() + "); " + kNoDisplayHint;
            return result;
        }
        SDL_Delay(20);
    }
    const std::string asked = config.rendererDriver.empty() ? "auto" : config.rendererDriver;
    std::vector<std::string> names = RendererDrivers();
    int index = -1;
    if (asked != "auto" && asked != kCpuRenderer) {
        auto it = std::find(names.begin(), names.end(), asked);
        if (it == names.end()) {
            std::string list = std::string("auto, ") + kCpuRenderer;
            for (const std::string& n : names)
                if (n != kCpuRenderer) list += ", " + n;
            result.error = "unknown renderer \"" + asked + "\" (available: " + list + ")";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return result;
        }
        index = static_cast<int>(it - names.begin());
    }
    std::unique_ptr<Window> w(new Window());
    w->config_ = config;

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
    if (!w->window_) {
        result.error = std::string("no display was found: cannot open a window (") + SDL_GetError() + "); " +
                       kNoDisplayHint;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    if (asked == kCpuRenderer || (asked == "auto" && !GpuAvailable(w->window_))) {
        // The window's surface without an OpenGL texture behind it: SDL
        // would otherwise load the GL driver just to present the surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        result.window = std::move(w);
        return result;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 rflags = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->renderer_ = SDL_CreateRenderer(w->window_, index, rflags | SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, index, rflags);
    if (!w->renderer_) {
        result.error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        return result;
    }
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    result.window = std::move(w);
    return result;
}

Window::~Window() {
    ResetCursor();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Window::SetCursor(const SpriteAtlas& atlas, SpriteId sprite, Vec2 hotSpot, std::string* error) {
    if (!sprite.valid() || !atlas.HasPixels()) {
        if (error) *error = "cannot set the cursor: no such sprite or no pixels";
        return false;
    }
    const PixelRect& r = atlas.Info(sprite).rect;
    // A copy of the sprite's cell, since the cursor keeps its own picture.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(r.w) * r.h * 4);
    for (int y = 0; y < r.h; ++y)
        std::copy_n(&atlas.Pixels()[(static_cast<std::size_t>(r.y + y) * atlas.width() + r.x) * 4],
                    static_cast<std::size_t>(r.w) * 4, &cell[static_cast<std::size_t>(y) * r.w * 4]);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(cell.data(), r.w, r.h, 32, r.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = std::string("cannot set the cursor: ") + SDL_GetError();
        return false;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, static_cast<int>(hotSpot.x), static_cast<int>(hotSpot.y));
    SDL_FreeSurface(surface);
    if (!cursor) {
        if (error) *error = std::string("cannot set the cursor: ") + SDL_GetError();
        return false;
    }
    SDL_SetCursor(cursor);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = cursor;
    return true;
}

void Window::ResetCursor() {
    if (!cursor_) return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
}

std::string Window::RendererName() const {
    if (!renderer_) return kCpuRenderer;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return {};
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::OutputSize(int& w, int& h) const {
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSizeInPixels(window_, &w, &h);
}

FieldRect Window::Field() const {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    FieldRect r;
    if (ow <= 0 || oh <= 0) return r;
    float scale = std::min(static_cast<float>(ow) / config_.fieldWidth, static_cast<float>(oh) / config_.fieldHeight);
    r.w = std::max(1, static_cast<int>(std::lround(config_.fieldWidth * scale)));
    r.h = std::max(1, static_cast<int>(std::lround(config_.fieldHeight * scale)));
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    r.scale = static_cast<float>(r.h) / config_.fieldHeight;
    return r;
}

Vec2 Window::WindowToScreen(float wx, float wy) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(ow, oh);
    float dpi = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
    FieldRect f = Field();
    float ox = wx * dpi, oy = wy * dpi;
    return {(ox - f.x) / f.scale, config_.fieldHeight - (oy - f.y) / f.scale};
}

Vec2 Window::NormalizedToScreen(float nx, float ny) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return WindowToScreen(nx * ww, ny * wh);
}

} // namespace nf
