// Tweens on scene objects and widgets, run on game time by the runtime.
// Every setter goes through a handle, so a tween never touches an object that
// was destroyed; loading a scene kills every tween.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/Tween.h"

namespace nf {

class CanvasGroup;
class Image;
class SpriteRenderer;
class UIText;

class TweenSystem final : public FrameSystem {
public:
    TweenManager manager;
    void LateFrame(Runtime& rt) override { manager.Update(rt.time.deltaTime, rt.time.unscaledDeltaTime); }
    void SceneUnloaded(Runtime&) override { manager.KillAll(); }
    static TweenSystem& Get() { return rt().System<TweenSystem>(); }
};

class Tweens {
public:
    static Tween Move(GameObject* o, Vec3 end, float duration);
    static Tween LocalMove(GameObject* o, Vec3 end, float duration);
    static Tween MoveX(GameObject* o, float x, float duration);
    static Tween MoveY(GameObject* o, float y, float duration);
    static Tween Scale(GameObject* o, Vec3 end, float duration);
    static Tween Rotate(GameObject* o, float zDegrees, float duration);
    // Along world points from the current position, at constant speed.
    static Tween Path(GameObject* o, std::vector<Vec3> points, float duration, PathType type = PathType::Linear);
    static Tween Fade(CanvasGroup* g, float alpha, float duration);
    static Tween Fade(Image* i, float alpha, float duration);
    static Tween Fade(UIText* t, float alpha, float duration);
    static Tween Color(SpriteRenderer* r, nf::Color c, float duration);
    static Tween Color(Image* i, nf::Color c, float duration);
    static Tween Fill(Image* i, float amount, float duration);
    // A value of your own (its address is the target).
    static Tween Float(float* value, float end, float duration) { return TweenSystem::Get().manager.To(value, end, duration); }
    static Tween DelayedCall(float delay, std::function<void()> fn) {
        return TweenSystem::Get().manager.DelayedCall(delay, std::move(fn));
    }
    static nf::Sequence Sequence() { return TweenSystem::Get().manager.CreateSequence(); }
    static int Kill(const void* target, bool complete = false) { return TweenSystem::Get().manager.Kill(target, complete); }
    static bool IsTweening(const void* target) { return TweenSystem::Get().manager.IsTweening(target); }
};

} // namespace nf
