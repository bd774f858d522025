/*
 * Places, draws and hit-tests the widgets of the enabled canvases. Canvases join and leave the
 * system's list as they are enabled and disabled, and walk visits their widgets in drawing order,
 * carrying alpha and press blocking down the tree. Draw and HitTest share that walk, so the widget
 * painted last is the first to be offered a press. PointerDown keeps the pressed button as a
 * handle for PointerUp to click.
 */
#include "platform/engine/UI.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"

namespace nf {

void UICanvas::OnEnable() { UISystem::Get().canvases_.push_back(this); }

// Uses FindSystem rather than Get, so a canvas disabled during teardown does not create a new
// UISystem. Handles that have expired are swept out in the same pass.
void UICanvas::OnDisable() {
    if (!Runtime::exists()) return;
    if (auto* ui = rt().FindSystem<UISystem>())
        std::erase_if(ui->canvases_, [this](const Ref<UICanvas>& c) { return !c || c.get() == this; });
}

// Position (270, 480), size (100, 40), scale 2 and a centred pivot give (170, 440). Rotation plays
// no part.
Vec2 UIElement::min() const {
    Vec3 p = gameObject()->position();
    Vec3 s = gameObject()->lossyScale();
    return {p.x - size.x * s.x * pivot.x, p.y - size.y * s.y * pivot.y};
}

bool UIElement::Contains(Vec2 point) const {
    Vec2 lo = min();
    Vec3 s = gameObject()->lossyScale();
    return point.x >= lo.x && point.y >= lo.y && point.x <= lo.x + size.x * s.x && point.y <= lo.y + size.y * s.y;
}

namespace {
// Centre of the rectangle, for drawing.
Vec2 Centre(const UIElement& e) {
    Vec2 lo = e.min();
    Vec3 s = e.gameObject()->lossyScale();
    return {lo.x + e.size.x * s.x * 0.5f, lo.y + e.size.y * s.y * 0.5f};
}
// Clamped first, since a bare cast would wrap 32768 to -32768 and send a top widget to the bottom.
std::int16_t Order(int order) { return static_cast<std::int16_t>(std::clamp(order, -32768, 32767)); }
} // namespace

void Image::DrawWidget(RenderList& list, float alpha, int order) {
    SpriteDraw d;
    d.sprite = GraphicsSystem::Get().Sprite(sprite);
    if (!d.sprite.valid()) return;
    d.position = Centre(*this);
    Vec3 s = gameObject()->lossyScale();
    d.size = {size.x * s.x, size.y * s.y};
    d.rotation = gameObject()->rotation().EulerZ();
    d.color = color;
    d.color.a *= alpha;
    d.space = Space::Interface;
    d.order = Order(order);
    d.fill = fillMethod;
    d.fillAmount = fillAmount;
    list.Add(d);
}

void UIText::DrawWidget(RenderList& list, float alpha, int order) {
    if (text.empty()) return;
    TextDraw d;
    Vec2 c = Centre(*this);
    Vec2 lo = min();
    Vec3 s = gameObject()->lossyScale();
    // The anchor depends on the alignment: left edge, right edge or centre, at mid-height in each
    // case.
    d.position = align == HAlign::Left ? Vec2{lo.x, c.y} : align == HAlign::Right ? Vec2{lo.x + size.x * s.x, c.y} : c;
    d.size = fontSize * s.y;
    d.color = color;
    d.color.a *= alpha;
    d.align = align;
    d.outline = outline;
    d.shadow = shadow;
    d.space = Space::Interface;
    d.order = Order(order);
    list.Add(d, text);
}

void Slider::DrawWidget(RenderList& list, float alpha, int order) {
    SpriteDraw back;
    back.sprite = GraphicsSystem::Get().Sprite("rounded_rect");
    if (!back.sprite.valid()) return;
    Vec3 s = gameObject()->lossyScale();
    Vec2 lo = min();
    back.position = Centre(*this);
    back.size = {size.x * s.x, size.y * s.y};
    back.color = backColor;
    back.color.a *= alpha;
    back.space = Space::Interface;
    back.order = Order(order);
    list.Add(back);
    // The value may lie outside its range, so the fraction is clamped here; an empty range counts
    // as 0 and draws no fill.
    float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (t <= 0) return;
    SpriteDraw fill = back;
    fill.size = {size.x * s.x * t, size.y * s.y};
    // The fill is placed by its centre, which moves so that the left edge stays put: with lo.x
    // 100, width 200 and t 0.25 it is 50 wide, centred at 125.
    fill.position = {lo.x + fill.size.x * 0.5f, back.position.y};
    fill.color = fillColor;
    fill.color.a *= alpha;
    list.Add(fill);
}

// The search starts at the widget's own object, and a disabled group has no say.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

void Button::Click() {
    auto handlers = onClick; // a handler may rebind the button
    OnAnyClick.Raise(*this);
    for (auto& h : handlers)
        if (h) h();
}

// ------------------------------------------------------------ the system

UISystem::UISystem() = default;

void UISystem::walk(const std::function<void(UIElement&, float, bool)>& visit) {
    std::vector<UICanvas*> order;
    for (auto& c : canvases_)
        if (UICanvas* cv = c.get(); cv && cv->isActiveAndEnabled()) order.push_back(cv);
    // The sort is stable, so canvases with equal sortingOrder stay in the order they were enabled,
    // the latest on top.
    std::stable_sort(order.begin(), order.end(), [](UICanvas* a, UICanvas* b) { return a->sortingOrder < b->sortingOrder; });
    struct Rec {
        static void Go(GameObject* o, float alpha, bool blocks, const std::function<void(UIElement&, float, bool)>& v) {
            if (!o->activeInHierarchy()) return;
            if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
                // Nested groups at 0.5 and 0.5 leave 0.25. Blocking, once off, cannot be turned on
                // again by a group further down.
                alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts;
            }
            for (auto& c : o->components())
                if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->enabled()) v(*e, alpha, blocks);
            // Iterates over a copy, so a visit that changes the child list does not break the
            // loop.
            for (GameObject* ch : std::vector<GameObject*>(o->children())) Go(ch, alpha, blocks, v);
        }
    };
    for (UICanvas* cv : order) Rec::Go(cv->gameObject(), 1.0f, true, visit);
}

