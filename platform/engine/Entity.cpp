#include "platform/engine/Entity.h"

namespace nf {

std::vector<EntityTable::Slot>& EntityTable::slots() {
    static std::vector<Slot> s(1); // slot 0 stays empty: the null handle
    return s;
}

std::vector<std::uint32_t>& EntityTable::freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}

Handle EntityTable::Register(Entity* e) {
    auto& s = slots();
    auto& f = freeSlots();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].ptr = e;
    return {index, s[index].gen};
}

void EntityTable::Unregister(Handle h) {
    auto& s = slots();
    if (h.slot == 0 || h.slot >= s.size() || s[h.slot].gen != h.gen) return;
    s[h.slot].ptr = nullptr;
    // Generation 0 is skipped so a default handle never matches a slot.
    if (++s[h.slot].gen == 0) s[h.slot].gen = 1;
    freeSlots().push_back(h.slot);
}

std::size_t EntityTable::LiveCount() { return slots().size() - 1 - freeSlots().size(); }

thread_local CloneContext* CloneContext::current_ = nullptr;

CloneContext::CloneContext() : previous_(current_) { current_ = this; }

CloneContext::~CloneContext() { current_ = previous_; }

void CloneContext::forget(Handle* ref) {
    // Temporaries die soon after they are noted: look from the newest note back.
    for (auto it = refs_.rbegin(); it != refs_.rend(); ++it) {
        if (*it != ref) continue;
        *it = refs_.back();
        refs_.pop_back();
        return;
    }
}

void CloneContext::Remap() {
    for (Handle* ref : refs_) {
        auto it = map_.find(key(*ref));
        if (it != map_.end()) *ref = it->second;
    }
    refs_.clear();
}

} // namespace nf
