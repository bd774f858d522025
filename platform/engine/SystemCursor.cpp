/*
 * Remembers one cursor request for the whole process, shared by its runtimes, and calls the
 * backend when a different one arrives.
 */
#include "platform/engine/SystemCursor.h"

namespace nf {

namespace {
struct State {
    SystemCursor::Backend backend;
    SystemCursor::Request current;
    int changes = 0;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void SystemCursor::SetBackend(Backend backend) {
    State& s = state();
    s.backend = std::move(backend);
    // Back to the default, so a picture requested before the switch reaches the new backend when
    // it is asked for again.
    s.current = Request{};
}

void SystemCursor::Set(const std::string& sprite, Vec2 hotSpot, Mode mode) { Apply(Request{sprite, hotSpot, mode}); }

void SystemCursor::Reset() { Apply(Request{}); }

const SystemCursor::Request& SystemCursor::current() { return state().current; }

int SystemCursor::changes() { return state().changes; }

void SystemCursor::Apply(const Request& request) {
    State& s = state();
    if (request == s.current) return;
    // Stored before the backend runs, so a backend reading current() sees the new request.
    s.current = request;
    ++s.changes;
    if (s.backend) s.backend(request);
}

} // namespace nf
