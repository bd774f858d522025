/*
 * Collects what the scene shows each frame into a RenderList. Renderers register with
 * GraphicsSystem on enabling and remember their index in slot_; LateFrame closes gaps in that list
 * and then ticks the renderers, and Collect asks the active ones to draw, followed by the
 * interface, extra drawers and transition overlays. Sprites are named by string and resolved to
 * atlas ids, building the atlas on first need. Cameras keep a separate list, from which main()
 * takes the first active one.
 */
#include "platform/engine/Rendering.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ScreenTransition.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
std::vector<Ref<SceneCamera>>& Cameras() {
    static std::vector<Ref<SceneCamera>> c;
    return c;
}
// Narrowing alone would wrap 40000 to -25536; clamping gives 32767, so a large order stays large.
std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
} // namespace

// ------------------------------------------------------------ camera

void SceneCamera::OnEnable() { Cameras().push_back(this); }

void SceneCamera::OnDisable() {
    std::erase_if(Cameras(), [this](const Ref<SceneCamera>& c) { return !c || c.get() == this; });
}

SceneCamera* SceneCamera::main() {
    for (auto& c : Cameras())
        if (SceneCamera* cam = c.get(); cam && cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

Camera SceneCamera::view() const {
    Camera c;
    c.orthographicSize = orthographicSize;
    c.backgroundColor = backgroundColor;
    Vec3 p = gameObject()->position();
    c.position = p;
    c.screenWidth = Screen::width();
    c.screenHeight = Screen::height();
    return c;
}

// ------------------------------------------------------------ renderers

void Renderer::OnEnable() {
    GraphicsSystem& g = GraphicsSystem::Get();
    if (slot_ >= 0) return;
    slot_ = static_cast<int>(g.renderers_.size());
    g.renderers_.push_back(this);
}

void Renderer::OnDisable() {
    if (slot_ < 0 || !Runtime::exists()) return;
    if (auto* g = rt().FindSystem<GraphicsSystem>()) {
        // Blanked, not erased: erasing would shift later renderers away from their slot_ and
        // disturb a LateFrame loop in progress. LateFrame removes the gap.
        g->renderers_[static_cast<std::size_t>(slot_)] = nullptr;
        g->holes_ = true;
    }
    slot_ = -1;
}

Color SpriteRenderer::drawnColor() const {
    Color c = color;
    // The tint multiplies channel by channel, alpha included: 0.5 red under a material's 0.8 gives
    // 0.4.
    if (Material* m = sharedMaterial.get()) c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
    return c;
}

void SpriteRenderer::Draw(RenderList& list) {
    if (resolved_ != sprite) {
        id_ = GraphicsSystem::Get().Sprite(sprite);
        resolved_ = sprite;
    }
    if (!id_.valid()) return;
    const GameObject* o = gameObject();
    SpriteDraw d;
    d.sprite = id_;
    Vec3 p = o->position();
    d.position = {p.x, p.y};
    d.rotation = o->rotation().EulerZ();
    Vec3 s = o->lossyScale();
    // Mirroring is a negative scale: (2, 1) with flipX becomes (-2, 1).
    d.scale = {flipX ? -s.x : s.x, flipY ? -s.y : s.y};
    d.size = size;
    d.color = drawnColor();
    d.layer = Clamp16(sortingLayer);
    d.order = Clamp16(sortingOrder);
    list.Add(d);
}

void TextLabel::Draw(RenderList& list) {
    if (text.empty()) return;
    const GameObject* o = gameObject();
    TextDraw d;
    Vec3 p = o->position();
    d.position = {p.x, p.y};
    // Text has one size, so only the y scale counts: font size 2 at scale (3, 0.5) draws at 1.
    d.size = fontSize * o->lossyScale().y;
    d.rotation = o->rotation().EulerZ();
    d.color = color;
    d.align = align;
    d.outline = outline;
    d.layer = Clamp16(sortingLayer);
    d.order = Clamp16(sortingOrder);
    list.Add(d, text);
}

// ------------------------------------------------------------ particles

void ParticleEffect::configure() {
    ParticleSettings& s = system_.settings();
    s.startLifetime = lifetime;
    s.startSpeed = speed;
    s.startSize = size;
    s.startColor = startColor;
    s.gravity = gravity;
    s.drag = drag;
    s.spread = spread;
    s.direction = direction;
    s.alignToVelocity = alignToVelocity;
    s.stretch = stretch;
    s.sprite = GraphicsSystem::Get().Sprite(sprite);
    s.layer = Clamp16(sortingLayer);
    s.order = Clamp16(sortingOrder);
    system_.SetFirstBurstCount(burstMin, burstMax);
}

void ParticleEffect::Start() {
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    // Settings are copied at each Play, so fields edited while playing take effect at the next
    // Play.
    configure();
    Vec3 p = gameObject()->position();
    system_.position = {p.x, p.y};
    system_.rotation = gameObject()->rotation().EulerZ();
    system_.Play();
    played_ = true;
}

// played_ stays set, so Tick and Draw go on running after a stop.
void ParticleEffect::Stop() { system_.Stop(); }

void ParticleEffect::Tick(float dt) {
    if (!played_) return;
    Vec3 p = gameObject()->position();
    system_.position = {p.x, p.y};
    system_.Update(dt);
    // The object goes only once the effect has played and died out; the destroyPending test avoids
    // asking again while removal is waiting.
    if (destroyWhenDone && !system_.IsAlive() && !gameObject()->destroyPending()) rt().Destroy(gameObject());
}

void ParticleEffect::Draw(RenderList& list) {
    if (played_) system_.Draw(list, GraphicsSystem::Get().atlas());
}

// ------------------------------------------------------------ the system

GraphicsSystem::GraphicsSystem() = default;

void GraphicsSystem::BuildAtlas(bool withPixels) {
    atlas_.Build(withPixels);
    atlasBuilt_ = true;
}

SpriteId GraphicsSystem::Sprite(const std::string& name) {
    if (!atlasBuilt_) BuildAtlas(false);
    return atlas_.Find(name);
}

void GraphicsSystem::LateFrame(Runtime& r) {
    if (holes_) {
        std::erase(renderers_, nullptr);
        // [A, gap, C] becomes [A, C], so C's slot_ must drop from 2 to 1, or its OnDisable would
        // blank the wrong entry.
        for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->slot_ = static_cast<int>(i);
        holes_ = false;
    }
    const float dt = r.time.deltaTime;
    // Indexed because a Tick may enable or disable renderers, growing the list or leaving null
    // entries.
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        if (Renderer* rd = renderers_[i]) rd->Tick(dt);
}

void GraphicsSystem::Collect(RenderList& list) {
    list.Clear();
    // Draw must not enable a renderer: growing renderers_ would invalidate this range loop.
    for (Renderer* rd : renderers_)
        if (rd && rd->isActiveAndEnabled()) rd->Draw(list);
    if (auto* ui = rt().FindSystem<UISystem>()) ui->Draw(list);
    for (auto& draw : interfaceDrawers) draw(list);
    for (ScreenTransition* t : rt().FindObjectsOfType<ScreenTransition>()) list.AddOverlay(t->CurrentColor());
}

} // namespace nf
