#include "platform/engine/Entity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace nf {

namespace {
// This thread's tables, for an entity that dies while another runtime is current.
thread_local std::vector<EntityTable*> liveTables;
} // namespace

EntityTable::EntityTable(std::uint32_t firstGeneration)
    : slots_(1), // slot 0 stays empty: the null handle
      firstGeneration_(firstGeneration ? firstGeneration : 1) {
    liveTables.push_back(this);
}

EntityTable::~EntityTable() { std::erase(liveTables, this); }

void EntityTable::Release(const Entity* e, Handle h) {
    if (current_ && current_->Find(h) == e) {
        current_->Remove(h);
        return;
    }
    for (EntityTable* t : liveTables)
        if (t->Find(h) == e) {
            t->Remove(h);
            return;
        }
}

Handle EntityTable::Add(Entity* e) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({nullptr, firstGeneration_});
    }
    slots_[index].ptr = e;
    return {index, slots_[index].gen};
}

void EntityTable::Remove(Handle h) {
    if (h.slot == 0 || h.slot >= slots_.size() || slots_[h.slot].gen != h.gen) return;
    slots_[h.slot].ptr = nullptr;
    // Generation 0 is skipped so a default handle never matches a slot.
    if (++slots_[h.slot].gen == 0) slots_[h.slot].gen = 1;
    free_.push_back(h.slot);
}

EntityTable* Entity::tableForNew() {
    EntityTable* t = EntityTable::current();
    if (!t) {
        std::fprintf(stderr, "fatal: a scene object or component was made outside any Runtime\n");
        std::abort();
    }
    return t;
}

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
