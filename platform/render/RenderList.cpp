#include "platform/render/RenderList.h"

#include <algorithm>

namespace nf {

void RenderList::Clear() {
    sprites_.clear();
    texts_.clear();
    overlays_.clear();
    chars_.clear();
    refs_.clear();
    sorted_ = true;
    sequence_ = 0;
}

std::uint64_t RenderList::NextKey(Space space, std::int16_t layer, std::int16_t order) {
    // 1 bit space | 15 bits layer | 16 bits order | 32 bits sequence. Layers are
    // clamped to 15 bits, which is far more than any scene uses.
    std::uint64_t s = space == Space::Interface ? 1u : 0u;
    std::uint64_t l = static_cast<std::uint64_t>(std::clamp<int>(layer, -16384, 16383) + 16384) & 0x7fffu;
    std::uint64_t o = static_cast<std::uint64_t>(static_cast<int>(order) + 32768) & 0xffffu;
    sorted_ = false;
    return (s << 63) | (l << 48) | (o << 32) | sequence_++;
}

void RenderList::Add(const SpriteDraw& sprite) {
    refs_.push_back({NextKey(sprite.space, sprite.layer, sprite.order), static_cast<std::uint32_t>(sprites_.size()),
                     Kind::Sprite});
    sprites_.push_back(sprite);
}

void RenderList::Add(const TextDraw& text, std::string_view utf8) {
    refs_.push_back(
        {NextKey(text.space, text.layer, text.order), static_cast<std::uint32_t>(texts_.size()), Kind::Text});
    texts_.push_back({text, static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(utf8.size())});
    chars_.append(utf8);
}

const std::vector<RenderList::Ref>& RenderList::Sorted() const {
    if (!sorted_) {
        // Keys are unique (the sequence is part of them), so a plain sort is stable.
        auto less = [](const Ref& a, const Ref& b) { return a.key < b.key; };
        if (!std::is_sorted(refs_.begin(), refs_.end(), less)) std::sort(refs_.begin(), refs_.end(), less);
        sorted_ = true;
    }
    return refs_;
}

} // namespace nf