void UISystem::Draw(RenderList& list) {
    int order = 0;
    walk([&](UIElement& e, float alpha, bool) {
        if (alpha > 0.001f) e.DrawWidget(list, alpha, order);
        // Counts skipped widgets too, so fading one out does not shift the order numbers of those
        // after it.
        ++order;
    });
}

UIElement* UISystem::HitTest(Vec2 point) {
    UIElement* top = nullptr;
    walk([&](UIElement& e, float, bool blocks) {
        // Alpha is not looked at here, so a fully faded widget can still take a press.
        if (blocks && e.raycastTarget && e.Contains(point)) top = &e; // later draws on top
    });
    return top;
}

bool UISystem::PointerDown(Vec2 point) {
    UIElement* hit = HitTest(point);
    pressed_ = nullptr;
    if (!hit) return false;
    // The press goes to the button under it, or to a button it lies within.
    for (GameObject* o = hit->gameObject(); o; o = o->parent())
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) {
            // The search ends at the nearest enabled button even if it is not interactable, so the
            // press does not pass to an outer one, and it still counts as taken.
            if (b->IsInteractable()) pressed_ = b;
            break;
        }
    return true;
}

void UISystem::PointerUp(Vec2 point) {
    Button* b = pressed_.get();
    pressed_ = nullptr;
    // Checked again because the button may have changed since the press. Only its own rectangle is
    // tested, so a widget now covering it does not stop the click.
    if (b && b->isActiveAndEnabled() && b->IsInteractable() && b->Contains(point)) b->Click();
}

} // namespace nf
