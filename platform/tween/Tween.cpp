/*
 * Plays tweens: single values, points along paths and timed sequences of both, moved on by the
 * time steps passed to Update. Callers hold handles made of a slot index and a generation; a
 * handle call first resolves these to a live TweenData and has no effect if there is none. Update
 * advances the roots: Advance uses up the delay, Start fixes the start and end values on first
 * play, and Seek renders a position, for a sequence by seeking its nested tweens. Callbacks may
 * create or kill tweens midway, so killing only marks a record dead, and Flush frees it once the
 * outermost Scope ends.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace nf {
namespace detail {

enum class TweenKind { Value, Path, Sequence };

struct SequenceItem {
    // Seconds from the start of the sequence's loop; the nested tween's own delay comes on top.
    double at = 0;
    TweenData* tween = nullptr;       // nested tween or sequence; null for a callback
    std::function<void()> callback;
    bool fired = false;               // callback fired, or nested tween seen to its end, in this loop
};

struct TweenData {
    std::uint32_t index = 0;
    TweenKind kind = TweenKind::Value;
    const void* target = nullptr;
    // Set by SetTarget, even for a null target, so that Sequence::Add does not then take over a
    // child's target.
    bool targetSet = false;

    float duration = 0;  // seconds of one loop; a speed until a speed-based tween starts
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool relative = false;
    bool speedBased = false;
    bool unscaled = false;
    std::function<void()> action;  // DelayedCall's call, made on completion before onComplete
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // Value tweens.
    int count = 0;
    // endSetting is what the caller gave; Start derives end from it, because a relative end needs
    // the start value first.
    TweenValues start{}, end{}, endSetting{};
    bool hasFrom = false;
    std::function<TweenValues()> get;
    std::function<void(const TweenValues&)> set;

    // Path tweens.
    std::vector<Vec3> points;
    PathType pathType = PathType::Linear;
    SampledPath path;
    std::function<Vec3()> getPos;
    std::function<void(const Vec3&)> setPos;

    // Sequences: items sorted by time, equal times in the order they were added.
    std::vector<SequenceItem> items;
    // Start time of the tween added last, which Join reuses. Callbacks leave it alone.
    double lastStart = 0;
    // Seconds of one loop. It is at least the time of the latest item and may be longer through
    // intervals.
    double length = 0;
    // The loop that the items' fired flags refer to; SeekSequence moves it on.
    int cycle = 0;

    // Set once the tween is nested. The parent then drives it, while its slot goes on owning the
    // record.
    TweenData* parent = nullptr;
    bool alive = true;
    bool started = false;
    bool delayDone = false;
    // A value above 0 also bars the tween from joining a sequence, or a sequence from taking
    // tweens.
    double delayElapsed = 0;
    double elapsed = 0;  // played time after the delay, over all loops
};

} // namespace detail

using detail::SequenceItem;
using detail::TweenData;
using detail::TweenKind;

struct TweenManager::Impl {
    struct Slot {
        std::uint32_t generation = 1;
        // Held by pointer so that the record stays in place when slots grows; roots, items and
        // parent keep raw pointers to it.
        std::unique_ptr<TweenData> data;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    // Slots of dead tweens, whose records stay readable until Flush.
    std::vector<std::uint32_t> pendingFree;
    std::vector<TweenData*> roots;  // in creation order
    int depth = 0;                  // > 0 while user callbacks may run

    // Freeing waits until no callback of ours is on the stack.
    struct Scope {
        Impl& impl;
        explicit Scope(Impl& i) : impl(i) { ++impl.depth; }
        // Scopes nest: a Kill made inside an Update callback takes depth from 2 to 1 and frees
        // nothing; the end of Update then does the flush.
        ~Scope() {
            if (--impl.depth == 0) impl.Flush();
        }
    };

    // Reuses a freed slot if there is one and keeps its generation, so handles to the former
    // tenant stay stale. The push to roots may move that vector, which is why loops that run
    // callbacks go by index.
    TweenData& Create(TweenKind kind) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].data = std::make_unique<TweenData>();
        TweenData& t = *slots[index].data;
        t.index = index;
        t.kind = kind;
        roots.push_back(&t);
        return t;
    }

    std::uint32_t GenerationOf(const TweenData& t) const { return slots[t.index].generation; }

    // The generation tells a reused slot from the tween a handle was made for. A dead record is
    // refused too, although it still exists until Flush.
    TweenData* Resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots.size()) return nullptr;
        const Slot& s = slots[index];
        if (s.generation != generation || !s.data || !s.data->alive) return nullptr;
        return s.data.get();
    }

    void MarkDead(TweenData& t) {
        // Keeps an index from being queued twice, which would later hand one slot to two tweens.
        if (!t.alive) return;
        t.alive = false;
        std::uint32_t& g = slots[t.index].generation;
        // Bumped at once rather than on freeing, so handles go stale before any completion
        // callback runs. 0 is skipped on wrap-around and so is never a live generation.
        if (++g == 0) g = 1;
        pendingFree.push_back(t.index);
        for (SequenceItem& item : t.items)
            if (item.tween) MarkDead(*item.tween);
    }

    void Flush() {
        // Must come before the records are freed, since the test reads them. Nested tweens leave
        // roots here as well, but live on under their parent.
        std::erase_if(roots, [](TweenData* t) { return !t->alive || t->parent; });
        for (std::uint32_t index : pendingFree) {
            slots[index].data.reset();
            freeSlots.push_back(index);
        }
        pendingFree.clear();
    }

    static double LoopDuration(const TweenData& t) {
        return t.kind == TweenKind::Sequence ? t.length : static_cast<double>(t.duration);
    }
    // Seconds over all loops without the delay; infinite for an endless tween, so its end is never
    // reached by playing.
    static double TotalSpan(const TweenData& t) {
        if (t.loops < 0) return std::numeric_limits<double>::infinity();
        return LoopDuration(t) * t.loops;
    }

    // Runs on first play, not on creation, so the getter reads the value as it is after the delay
    // or after earlier tweens of a sequence have moved it.
    static void Start(TweenData& t) {
        t.started = true;
        // Inside a sequence the duration stays in seconds, because Add has already counted it into
        // the sequence's length.
        const bool bySpeed = t.speedBased && !t.parent;
        if (t.kind == TweenKind::Value) {
            if (!t.hasFrom && t.get) t.start = t.get();
            float sq = 0;
            for (int i = 0; i < 4; ++i) {
                t.end[i] = t.relative ? t.start[i] + t.endSetting[i] : t.endSetting[i];
                if (i < t.count) sq += (t.end[i] - t.start[i]) * (t.end[i] - t.start[i]);
            }
            // Distance over speed: from (0, 0) to (3, 4) at speed 10 takes 5 / 10 = 0.5 s. Speed 0
            // gives a practically endless duration instead of a division by zero.
            if (bySpeed) t.duration = t.duration > 0 ? std::sqrt(sq) / t.duration : FLT_MAX;
        } else if (t.kind == TweenKind::Path) {
            Vec3 from = t.getPos ? t.getPos() : Vec3{};
            std::vector<Vec3> pts;
            pts.reserve(t.points.size() + 1);
            pts.push_back(from);
            // Relative points are offsets from the starting position, not from the point before.
            for (Vec3 p : t.points) pts.push_back(t.relative ? from + p : p);
            t.path = SampledPath(pts, t.pathType);
            if (bySpeed) t.duration = t.duration > 0 ? t.path.Length() / t.duration : FLT_MAX;
        }
        // A loop of no length cannot repeat forever.
        if (t.loops < 0 && LoopDuration(t) <= 0) t.loops = 1;
    }

    static void Apply(TweenData& t, float eased) {
        if (t.kind == TweenKind::Value) {
            // A DelayedCall has no components, so it has nothing to write.
            if (t.count == 0 || !t.set) return;
            TweenValues v{};
            // eased may lie outside 0 to 1 for Back and Elastic, which carries the value past its
            // ends.
            for (int i = 0; i < t.count; ++i) v[i] = t.start[i] + (t.end[i] - t.start[i]) * eased;
            t.set(v);
        } else if (t.kind == TweenKind::Path) {
            if (t.setPos && !t.path.Empty()) t.setPos(t.path.PointAt(eased));
        }
    }

    // Loop number and progress in it at `elapsed`; the end of the last loop
    // counts as progress 1 of that loop.
    static void LoopAt(const TweenData& t, double elapsed, int& loop, double& progress) {
        // With L = 2 and 3 loops, 5 s is loop 2 at progress 0.5, 4 s is loop 2 at progress 0, and
        // 6 s is loop 2 at progress 1. A loop of no length counts as finished.
        double L = LoopDuration(t);
        if (L <= 0) {
            loop = t.loops > 0 ? t.loops - 1 : 0;
            progress = 1;
            return;
        }
        double c = std::floor(elapsed / L);
        if (t.loops > 0 && c >= t.loops) {
            loop = t.loops - 1;
            progress = 1;
            return;
        }
        loop = static_cast<int>(c);
        progress = (elapsed - c * L) / L;
    }

    static void RenderLeaf(TweenData& t, double elapsed) {
        int loop;
        double progress;
        LoopAt(t, elapsed, loop, progress);
        // Reversed before easing, so the way back retraces the same curve. A yoyo of 2 loops
        // therefore ends on its start value.
        if (t.loopType == LoopType::Yoyo && (loop % 2) == 1) progress = 1 - progress;
        Apply(t, EaseValue(t.ease, static_cast<float>(progress)));
    }

    // The action may kill the tween or its sequence; the record still exists for the second call
    // because the caller's Scope holds back the flush.
    void FireCompletion(TweenData& t) {
        if (t.action) t.action();
        if (t.onComplete) t.onComplete();
    }

    // Brings `t` to `to` seconds of play. Forward seeks fire sequence
    // callbacks and nested completions; backward ones only set values.
    void Seek(TweenData& t, double to, bool forward) {
        if (!t.started) Start(t);
        if (t.kind == TweenKind::Sequence)
            SeekSequence(t, to, forward);
        else
            RenderLeaf(t, to);
        // Stored before the caller runs onUpdate, so Elapsed() there already gives the new time.
        t.elapsed = to;
    }

    // Chooses the loop by the same rule as LoopAt: the exact end of the last loop still belongs to
    // that loop.
    int SequenceLoopAt(const TweenData& s, double to) const {
        if (s.length <= 0) return s.loops > 0 ? s.loops - 1 : 0;
        double c = std::floor(to / s.length);
        if (s.loops > 0 && c >= s.loops) return s.loops - 1;
        return static_cast<int>(c);
    }

    void SeekSequence(TweenData& s, double to, bool forward) {
        const double L = s.length;
        const bool yoyo = s.loopType == LoopType::Yoyo;
        int target = SequenceLoopAt(s, to);
        if (forward) {
            // Each loop left behind is played to its end, so a long step skips no callbacks. With
            // L = 1, going from cycle 0 to 2.5 s finishes loops 0 and 1, then enters loop 2 at
            // 0.5.
            while (s.cycle < target) {
                bool backHalf = yoyo && (s.cycle % 2) == 1;
                // An odd yoyo loop runs from L down to 0 as a backward move, so it sets values but
                // fires neither callbacks nor nested completions.
                GoTo(s, backHalf ? 0.0 : L, !backHalf);
                if (!s.alive) return;
                ++s.cycle;
                BeginLoop(s);
                if (!s.alive) return;
            }
        } else {
            s.cycle = target;
        }
        // At the end of the last loop cycle stays at loops - 1, so local comes out as L, not 0.
        double local = std::clamp(to - static_cast<double>(s.cycle) * L, 0.0, std::max(L, 0.0));
        bool backHalf = yoyo && (s.cycle % 2) == 1;
        GoTo(s, backHalf ? L - local : local, forward && !backHalf);
    }

    // A new loop of a sequence: everything is ahead again; a restart loop
    // also puts its tweens back to their start values, latest first.
    void BeginLoop(TweenData& s) {
        for (SequenceItem& item : s.items) item.fired = false;
        if (s.loopType != LoopType::Restart) return;
        // In reverse order, the earliest tween writes last, so its start value stands when several
        // tweens drive the same property.
        for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
            if (it->tween && it->tween->started) Seek(*it->tween, 0, false);
            // Setters are the caller's code and may kill the sequence; hence this test after each
            // step that can run one.
            if (!s.alive) return;
        }
    }

    // Moves a sequence to position `p` of its current loop.
    void GoTo(TweenData& s, double p, bool forward) {
        if (forward) {
            for (std::size_t i = 0; i < s.items.size(); ++i) {
                SequenceItem& item = s.items[i];
                // A finished tween is not written again, so it cannot overwrite a later one on the
                // same property.
                if (item.fired) continue;
                if (!item.tween) {
                    if (item.at > p) continue;
                    // Marked before the call, so a callback that completes its own sequence
                    // through Kill is not fired a second time.
                    item.fired = true;
                    if (item.callback) item.callback();
                    if (!s.alive) return;
                    continue;
                }
                TweenData& c = *item.tween;
                // Seconds into the nested tween once its delay is over: at p = 1.5, an item at 1
                // with a delay of 0.2 has played 0.3.
                double play = p - item.at - c.delay;
                if (play < 0) continue;
                double total = TotalSpan(c);
                double cp = std::min(play, total);
                Seek(c, cp, true);
                if (!s.alive) return;
                if (c.onUpdate) {
                    c.onUpdate();
                    if (!s.alive) return;
                }
                // total is finite here, because Add turns an endless tween into a single loop.
                if (cp >= total) {
                    item.fired = true;
                    FireCompletion(c);
                    if (!s.alive) return;
                }
            }
        } else {
            // Latest first, so where tweens share a property, the earlier one has the last word
            // after later ones are rewound.
            for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
                SequenceItem& item = *it;
                if (!item.tween) {
                    // Going back past a callback only arms it again; it is not called.
                    if (item.at > p) item.fired = false;
                    continue;
                }
                TweenData& c = *item.tween;
                // Nothing was written yet, and seeking would make Start read its start value at
                // the wrong moment.
                if (!c.started) continue;
                double total = TotalSpan(c);
                double cp = std::clamp(p - item.at - c.delay, 0.0, total);
                if (cp < total) item.fired = false;
                // A tween already at this time is left alone, so one resting at its start or end
                // does not overwrite others. A nested sequence is always visited.
                if (cp == c.elapsed && c.kind != TweenKind::Sequence) continue;
                Seek(c, cp, false);
                if (!s.alive) return;
            }
        }
    }

    void Finish(TweenData& t) {
        // Dead before its callbacks run: they can no longer reach this tween through its handle or
        // target, and so cannot complete it again.
        MarkDead(t);
        FireCompletion(t);
    }

    void Advance(TweenData& t, double dt) {
        // Written this way round so that NaN is turned away along with zero and negative steps.
        if (!(dt > 0)) return;
        if (!t.delayDone) {
            t.delayElapsed += dt;
            if (t.delayElapsed < t.delay) return;
            // The part of the step beyond the delay is played at once: delay 0.5, 0.4 already
            // waited and a step of 0.3 play 0.2.
            dt = t.delayElapsed - t.delay;
            t.delayDone = true;
        }
        if (!t.started) Start(t);
        // Read only after Start, which may change both the duration and the loop count.
        double total = TotalSpan(t);
        double to = t.elapsed + dt;
        bool done = to >= total;
        if (done) to = total;
        Seek(t, to, true);
        // A setter or callback run by Seek may have killed the tween; going on would fire its
        // completion after that.
        if (!t.alive) return;
        if (t.onUpdate) {
            t.onUpdate();
            if (!t.alive) return;
        }
        if (done) Finish(t);
    }

    // Skips what is left of the delay and jumps to the end. Sequence callbacks still ahead are
    // fired on the way, but the tween's own onUpdate is not called.
    void CompleteNow(TweenData& t) {
        if (!t.alive) return;
        t.delayDone = true;
        if (!t.started) Start(t);
        if (t.loops < 0) {
            // Endless: end where the loop now playing ends.
            double L = LoopDuration(t);
            // With L = 2 and 5 s played, floor(2.5) + 1 = 3 loops, so the tween ends at 6 s.
            t.loops = L > 0 ? static_cast<int>(std::floor(t.elapsed / L)) + 1 : 1;
        }
        Seek(t, TotalSpan(t), true);
        if (!t.alive) return;
        Finish(t);
    }

    void Kill(TweenData& t, bool complete) {
        if (complete)
            CompleteNow(t);
        else
            MarkDead(t);
    }
};

// ---- handles ----------------------------------------------------------------

template <class Self>
TweenData* TweenHandleBase<Self>::Resolve() const {
    return manager_ ? manager_->impl_->Resolve(index_, generation_) : nullptr;
}

template <class Self>
Self& TweenHandleBase<Self>::SetEase(Ease ease) {
    if (auto* t = Resolve()) t->ease = ease;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetDelay(float seconds) {
    // Refused once nested, as the parent's length already includes the delay. While the delay is
    // still running it can be changed.
    if (auto* t = Resolve(); t && !t->parent && !t->started) t->delay = std::max(0.0f, seconds);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetLoops(int loops, LoopType type) {
    if (auto* t = Resolve(); t && !t->parent && !t->started) {
        // Any negative count means endless, and 0 is raised to 1.
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        t->loopType = type;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetRelative(bool relative) {
    // Allowed for a nested tween too, since it changes the end value but not the time taken.
    if (auto* t = Resolve(); t && !t->started) t->relative = relative;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetSpeedBased(bool speedBased) {
    if (auto* t = Resolve(); t && !t->parent && !t->started && t->kind != TweenKind::Sequence)
        t->speedBased = speedBased;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetUnscaledTime(bool unscaled) {
    // Update reads this on roots only; nested tweens follow the clock of their outermost sequence.
    if (auto* t = Resolve()) t->unscaled = unscaled;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::SetTarget(const void* target) {
    if (auto* t = Resolve()) {
        t->target = target;
        t->targetSet = true;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::OnComplete(std::function<void()> callback) {
    if (auto* t = Resolve()) t->onComplete = std::move(callback);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenHandleBase<Self>::OnUpdate(std::function<void()> callback) {
    if (auto* t = Resolve()) t->onUpdate = std::move(callback);
    return static_cast<Self&>(*this);
}

template <class Self>
void TweenHandleBase<Self>::Kill(bool complete) {
    TweenData* t = Resolve();
    // A nested tween cannot be killed alone; it dies with its sequence.
    if (!t || t->parent) return;
    TweenManager::Impl& impl = *manager_->impl_;
    TweenManager::Impl::Scope scope(impl);
    impl.Kill(*t, complete);
}

template <class Self>
float TweenHandleBase<Self>::Duration() const {
    const TweenData* t = Resolve();
    // Before the start, a speed-based tween holds its speed in duration, so 0 is returned instead.
    // The result covers one loop without delay.
    if (!t || (t->speedBased && !t->started)) return 0.0f;
    return static_cast<float>(TweenManager::Impl::LoopDuration(*t));
}

template <class Self>
float TweenHandleBase<Self>::Elapsed() const {
    const TweenData* t = Resolve();
    return t ? static_cast<float>(t->elapsed) : 0.0f;
}

template <class Self>
int TweenHandleBase<Self>::CompletedLoops() const {
    const TweenData* t = Resolve();
    if (!t) return 0;
    int loop;
    double progress;
    // The index of the loop in play equals the number finished before it. At the very end of a
    // tween with 3 loops this still gives 2.
    TweenManager::Impl::LoopAt(*t, t->elapsed, loop, progress);
    return loop;
}

template <class Self>
const void* TweenHandleBase<Self>::Target() const {
    const TweenData* t = Resolve();
    return t ? t->target : nullptr;
}

// The member templates are defined in this source file, so both handle types are instantiated here
// for other files to link against.
template class TweenHandleBase<Tween>;
template class TweenHandleBase<Sequence>;

void Tween::SetFromValues(const TweenValues& values) {
    TweenData* t = Resolve();
    if (!t || t->kind != TweenKind::Value || t->started) return;
    t->hasFrom = true;
    t->start = values;
    // Written right away, so the object already shows its start value during a delay or before a
    // sequence reaches the tween.
    if (t->set) t->set(values);
}

// Both must be unplayed roots of the same manager, since an index means nothing in another
// manager's slots. Two distinct roots also cannot form a cycle of parents. If a condition fails,
// nothing changes.
Sequence& Sequence::Add(Place place, float at, TweenManager* m, std::uint32_t index, std::uint32_t generation) {
    TweenData* s = Resolve();
    if (!s || m != manager_ || s->parent || s->started || s->delayElapsed > 0) return *this;
    TweenData* c = manager_->impl_->Resolve(index, generation);
    if (!c || c == s || c->parent || c->started || c->delayElapsed > 0) return *this;
    if (c->loops < 0) c->loops = 1;  // an endless tween would never let the sequence go on
    double span = c->delay + TweenManager::Impl::TotalSpan(*c);
    // Appending A (1 s) and B (2 s) puts them at 0 and 1; joining C then puts it at 1 as well, and
    // the length is 3 unless C runs longer.
    double start = place == Place::End ? s->length : place == Place::WithLast ? s->lastStart : std::max(0.0f, at);
    c->parent = s;
    s->lastStart = start;
    s->length = std::max(s->length, start + span);
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), start,
                                [](double v, const SequenceItem& item) { return v < item.at; });
    s->items.insert(pos, SequenceItem{start, c, {}, false});
    // The first child with a target lends it to the sequence, so that killing by target reaches
    // the whole group; nested tweens are not looked at there.
    if (!s->targetSet && !s->target) s->target = c->target;
    return *this;
}

Sequence& Sequence::Append(const Tween& t) { return Add(Place::End, 0, t.manager_, t.index_, t.generation_); }
Sequence& Sequence::Append(const Sequence& t) { return Add(Place::End, 0, t.manager_, t.index_, t.generation_); }
Sequence& Sequence::Join(const Tween& t) { return Add(Place::WithLast, 0, t.manager_, t.index_, t.generation_); }
Sequence& Sequence::Join(const Sequence& t) { return Add(Place::WithLast, 0, t.manager_, t.index_, t.generation_); }
Sequence& Sequence::Insert(float at, const Tween& t) { return Add(Place::At, at, t.manager_, t.index_, t.generation_); }
Sequence& Sequence::Insert(float at, const Sequence& t) {
    return Add(Place::At, at, t.manager_, t.index_, t.generation_);
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenData* s = Resolve(); s && !s->started) s->length += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenData* s = Resolve();
    if (!s || s->started || !(seconds > 0)) return *this;
    // Every item moves by the same amount, which keeps the order; lastStart moves too, so a later
    // Join still lines up.
    for (SequenceItem& item : s->items) item.at += seconds;
    s->length += seconds;
    s->lastStart += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Appending at the back keeps items sorted, because no item lies beyond length.
    if (TweenData* s = Resolve(); s && !s->started) s->items.push_back(SequenceItem{s->length, nullptr, std::move(callback), false});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    TweenData* s = Resolve();
    if (!s || s->started) return *this;
    double at = std::max(0.0f, atSeconds);
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), at,
                                [](double v, const SequenceItem& item) { return v < item.at; });
    s->items.insert(pos, SequenceItem{at, nullptr, std::move(callback), false});
    // Stretches the loop if needed, so that play reaches the callback's time.
    s->length = std::max(s->length, at);
    return *this;
}

// ---- manager -----------------------------------------------------------------

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr requires. Tweens still playing go without
// their callbacks, and handles must not be used afterwards.
TweenManager::~TweenManager() = default;

Tween TweenManager::MakeValueTween(const void* target, int count, std::function<TweenValues()> getter,
                                   std::function<void(const TweenValues&)> setter, const TweenValues& end,
                                   float duration) {
    TweenData& t = impl_->Create(TweenKind::Value);
    t.target = target;
    t.count = count;
    t.get = std::move(getter);
    t.set = std::move(setter);
    // Only stored: end values and the getter are evaluated in Start.
    t.endSetting = end;
    t.duration = std::max(0.0f, duration);
    return Tween(this, t.index, impl_->GenerationOf(t));
}

Tween TweenManager::Path(const void* target, std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
                         std::vector<Vec3> points, float duration, PathType type) {
    TweenData& t = impl_->Create(TweenKind::Path);
    t.target = target;
    t.getPos = std::move(getter);
    t.setPos = std::move(setter);
    t.points = std::move(points);
    t.pathType = type;
    t.duration = std::max(0.0f, duration);
    return Tween(this, t.index, impl_->GenerationOf(t));
}

// A value tween with no components and no duration, so it completes on the first Update that uses
// up the delay. It has no target until SetTarget is called.
Tween TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    TweenData& t = impl_->Create(TweenKind::Value);
    t.delay = std::max(0.0f, delay);
    t.action = std::move(callback);
    return Tween(this, t.index, impl_->GenerationOf(t));
}

// Fill it before the next Update: an empty sequence has length 0 and finishes on its first
// positive step.
Sequence TweenManager::CreateSequence() {
    TweenData& t = impl_->Create(TweenKind::Sequence);
    t.ease = Ease::Linear;
    return Sequence(this, t.index, impl_->GenerationOf(t));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    Impl::Scope scope(*impl_);
    // Tweens created by callbacks during this update wait for the next one.
    const std::size_t n = impl_->roots.size();
    // By index, since callbacks may add to roots. Entries do not shift meanwhile, because the
    // Scope holds back Flush.
    for (std::size_t i = 0; i < n; ++i) {
        TweenData* t = impl_->roots[i];
        if (!t->alive || t->parent) continue;
        impl_->Advance(*t, t->unscaled ? unscaledDt : scaledDt);
    }
}

// Returns the number of roots ended, a sequence counting as one. Tweens created by completion
// callbacks lie beyond n and survive, even with the same target.
int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    Impl::Scope scope(*impl_);
    int killed = 0;
    const std::size_t n = impl_->roots.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenData* t = impl_->roots[i];
        if (!t->alive || t->parent || t->target != target) continue;
        ++killed;
        impl_->Kill(*t, complete);
    }
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    for (const TweenData* t : impl_->roots)
        if (t->alive && !t->parent && t->target == target) return true;
    return false;
}

// With complete set, callbacks may create new tweens; these are not killed, so the manager need
// not be empty afterwards.
void TweenManager::KillAll(bool complete) {
    Impl::Scope scope(*impl_);
    const std::size_t n = impl_->roots.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenData* t = impl_->roots[i];
        if (t->alive && !t->parent) impl_->Kill(*t, complete);
    }
}

// Dead and newly nested tweens can stay in roots until the next Flush, so both are filtered out
// here.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (const TweenData* t : impl_->roots)
        if (t->alive && !t->parent) ++n;
    return n;
}

} // namespace nf
