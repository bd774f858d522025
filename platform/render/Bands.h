// One-off passes over big pixel buffers, cut into bands of rows (or items
// such as atlas cells) that run on several threads at once: painting,
// converting, and the first touch of a
// freshly allocated buffer. That first touch is most of the cost of a big
// buffer on a virtual machine, where a page's first write traps to the host,
// and the traps of several threads are served side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace nf {

// Runs rows(first, end) over bands of rows on up to eight threads, this one
// among them. Each band must write only its own rows.
template <class Rows>
void InBands(int height, Rows&& rows) {
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    const int band = (height + threads - 1) / threads;
    if (band <= 0) return;
    std::vector<std::thread> helpers;
    for (int first = band; first < height; first += band)
        helpers.emplace_back([&rows, first, end = std::min(height, first + band)] { rows(first, end); });
    rows(0, std::min(height, band));
    for (std::thread& t : helpers) t.join();
}

// Runs work(0 .. count - 1) on up to eight threads, this one among them, each
// taking the next item in turn. Items must write nothing another item writes.
template <class Work>
void ForEachOnThreads(std::size_t count, Work&& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next++) < count;) work(i);
    };
    const unsigned helpers = std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(run);
    run();
    for (std::thread& t : threads) t.join();
}

// An allocator that leaves new elements of a vector uninitialised (resize
// writes nothing), for buffers that a pass in bands fills.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Straight-alpha RGBA bytes of an atlas, written once by its builder in bands.
using PixelBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

} // namespace nf
