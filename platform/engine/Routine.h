// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Stage::Spawn() {
//       for (...) { ...; co_await WaitForSeconds(pause); }
//   }
//   StartCoroutine(Spawn());
//
// A routine runs synchronously up to its first wait inside StartCoroutine, then
// is resumed by the scene once per frame after the frame ticks, when its wait
// is over. Waits read game time, so time scale 0 freezes them. A routine ends
// with its owner: deactivating or destroying the owner's object (or stopping
// the routine) destroys the coroutine frame, and it never resumes after that.
// `co_await Other()` starts Other on the same owner and waits for it to end;
// Other belongs to the routine that awaits it, so stopping that routine ends
// Other at once too (and whatever Other awaits in turn). A routine merely
// waited for with WaitRoutine{handle} was started by someone else and goes on.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Entity.h"

namespace nf {

class RoutineScheduler;

// Identifies a running routine; stale once it ended or was stopped.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitRoutine {
    RoutineHandle routine;
};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind { None, Frame, GameTime, RealTime, Routine, Condition };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;          // game or real seconds
        std::uint64_t wakeFrame = 0; // frame at which a Frame wait may resume
        RoutineHandle waitFor;
        std::function<bool()> condition;
        std::exception_ptr error;
        RoutineScheduler* scheduler = nullptr;
        Handle owner;
        // The routine waited for is this one's own child (co_await Child()).
        bool awaitsChild = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitRoutine w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(Routine&& child);
    };
    using Coro = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Coro h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Coro release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Coro h_;
};

} // namespace nf
