/*
 * Builds tweens that read and write one property of a scene object or widget, and hands them to
 * the current runtime's TweenSystem. The single-value tweens go through Make, which wraps a getter
 * and a setter around a handle; Path wraps its own pair because it takes a list of points. Values
 * then change in the late part of the frame, after LateUpdate.
 */
#include "platform/engine/Tweens.h"

#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
template <class C, class T, class Get, class Set>
Tween Make(C* c, T end, float duration, Get get, Set set) {
    // The closures keep a handle, not the pointer: once the target is destroyed, the getter gives
    // T{} and the setter does nothing.
    Ref<C> ref = c;
    return TweenSystem::Get().manager.To<T>(
        c, [ref, get]() -> T { C* p = ref.get(); return p ? get(*p) : T{}; },
        [ref, set](const T& v) { if (C* p = ref.get()) set(*p, v); }, end, duration);
}
} // namespace

Tween Tweens::Move(GameObject* o, Vec3 end, float d) {
    return Make(o, end, d, [](GameObject& g) { return g.position(); }, [](GameObject& g, Vec3 v) { g.SetPosition(v); });
}
Tween Tweens::LocalMove(GameObject* o, Vec3 end, float d) {
    return Make(o, end, d, [](GameObject& g) { return g.localPosition(); },
                [](GameObject& g, Vec3 v) { g.SetLocalPosition(v); });
}
Tween Tweens::MoveX(GameObject* o, float x, float d) {
    return Make(o, x, d, [](GameObject& g) { return g.position().x; }, [](GameObject& g, float v) {
        // The other axes are read afresh at each write, so MoveX and MoveY can run together on one
        // object.
        Vec3 p = g.position();
        g.SetPosition({v, p.y, p.z});
    });
}
Tween Tweens::MoveY(GameObject* o, float y, float d) {
    return Make(o, y, d, [](GameObject& g) { return g.position().y; }, [](GameObject& g, float v) {
        Vec3 p = g.position();
        g.SetPosition({p.x, v, p.z});
    });
}
Tween Tweens::Scale(GameObject* o, Vec3 end, float d) {
    return Make(o, end, d, [](GameObject& g) { return g.localScale(); }, [](GameObject& g, Vec3 v) { g.SetLocalScale(v); });
}
Tween Tweens::Rotate(GameObject* o, float z, float d) {
    // The angle is tweened as a plain number, not along the shorter arc: from 170 to -170 it turns
    // back through 0. Each write replaces the whole local rotation, so a tilt about x or y is
    // lost.
    return Make(o, z, d, [](GameObject& g) { return g.localRotation().EulerZ(); },
                [](GameObject& g, float v) { g.SetLocalRotation(Quat::AngleAxisZ(v)); });
}
Tween Tweens::Path(GameObject* o, std::vector<Vec3> points, float d, PathType type) {
    Ref<GameObject> ref = o;
    return TweenSystem::Get().manager.Path(
        o, [ref] { GameObject* g = ref.get(); return g ? g->position() : Vec3{}; },
        [ref](const Vec3& v) { if (GameObject* g = ref.get()) g->SetPosition(v); }, std::move(points), d, type);
}
Tween Tweens::Fade(CanvasGroup* g, float a, float d) {
    return Make(g, a, d, [](CanvasGroup& c) { return c.alpha; }, [](CanvasGroup& c, float v) { c.alpha = v; });
}
Tween Tweens::Fade(Image* i, float a, float d) {
    return Make(i, a, d, [](Image& c) { return c.color.a; }, [](Image& c, float v) { c.color.a = v; });
}
Tween Tweens::Fade(UIText* t, float a, float d) {
    return Make(t, a, d, [](UIText& c) { return c.color.a; }, [](UIText& c, float v) { c.color.a = v; });
}
Tween Tweens::Color(SpriteRenderer* r, nf::Color c, float d) {
    return Make(r, c, d, [](SpriteRenderer& s) { return s.color; }, [](SpriteRenderer& s, nf::Color v) { s.color = v; });
}
// Writes alpha along with the other channels, so a Fade on the same image at the same time
// competes with it.
Tween Tweens::Color(Image* i, nf::Color c, float d) {
    return Make(i, c, d, [](Image& s) { return s.color; }, [](Image& s, nf::Color v) { s.color = v; });
}
Tween Tweens::Fill(Image* i, float a, float d) {
    return Make(i, a, d, [](Image& c) { return c.fillAmount; }, [](Image& c, float v) { c.fillAmount = v; });
}

} // namespace nf
