// An object pool with create, take, return and destroy hooks and a maximum
// kept size. The free list is a stack: the last returned item is taken first.
// Nothing is created in advance; an item returned when the pool already keeps
// `maxSize` items is handed to the destroy hook instead.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace nf {

template <class T>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(std::function<T()> create, std::function<void(T)> onTake, std::function<void(T)> onReturn,
               std::function<void(T)> onDestroy, bool collectionCheck = true, std::size_t capacity = 10,
               std::size_t maxSize = 10000)
        : create_(std::move(create)), onTake_(std::move(onTake)), onReturn_(std::move(onReturn)),
          onDestroy_(std::move(onDestroy)), maxSize_(maxSize) {
        (void)collectionCheck; // the shots guard against double release themselves
        free_.reserve(capacity);
    }

    T Get() {
        T item;
        if (free_.empty()) {
            item = create_();
            ++countAll_;
        } else {
            item = free_.back();
            free_.pop_back();
        }
        if (onTake_) onTake_(item);
        return item;
    }

    void Release(T item) {
        if (onReturn_) onReturn_(item);
        if (free_.size() < maxSize_) {
            free_.push_back(item);
        } else {
            if (onDestroy_) onDestroy_(item);
            --countAll_;
        }
    }

    void Clear() {
        if (onDestroy_)
            for (T& item : free_) onDestroy_(item);
        countAll_ -= free_.size();
        free_.clear();
    }

    std::size_t CountInactive() const { return free_.size(); }
    std::size_t CountAll() const { return countAll_; }
    std::size_t CountActive() const { return countAll_ - free_.size(); }

private:
    std::function<T()> create_;
    std::function<void(T)> onTake_, onReturn_, onDestroy_;
    std::vector<T> free_;
    std::size_t maxSize_ = 10000;
    std::size_t countAll_ = 0;
};

} // namespace nf
