/*
 * Keeps layer names in index order beside a matrix of one 32-bit row per layer, and turns a layer
 * index into the bit and mask used for filtering.
 */
#include "platform/physics/CollisionLayers.h"

#include <algorithm>

namespace nf {

int CollisionLayers::Add(std::string name) {
    if (name.empty() || Find(name) >= 0 || static_cast<int>(names_.size()) == kMaxLayers) return -1;
    names_.push_back(std::move(name));
    return static_cast<int>(names_.size()) - 1;
}

int CollisionLayers::Find(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

void CollisionLayers::Meet(int a, int b, bool meets) {
    if (!InRange(a) || !InRange(b)) return;
    if (meets) {
        meets_[a] |= 1u << b;
        meets_[b] |= 1u << a;
    } else {
        meets_[a] &= ~(1u << b);
        meets_[b] &= ~(1u << a);
    }
}

// Testing one direction is enough, since Meet changes both rows together.
bool CollisionLayers::Meets(int a, int b) const { return (Bit(a) & Mask(b)) != 0; }

// While open, an index up to 31 keeps its own bit; with three layers named, index 5 becomes 0.
int CollisionLayers::Known(int layer) const {
    if (open()) return InRange(layer) ? layer : 0;
    return layer >= 0 && layer < static_cast<int>(names_.size()) ? layer : 0;
}

std::uint32_t CollisionLayers::Bit(int layer) const { return 1u << Known(layer); }

std::uint32_t CollisionLayers::Mask(int layer) const { return open() ? ~0u : meets_[Known(layer)]; }

} // namespace nf
