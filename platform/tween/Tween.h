// Tweens: values animated over time by a manager the engine drives once a
// frame with Update(scaledDt, unscaledDt).
//
// Design notes
// - A tween writes its value through a setter and reads its start value
//   through a getter when it starts (after its delay), so anything (a
//   position, a scale, a canvas group's alpha) can be tweened. float, Vec2,
//   Vec3 and Color are supported; they are stored as up to four floats.
// - Every tween carries a target key (any address, usually the animated
//   object) so Kill(target) and IsTweening(target) find it.
// - Tween and Sequence are handles (slot index + generation). After a tween is
//   killed or has completed its handle reads as inactive, and every call on
//   it does nothing; no handle ever points at freed memory.
// - Callbacks may create and kill tweens while the manager updates: tweens
//   created during an update start moving on the next update, killed ones are
//   freed once the outermost update or kill call returns.
// - Game time: a tween follows scaledDt, so time scale 0 (scaledDt 0) freezes
//   it, unless it is marked SetUnscaledTime(). An update with dt 0 changes
//   nothing at all.
// - Loops: SetLoops(n) plays n times in all (-1 forever); the delay comes once,
//   before the first loop. OnComplete follows the last loop.
// - Sequences: a timeline of nested tweens, intervals and callbacks. Nested
//   tweens belong to their sequence (Kill and IsTweening see the sequence, and
//   killing a nested tween's handle does nothing); a sequence's target is the
//   one given with SetTarget, else the target of the first tween put into it.
//   On a restart loop a sequence puts its tweens back to their start values,
//   in reverse order, and fires its callbacks again. In the backward half of a
//   yoyo loop callbacks do not fire. A sequence runs on its own clock (linear,
//   scaled or unscaled as set on the sequence); the ease and clock of the
//   tweens inside it shape only their own stretch of the timeline.
// - A tween's getter and setter must stay callable while it runs: kill the
//   tweens of an object (Kill(object)) before the object goes away.
// - Speed-based tweens take "duration" as units per second and work out their
//   duration when they start; inside a sequence the value counts as seconds,
//   because the timeline needs every duration up front.
#pragma once

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenPath.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace nf {

enum class LoopType { Restart, Yoyo };

using TweenValues = std::array<float, 4>;

template <class T> struct TweenValueTraits;
template <> struct TweenValueTraits<float> {
    static constexpr int kCount = 1;
    static TweenValues Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const TweenValues& a) { return a[0]; }
};
template <> struct TweenValueTraits<Vec2> {
    static constexpr int kCount = 2;
    static TweenValues Pack(Vec2 v) { return {v.x, v.y, 0, 0}; }
    static Vec2 Unpack(const TweenValues& a) { return {a[0], a[1]}; }
};
template <> struct TweenValueTraits<Vec3> {
    static constexpr int kCount = 3;
    static TweenValues Pack(Vec3 v) { return {v.x, v.y, v.z, 0}; }
    static Vec3 Unpack(const TweenValues& a) { return {a[0], a[1], a[2]}; }
};
template <> struct TweenValueTraits<Color> {
    static constexpr int kCount = 4;
    static TweenValues Pack(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const TweenValues& a) { return {a[0], a[1], a[2], a[3]}; }
};

class TweenManager;
class Tween;
class Sequence;
namespace detail { struct TweenData; }

// What Tween and Sequence handles share. Calls on an inactive handle do nothing.
template <class Self>
class TweenHandleBase {
public:
    // True until the tween has completed or been killed.
    bool IsActive() const { return Resolve() != nullptr; }
    explicit operator bool() const { return IsActive(); }

    Self& SetEase(Ease ease);
    // Seconds before the tween starts; only before it has started.
    Self& SetDelay(float seconds);
    // Number of plays in all, -1 for endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value (or the path's points) is an offset from the start value.
    Self& SetRelative(bool relative = true);
    // The duration given at creation is a speed in units per second.
    Self& SetSpeedBased(bool speedBased = true);
    // Follow unscaled time, so the tween runs while the game is paused.
    Self& SetUnscaledTime(bool unscaled = true);
    Self& SetTarget(const void* target);
    Self& OnComplete(std::function<void()> callback);
    // Called after each update that moved the tween.
    Self& OnUpdate(std::function<void()> callback);

