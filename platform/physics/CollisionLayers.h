// Named collision layers and the matrix of which layers meet.
//
// A scene object names its layer by index (0 to 31); a collider on it gets that
// layer's bit and, as its mask, the bits of every layer its layer meets. The
// matrix is symmetric by construction: Meet(a, b) is Meet(b, a). A table with
// no layers named is the open default: every layer meets every layer, which is
// how colliders behave when nobody configures physics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class CollisionLayers {
public:
    static constexpr int kMaxLayers = 32;

    // Adds a layer meeting nothing yet; returns its index, or -1 when the name
    // is empty, taken, or all 32 layers are in use.
    int Add(std::string name);
    // The index of a named layer, -1 if none.
    int Find(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }
    bool open() const { return names_.empty(); }

    // Makes a and b meet (or not) both ways. Indices out of range are ignored.
    void Meet(int a, int b, bool meets = true);
    bool Meets(int a, int b) const;

    // The collider filter of an object on `layer`. A layer outside the table
    // (a stray index) is Default's, layer 0.
    std::uint32_t Bit(int layer) const;
    std::uint32_t Mask(int layer) const;

private:
    static bool InRange(int layer) { return layer >= 0 && layer < kMaxLayers; }
    int Known(int layer) const;

    std::vector<std::string> names_;
    std::uint32_t meets_[kMaxLayers] = {};
};

} // namespace nf
