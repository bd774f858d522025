// A window screenshot read back as pixels, for tests that check what a player sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace nf::test {

struct Shot {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    struct Px { int r, g, b; };
    // x from the left, y from the top, in field pixels.
    Px at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // How many pixels of a rectangle pass `test`.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Px)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

} // namespace nf::test
