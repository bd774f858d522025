// The user interface: canvases of widgets laid out in reference pixels
// (540 x 960, origin at the bottom-left, y up) and scaled to the window.
//
// An object under a Canvas is placed by its position in reference pixels
// (parents offset their children). Widgets draw in hierarchy order, later
// siblings on top; canvases by their sorting order. A pointer press hit-tests
// from the top down: the first raycast target it finds takes the press, so a
// press on a panel or button never reaches the play field. Canvas groups
// multiply alpha, make the widgets below them non-interactable, or (with
// blocksRaycasts off) let presses through. A button clicks when the press that
// began on it ends on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderList.h"

namespace nf {

class UICanvas : public Behaviour<UICanvas> {
public:
    int sortingOrder = 0;
    void OnEnable() override;
    void OnDisable() override;
};

class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// A widget with a rectangle centred on its object (by `pivot`), in reference pixels.
class UIElement : public Component {
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool raycastTarget = true;
    UIElement() = default;
    UIElement(const UIElement& o) : Component(o), size(o.size), pivot(o.pivot), raycastTarget(o.raycastTarget) {}
    // The rectangle's bottom-left corner and size, in reference pixels.
    Vec2 min() const;
    bool Contains(Vec2 point) const;
    virtual void DrawWidget(RenderList&, float /*alpha*/, int /*order*/) {}
};

class Image : public Behaviour<Image, UIElement> {
public:
    std::string sprite = "white";
    Color color = Color::white();
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    void DrawWidget(RenderList& list, float alpha, int order) override;
};

class UIText : public Behaviour<UIText, UIElement> {
public:
    UIText() { raycastTarget = false; }
    std::string text;
    Color color = Color::white();
    float fontSize = 32; // reference pixels
    HAlign align = HAlign::Center;
    bool outline = false;
    bool shadow = true;
    void DrawWidget(RenderList& list, float alpha, int order) override;
};

class Selectable : public UIElement {
public:
    bool interactable = true;
    Selectable() = default;
    Selectable(const Selectable& o) : UIElement(o), interactable(o.interactable) {}
    // Interactable itself and under no canvas group that says otherwise.
    bool IsInteractable() const;
};

class Button : public Behaviour<Button, Selectable> {
public:
    std::vector<std::function<void()>> onClick;
    // Raised by every press before the button's own handlers (the click sound).
    static inline GameEvent<Button&> OnAnyClick;
    void Click();
};

class Slider : public Behaviour<Slider, Selectable> {
public:
    float minValue = 0, maxValue = 1, value = 0;
    Color backColor{1, 1, 1, 0.2f};
    Color fillColor = Color::white();
    float normalizedValue() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
    void DrawWidget(RenderList& list, float alpha, int order) override;
};

class UISystem final : public FrameSystem {
public:
    UISystem();
    // A pointer press at a screen point (reference pixels): true if the
    // interface took it (the play field must then ignore this finger).
    bool PointerDown(Vec2 point);
    void PointerUp(Vec2 point);
    // The topmost raycast target at a point, or nullptr.
    UIElement* HitTest(Vec2 point);
    void Draw(RenderList& list);
    static UISystem& Get() { return rt().System<UISystem>(); }

private:
    friend class UICanvas;
    void walk(const std::function<void(UIElement&, float alpha, bool blocks)>& visit);
    std::vector<Ref<UICanvas>> canvases_;
    Ref<Button> pressed_;
};

} // namespace nf
