// The game window and its SDL renderer, or none when our CPU renderer draws
// it (SoftRenderBackend), which needs only the window's surface.
//
// The play field has a fixed logical size (540 x 960 reference pixels) and is
// scaled to fit the window, keeping its aspect; the rest of the window shows
// black bars. Everything measured in "screen points" is in field pixels with
// the origin at the bottom-left, y up; FieldRect() says where the field sits in
// the renderer's output pixels.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/SpriteAtlas.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;

namespace nf {

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Numberfall";
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;         // tests and benchmarks may not want it on screen
    // "auto" (or empty): our CPU renderer on a machine without a GPU, SDL's
    // accelerated renderer otherwise; "software": our CPU renderer; any other
    // name: that SDL render driver ("opengl", "opengles2", ...).
    std::string rendererDriver;
    int fieldWidth = 540;        // logical size of the play field
    int fieldHeight = 960;
};

// Output-pixel rectangle of the play field inside the window.
struct FieldRect {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1; // output pixels per field pixel
};

class Window;

struct WindowOpenResult {
    std::unique_ptr<Window> window;
    std::string error; // set when window is null
};

class Window {
public:
    // Opens the window and its renderer. Never throws: when no display can be
    // opened, the result carries a message telling to run with --headless.
    static WindowOpenResult Open(const WindowConfig& config);
    // Names of the renderer drivers SDL offers on this machine.
    static std::vector<std::string> RendererDrivers();
    // Whether SDL's accelerated renderer would run on a GPU here (what "auto" asks).
    static bool GpuAvailable(SDL_Window* window);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    // Null when the CPU renderer draws the window.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool usesCpuRenderer() const { return !renderer_; }
    // "software" for the CPU renderer, else the SDL driver's name.
    std::string RendererName() const;
    const WindowConfig& config() const { return config_; }

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool IsFullscreen() const;

    // Size of the renderer's output in pixels (may exceed the window size on high-DPI screens).
    void OutputSize(int& w, int& h) const;
    FieldRect Field() const;
    int fieldWidth() const { return config_.fieldWidth; }
    int fieldHeight() const { return config_.fieldHeight; }

    // A point in window coordinates (as in SDL mouse events, origin top-left)
    // as a screen point of the field (origin bottom-left, y up). Points in the
    // bars fall outside [0, field size].
    Vec2 WindowToScreen(float windowX, float windowY) const;
    // The system mouse cursor shows a sprite of the atlas (which must have
    // pixels); `hotSpot` is the pointing pixel from the sprite's top-left.
    // False with a message when the system refuses the picture.
    bool SetCursor(const SpriteAtlas& atlas, SpriteId sprite, Vec2 hotSpot, std::string* error = nullptr);
    void ResetCursor();

    // A touch position normalised to the window ([0, 1], origin top-left) as a screen point.
    Vec2 NormalizedToScreen(float nx, float ny) const;

private:
    Window() = default;
    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
};

} // namespace nf
