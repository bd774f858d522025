// Data-file names and fields of the engine's own components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

// Reads through a three-part vector and drops z. The temporary starts from v, so parts the reader
// does not set come back unchanged.
void ReadVec2(FieldReader& r, const char* key, Vec2& v) {
    Vec3 t{v.x, v.y, 0};
    r.get(key, t);
    v = {t.x, t.y};
}

void ReadAlign(FieldReader& r, HAlign& a) {
    std::string s;
    r.get("align", s);
    // An empty string is treated like a missing key: the component keeps its own alignment. An
    // unknown word is reported through fail and also leaves the alignment as it was.
    if (s.empty()) return;
    if (s == "left") a = HAlign::Left;
    else if (s == "center") a = HAlign::Center;
    else if (s == "right") a = HAlign::Right;
    else r.fail("align", "expected \"left\", \"center\" or \"right\"");
}

// Accepts a list of one or two numbers: [0.5] builds the range from that single value, while [0.5,
// 1.2] gives the minimum and then the maximum. The order is not checked here.
void ReadMinMax(FieldReader& r, const char* key, MinMax& m) {
    std::vector<float> v;
    r.get(key, v);
    // A missing key and an empty list look the same at this point, and both keep the component's
    // default range.
    if (v.empty()) return;
    if (v.size() == 1) m = MinMax(v[0]);
    else if (v.size() == 2) m = MinMax(v[0], v[1]);
    else r.fail(key, "expected [value] or [min, max]");
}

// Shared by sprites, text labels and particle effects, so all three use the same sorting keys in
// the data.
void ReadRenderer(FieldReader& r, Renderer& c) {
    r.get("sortingLayer", c.sortingLayer);
    r.get("sortingOrder", c.sortingOrder);
}

// The common part of each interface element. Components that call it need no size, pivot or
// raycast keys of their own.
void ReadElement(FieldReader& r, UIElement& e) {
    ReadVec2(r, "size", e.size);
    ReadVec2(r, "pivot", e.pivot);
    r.get("raycastTarget", e.raycastTarget);
}

// Acts only on an explicit false. Leaving the key out, or writing true, does not touch the
// component's state.
void ReadEnabled(FieldReader& r, Component& c) {
    bool on = true;
    r.get("enabled", on);
    if (!on) c.SetEnabled(false);
}

} // namespace

