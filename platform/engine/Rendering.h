// Drawing in the scene: the main camera, sprite renderers, world text labels
// and particle effects. Each frame that is shown, the graphics system walks the
// enabled renderers (in the order they were first enabled, so equal sorting
// orders never flicker) and fills a render list for the backend. Nothing the
// logic does depends on whether a frame is drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"

namespace nf {

// The play field in screen pixels (the window scales it to fit). The game
// sets its size at start; until then there is no field (0 x 0).
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static inline int width_ = 0, height_ = 0;
};

class SceneCamera : public Behaviour<SceneCamera> {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.05f, 0.06f, 0.12f, 1};

    void OnEnable() override;
    void OnDisable() override;
    // The enabled camera that came first; nullptr if none.
    static SceneCamera* main();
    // Screen points: field pixels from the bottom-left, y up; z is the depth.
    Vec3 WorldToScreenPoint(Vec3 world) const { return view().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return view().ScreenToWorldPoint(screen); }
    Camera view() const;
};

// Something drawn in the world.
class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    Renderer() = default;
    Renderer(const Renderer& o) : Component(o), sortingLayer(o.sortingLayer), sortingOrder(o.sortingOrder) {}
    void OnEnable() override;
    void OnDisable() override;
    virtual void Draw(RenderList& list) = 0;
    // Game-time update of renderers that animate (particles).
    virtual void Tick(float) {}

private:
    friend class GraphicsSystem;
    int slot_ = -1;
};

class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
public:
    std::string sprite;
    Color color = Color::white();
    Vec2 size{0, 0}; // 0: the sprite's own size
    bool flipX = false;
    bool flipY = false;
    Ref<Material> sharedMaterial; // its colour multiplies ours
    void Draw(RenderList& list) override;
    Color drawnColor() const;

private:
    SpriteId id_;
    std::string resolved_;
};

// Text in the world (hit points on enemies, power on rockets).
class TextLabel : public Behaviour<TextLabel, Renderer> {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 0.4f; // world units
    HAlign align = HAlign::Center;
    bool outline = true;
    void Draw(RenderList& list) override;
};

// A particle burst. Plays when it wakes (unless told not to) and, when
// `destroyWhenDone`, removes its object once its last particle is gone.
class ParticleEffect : public Behaviour<ParticleEffect, Renderer> {
public:
    std::string sprite = "particle";
    int burstMin = 12, burstMax = 18;
    MinMax lifetime{0.35f, 0.7f};
    MinMax speed{2.0f, 5.0f};
    MinMax size{0.08f, 0.2f};
    Color startColor = Color::white();
    float gravity = 0, drag = 1.5f;
    float spread = 360, direction = 90;
    bool alignToVelocity = false;
    float stretch = 1;
    bool playOnAwake = true;
    bool destroyWhenDone = true;

    void Start() override;
    void Play();
    void Stop();
    void SetStartColor(Color c) { startColor = c; }
    bool isPlaying() const { return system_.IsAlive(); }
    int particleCount() const { return system_.ParticleCount(); }
    void Tick(float dt) override;
    void Draw(RenderList& list) override;

private:
    void configure();
    ParticleSystem system_;
    bool played_ = false;
};

// Keeps the sprite atlas and the list of renderers; fills a render list on demand.
class GraphicsSystem final : public FrameSystem {
public:
    GraphicsSystem();
    void LateFrame(Runtime& rt) override;
    // Walks the scene's renderers and interface into `list`.
    void Collect(RenderList& list);
    SpriteAtlas& atlas() { return atlas_; }
    // Builds the atlas; with pixels for a window, without for headless runs.
    void BuildAtlas(bool withPixels);
    SpriteId Sprite(const std::string& name);
    static GraphicsSystem& Get() { return rt().System<GraphicsSystem>(); }

    // Interface drawing hooks (the UI layer adds itself here).
    std::vector<std::function<void(RenderList&)>> interfaceDrawers;

private:
    friend class Renderer;
    SpriteAtlas atlas_;
    bool atlasBuilt_ = false;
    std::vector<Renderer*> renderers_;
    bool holes_ = false;
};

} // namespace nf
