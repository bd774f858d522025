/*
 * Resumes coroutines once per frame and ends them with their owner. Awaiting something goes
 * through an await_transform overload, which notes in the promise what is waited for; ResumeDue
 * reads that note and calls run when the wait is over. Start takes the coroutine frame over from
 * the Routine, and finish destroys it, whether the routine returned, threw, was stopped or lost
 * its owner. The waits read the scheduler's time_, so it must be set before the first routine
 * starts.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Assert.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// Waits report how long they last; the scheduler decides when they are over.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::GameTime;
    wakeAt = scheduler->time_->time + static_cast<double>(w.seconds);
    // Begun in Update of frame 10, the wait cannot end before frame 11, although ResumeDue still
    // runs in frame 10; this holds for a wait of 0 seconds too.
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    wakeAt = scheduler->time_->unscaledTime + static_cast<double>(w.seconds);
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

// awaitsChild stays false, as run cleared it, so ending this routine leaves the awaited one
// running.
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitRoutine w) {
    wait = WaitKind::Routine;
    waitFor = w.routine;
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Condition;
    condition = std::move(w.condition);
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& child) {
    // The child runs on the same owner, at once up to its first wait.
    waitFor = scheduler->Start(std::move(child), owner);
    wait = WaitKind::Routine;
    awaitsChild = true;
    // The child may have ended inside Start already; the parent still suspends and goes on in the
    // next frame at the earliest.
    wakeFrame = scheduler->time_->frameCount + 1;
    return {};
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Handle owner) {
    Routine::Coro coro = routine.release();
    if (!coro) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = ++nextId_;
    entry->coro = coro;
    entry->owner = owner;
    // The body has not run yet, since initial_suspend always suspends, so its first wait finds
    // scheduler and owner set.
    coro.promise().scheduler = this;
    coro.promise().owner = owner;
    NF_ASSERT(!owner || EntityTable::Lookup(owner), "A routine was started for an owner that is gone");
    Entry* e = entry.get();
    order_.push_back(std::move(entry));
    byId_[e->id] = e;
    if (auto* c = static_cast<Component*>(EntityTable::Lookup(owner))) {
        // Handles of ended routines gather here and are cleared out once there are 16; running
        // ones stay, so the list can grow beyond that.
        if (c->routines_.size() >= 16)
            std::erase_if(c->routines_, [this](RoutineHandle r) { return !IsRunning(r); });
        c->routines_.push_back({e->id});
    }
    RoutineHandle h{e->id};
    run(*e);
    return h;
}

void RoutineScheduler::run(Entry& e) {
    e.running = true;
    e.coro.promise().wait = Routine::WaitKind::None;
    e.coro.promise().awaitsChild = false;
    e.coro.resume();
    e.running = false;
    // Copied first, because finish destroys the frame and with it the promise that holds the
    // error.
    std::exception_ptr error = e.coro.promise().error;
    if (e.coro.done() || e.stopRequested) finish(e);
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    byId_.erase(e.id);
    RoutineHandle child;
    if (e.coro) {
        const auto& p = e.coro.promise();
        if (p.wait == Routine::WaitKind::Routine && p.awaitsChild) child = p.waitFor;
        // The entry lets go of the frame before destroying it: destructors of the routine's locals
        // may call Stop, which then finds nothing left to end.
        Routine::Coro c = e.coro;
        e.coro = {};
        c.destroy();
    }
    // A child still running was cut off with its parent: it ends now, in the same frame.
    if (child) Stop(child);
}

void RoutineScheduler::Stop(RoutineHandle h) {
    auto it = byId_.find(h.id);
    if (it == byId_.end()) return;
    Entry& e = *it->second;
    if (e.running) {
        // Stopped from inside itself: end it once it suspends.
        e.stopRequested = true;
        return;
    }
    finish(e);
}

void RoutineScheduler::ResumeDue(const Time& time) {
    time_ = &time;
    const std::uint64_t frame = time.frameCount;
    // Routines started during this pass wait for the next frame.
    const std::size_t count = order_.size();
    // New entries go to the end and finished ones stay until the erase below, so the index holds
    // while routines start and stop others.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *order_[i];
        if (e.finished || e.running) continue;
        if (e.owner && !EntityTable::Lookup(e.owner)) {
            // Owners stop their routines when they go; one left behind would run on freed memory.
            NF_ASSERT(false, "A routine outlived its owner");
            finish(e);
            continue;
        }
        auto& p = e.coro.promise();
        if (frame < p.wakeFrame) continue;
        bool due = false;
        switch (p.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::Frame: due = true; break;
            // The tolerance covers rounding in the summed time: a wait until 2.5 is over at
            // 2.4999995 as well.
            case Routine::WaitKind::GameTime: due = time.time + kTimeEpsilon >= p.wakeAt; break;
            case Routine::WaitKind::RealTime: due = time.unscaledTime + kTimeEpsilon >= p.wakeAt; break;
            case Routine::WaitKind::Routine: due = !IsRunning(p.waitFor); break;
            case Routine::WaitKind::Condition: due = !p.condition || p.condition(); break;
        }
        if (!due || e.finished) continue;
        p.condition = nullptr;
        run(e);
    }
    std::erase_if(order_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

void RoutineScheduler::Clear() {
    for (auto& e : order_) finish(*e);
    order_.clear();
    byId_.clear();
}

} // namespace nf
