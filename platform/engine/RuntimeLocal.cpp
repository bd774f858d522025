#include "platform/engine/RuntimeLocal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace nf {

namespace {
// Constant-initialised, so statics of any file may take ids during start-up.
constinit std::atomic<std::size_t> nextId{0};
} // namespace

std::size_t RuntimeLocals::NewId() { return nextId.fetch_add(1, std::memory_order_relaxed); }

RuntimeLocals& RuntimeLocals::Current() {
    if (!current_) {
        std::fprintf(stderr, "fatal: no Runtime exists (a game event, single instance or service was used outside one)\n");
        std::abort();
    }
    return *current_;
}

void RuntimeLocals::Clear() {
    // Values made while others are destroyed are destroyed too, in the next round.
    while (!order_.empty()) {
        std::vector<Slot> slots = std::move(slots_);
        std::vector<std::size_t> order = std::move(order_);
        slots_.clear();
        order_.clear();
        for (auto it = order.rbegin(); it != order.rend(); ++it) slots[*it].owner.reset();
    }
}

} // namespace nf