// Ties each component type to the name used for it in data files, with a function that copies its
// fields from the reader. The strings are the data format: renaming one means changing the files
// that use it, while a C++ field can be renamed freely. A field with no line here cannot be set
// from data.
void RegisterEngineComponents() {
    PrefabLoader::Register<SceneCamera>("SceneCamera", [](SceneCamera& c, FieldReader& r) {
        r.get("orthographicSize", c.orthographicSize);
        r.get("backgroundColor", c.backgroundColor);
    });
    PrefabLoader::Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, FieldReader& r) {
        ReadRenderer(r, c);
        r.get("sprite", c.sprite);
        r.get("color", c.color);
        // Two-dimensional here, unlike the "size" of a particle effect, which is a range.
        ReadVec2(r, "size", c.size);
        r.get("flipX", c.flipX);
        r.get("flipY", c.flipY);
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<TextLabel>("TextLabel", [](TextLabel& c, FieldReader& r) {
        ReadRenderer(r, c);
        r.get("text", c.text);
        r.get("color", c.color);
        r.get("fontSize", c.fontSize);
        r.get("outline", c.outline);
        ReadAlign(r, c.align);
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<ParticleEffect>("ParticleEffect", [](ParticleEffect& c, FieldReader& r) {
        ReadRenderer(r, c);
        r.get("sprite", c.sprite);
        r.get("burstMin", c.burstMin);
        r.get("burstMax", c.burstMax);
        // Lifetime, speed and size take the [value] or [min, max] form, while the burst limits are
        // two separate keys.
        ReadMinMax(r, "lifetime", c.lifetime);
        ReadMinMax(r, "speed", c.speed);
        ReadMinMax(r, "size", c.size);
        r.get("startColor", c.startColor);
        r.get("gravity", c.gravity);
        r.get("drag", c.drag);
        r.get("spread", c.spread);
        r.get("direction", c.direction);
        r.get("alignToVelocity", c.alignToVelocity);
        r.get("stretch", c.stretch);
        r.get("playOnAwake", c.playOnAwake);
        r.get("destroyWhenDone", c.destroyWhenDone);
    });
    PrefabLoader::Register<CircleCollider2D>("CircleCollider2D", [](CircleCollider2D& c, FieldReader& r) {
        r.get("radius", c.radius);
        r.get("isTrigger", c.isTrigger);
        ReadVec2(r, "offset", c.offset);
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, FieldReader& r) {
        // The box takes a width and a height where the circle takes a single radius; the trigger
        // and offset keys are the same for both.
        ReadVec2(r, "size", c.size);
        r.get("isTrigger", c.isTrigger);
        ReadVec2(r, "offset", c.offset);
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<Rigidbody2D>("Rigidbody2D", [](Rigidbody2D& c, FieldReader& r) {
        ReadVec2(r, "velocity", c.velocity);
        r.get("angularVelocity", c.angularVelocity);
    });
    PrefabLoader::Register<AudioSource>("AudioSource", [](AudioSource& c, FieldReader& r) {
        r.get("clip", c.clip);
        r.get("pitch", c.pitch);
        r.get("volume", c.volume);
    });
    PrefabLoader::Register<UICanvas>("UICanvas", [](UICanvas& c, FieldReader& r) { r.get("sortingOrder", c.sortingOrder); });
    // SettingsPanel and WorldOverPanel hide their group in Start, so for those panels the values
    // read here hold only until then.
    PrefabLoader::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& r) {
        r.get("alpha", c.alpha);
        r.get("interactable", c.interactable);
        r.get("blocksRaycasts", c.blocksRaycasts);
    });
    PrefabLoader::Register<Image>("Image", [](Image& c, FieldReader& r) {
        ReadElement(r, c);
        r.get("sprite", c.sprite);
        r.get("color", c.color);
        r.get("fillAmount", c.fillAmount);
        // The method is read as text first, so that an unknown word can be reported. Both "none"
        // and a missing key assign nothing and leave the component's initial method in place.
        std::string fill;
        r.get("fillMethod", fill);
        if (fill == "horizontal") c.fillMethod = FillMethod::Horizontal;
        else if (fill == "vertical") c.fillMethod = FillMethod::Vertical;
        else if (fill == "radial") c.fillMethod = FillMethod::Radial360;
        else if (!fill.empty() && fill != "none") r.fail("fillMethod", "expected none, horizontal, vertical or radial");
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<UIText>("UIText", [](UIText& c, FieldReader& r) {
        ReadElement(r, c);
        r.get("text", c.text);
        r.get("color", c.color);
        r.get("fontSize", c.fontSize);
        r.get("outline", c.outline);
        r.get("shadow", c.shadow);
        ReadAlign(r, c.align);
        ReadEnabled(r, c);
    });
    PrefabLoader::Register<Button>("Button", [](Button& c, FieldReader& r) {
        ReadElement(r, c);
        r.get("interactable", c.interactable);
        // Click actions go through the reader's separate actions call, since they are not a plain
        // value like the other fields.
        r.actions("onClick", c.onClick);
    });
    PrefabLoader::Register<Slider>("Slider", [](Slider& c, FieldReader& r) {
        ReadElement(r, c);
        r.get("interactable", c.interactable);
        r.get("minValue", c.minValue);
        r.get("maxValue", c.maxValue);
        // For the two volume sliders this is only a starting value: SettingsPanel overwrites it
        // with a percentage from the stored settings, so their minimum and maximum should suit a
        // scale of 0 to 100.
        r.get("value", c.value);
        r.get("backColor", c.backColor);
        r.get("fillColor", c.fillColor);
    });
}

} // namespace nf