    // Stops the tween; with complete, first jumps to its end (the end of the
    // current loop when it loops forever) and fires OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Seconds of one loop (known once a speed-based tween has started), 0 when inactive.
    float Duration() const;
    // Seconds played since the delay ended, over all loops; 0 when inactive.
    float Elapsed() const;
    // The number of the loop now playing, from 0.
    int CompletedLoops() const;
    const void* Target() const;

    bool operator==(const TweenHandleBase& o) const {
        return manager_ == o.manager_ && index_ == o.index_ && generation_ == o.generation_;
    }

protected:
    friend class TweenManager;
    friend class Sequence;
    TweenHandleBase() = default;
    TweenHandleBase(TweenManager* m, std::uint32_t index, std::uint32_t generation)
        : manager_(m), index_(index), generation_(generation) {}
    detail::TweenData* Resolve() const;

    TweenManager* manager_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tween : public TweenHandleBase<Tween> {
public:
    Tween() = default;
    // Start from this value instead of the current one; it is written at once.
    template <class T> Tween& From(const T& startValue) {
        SetFromValues(TweenValueTraits<T>::Pack(startValue));
        return *this;
    }

private:
    friend class TweenManager;
    using TweenHandleBase<Tween>::TweenHandleBase;
    void SetFromValues(const TweenValues& values);
};

class Sequence : public TweenHandleBase<Sequence> {
public:
    Sequence() = default;

    // Put a tween or sequence at the end of the timeline.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    // Start a tween together with the last one appended or inserted.
    Sequence& Join(const Tween& tween);
    Sequence& Join(const Sequence& sequence);
    // Put a tween at a given time of the timeline.
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& Insert(float atSeconds, const Sequence& sequence);
    Sequence& AppendInterval(float seconds);
    // Delay everything already in the timeline (and what comes later) by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenManager;
    using TweenHandleBase<Sequence>::TweenHandleBase;
    enum class Place { End, WithLast, At };
    Sequence& Add(Place place, float at, TweenManager* m, std::uint32_t index, std::uint32_t generation);
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tween a value from its current value (read when the tween starts) to `end`.
    template <class T>
    Tween To(const void* target, std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(const T&)>> setter, T end, float duration) {
        using Traits = TweenValueTraits<T>;
        return MakeValueTween(
            target, Traits::kCount, [g = std::move(getter)] { return Traits::Pack(g()); },
            [s = std::move(setter)](const TweenValues& v) { s(Traits::Unpack(v)); }, Traits::Pack(end), duration);
    }
    // Tween a plain variable; its address is the target.
    template <class T> Tween To(T* value, T end, float duration) {
        return To<T>(value, [value] { return *value; }, [value](const T& v) { *value = v; }, end, duration);
    }

    // Move along `points`, starting from the current position (read when the
    // tween starts), at constant speed along the path; it ends exactly on the
    // last point.
    Tween Path(const void* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
               std::vector<Vec3> points, float duration, PathType type = PathType::Linear);

    // Calls `callback` after `delay` seconds of game time.
    Tween DelayedCall(float delay, std::function<void()> callback);

    Sequence CreateSequence();

    void Update(float scaledDt, float unscaledDt);

    // Kills the running tweens and sequences whose target is `target`; with
    // complete, each first jumps to its end and fires OnComplete. Returns how many.
    int Kill(const void* target, bool complete = false);
    bool IsTweening(const void* target) const;
    void KillAll(bool complete = false);
    // Running tweens and sequences, not counting those nested in a sequence.
    int ActiveCount() const;

private:
    template <class> friend class TweenHandleBase;
    friend class Tween;
    friend class Sequence;
    struct Impl;

    Tween MakeValueTween(const void* target, int count, std::function<TweenValues()> getter,
                         std::function<void(const TweenValues&)> setter, const TweenValues& end, float duration);

    std::unique_ptr<Impl> impl_;
};

} // namespace nf
