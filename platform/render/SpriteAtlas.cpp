#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <numeric>

namespace nf {

void SpriteAtlas::Add(std::string name, int width, int height, SpritePaintFn paint, Vec2 pivot,
                      float pixelsPerUnit) {
    for (Entry& e : pending_) {
        if (e.info.name == name) {
            e = Entry{{std::move(name), {0, 0, width, height}, pivot, pixelsPerUnit}, std::move(paint)};
            return;
        }
    }
    pending_.push_back(Entry{{std::move(name), {0, 0, width, height}, pivot, pixelsPerUnit}, std::move(paint)});
}

bool SpriteAtlas::Build(bool paintPixels, int maxSize) {
    sprites_.clear();
    byName_.clear();
    pixels_.clear();

    std::vector<std::size_t> order(pending_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pending_[a].info.rect.h > pending_[b].info.rect.h; });

    // Shelf packing: try growing square-ish sizes until everything fits.
    for (int size = 256; size <= maxSize; size *= 2) {
        int x = kPadding, y = kPadding, shelf = 0;
        bool fits = true;
        for (std::size_t i : order) {
            PixelRect& r = pending_[i].info.rect;
            if (x + r.w + kPadding > size) {
                x = kPadding;
                y += shelf + kPadding;
                shelf = 0;
            }
            if (r.w + 2 * kPadding > size || y + r.h + kPadding > size) {
                fits = false;
                break;
            }
            r.x = x;
            r.y = y;
            x += r.w + kPadding;
            shelf = std::max(shelf, r.h);
        }
        if (!fits) continue;
        width_ = height_ = size;
        // Shrink the height to what is used, rounded up to a power of two.
        int used = y + shelf + kPadding;
        while (height_ / 2 >= used) height_ /= 2;

        for (std::size_t i = 0; i < pending_.size(); ++i) {
            SpriteId id{static_cast<std::int32_t>(i)};
            sprites_.push_back(pending_[i].info);
            byName_[pending_[i].info.name] = id;
        }
        if (paintPixels) {
            Canvas canvas(width_, height_);
            for (const Entry& e : pending_) {
                if (!e.paint) continue;
                Painter painter(canvas, e.info.rect);
                e.paint(painter);
            }
            pixels_ = canvas.ToRgba8();
        }
        return true;
    }
    return false;
}

SpriteId SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? kNoSprite : it->second;
}

Color SpriteAtlas::SpritePixel(SpriteId id, int x, int y) const {
    const PixelRect& r = Info(id).rect;
    std::size_t i = (static_cast<std::size_t>(r.y + y) * width_ + (r.x + x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

} // namespace nf
