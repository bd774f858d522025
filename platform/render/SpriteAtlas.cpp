/*
 * Collects sprite descriptions, packs them into one square-based atlas, optionally paints them,
 * and measures what was painted so that drawing can skip transparent pixels. Add fills pending_,
 * and Build copies it into sprites_, where a sprite's position in registration order is its id.
 * Painting, conversion to bytes and measuring must run in that order, since trim boxes and
 * outlines are read from the alpha in pixels_. Lookups by name or id see the result of the last
 * Build.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nf {

void SpriteAtlas::Add(std::string name, int width, int height, SpritePaintFn paint, Vec2 pivot,
                      float pixelsPerUnit) {
    // A replaced sprite keeps its slot, and so the id it gets in Build; new names go to the end.
    for (Entry& e : pending_) {
        if (e.info.name == name) {
            e = Entry{{std::move(name), {0, 0, width, height}, pivot, pixelsPerUnit, {0, 0, width, height}}, std::move(paint)};
            return;
        }
    }
    pending_.push_back(Entry{{std::move(name), {0, 0, width, height}, pivot, pixelsPerUnit, {0, 0, width, height}}, std::move(paint)});
}

bool SpriteAtlas::Build(bool paintPixels, int maxSize) {
    sprites_.clear();
    byName_.clear();
    pixels_.clear();

    // Indices are sorted instead of the entries, because positions in pending_ become the ids. The
    // stable sort keeps equal heights in registration order, which makes the layout repeatable.
    std::vector<std::size_t> order(pending_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pending_[a].info.rect.h > pending_[b].info.rect.h; });

    // Shelf packing: try growing square-ish sizes until everything fits.
    for (int size = 256; size <= maxSize; size *= 2) {
        // With size 256, cells of 100x50, 100x40 and 60x30 start at x = 2, 104 and 206. The third
        // would end past the edge (206 + 60 + 2 = 268), so it moves to x = 2 on a new shelf at y =
        // 2 + 50 + 2 = 54.
        int x = kPadding, y = kPadding, shelf = 0;
        bool fits = true;
        for (std::size_t i : order) {
            PixelRect& r = pending_[i].info.rect;
            if (x + r.w + kPadding > size) {
                x = kPadding;
                y += shelf + kPadding;
                shelf = 0;
            }
            // Tested after the wrap, so it catches a sprite too wide for even an empty shelf as
            // well as one that runs off the bottom.
            if (r.w + 2 * kPadding > size || y + r.h + kPadding > size) {
                fits = false;
                break;
            }
            r.x = x;
            r.y = y;
            x += r.w + kPadding;
            shelf = std::max(shelf, r.h);
        }
        // Positions written by a failed attempt do no harm, as the next size assigns them all
        // again.
        if (!fits) continue;
        // In the example above the used height is 54 + 30 + 2 = 86, so 256 is halved once to 128;
        // 64 would be too small.
        width_ = height_ = size;
        // Shrink the height to what is used, rounded up to a power of two.
        int used = y + shelf + kPadding;
        while (height_ / 2 >= used) height_ /= 2;

        for (std::size_t i = 0; i < pending_.size(); ++i) {
            SpriteId id{static_cast<std::int32_t>(i)};
            sprites_.push_back(pending_[i].info);
            byName_[pending_[i].info.name] = id;
        }
        if (!paintPixels) {
            for (SpriteInfo& info : sprites_) info.trim = PixelRect{0, 0, info.rect.w, info.rect.h};
            return true;
        }
        Canvas canvas(width_, height_);
        // Cells do not overlap and a painter writes only inside its cell, so
        // the sprites are painted on several threads at once, the largest
        // first so that no big one starts last.
        std::vector<std::size_t> bySize(pending_.size());
        std::iota(bySize.begin(), bySize.end(), 0);
        std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
            const PixelRect &ra = pending_[a].info.rect, &rb = pending_[b].info.rect;
            return ra.w * ra.h > rb.w * rb.h;
        });
        ForEachOnThreads(pending_.size(), [&](std::size_t k) {
            const Entry& e = pending_[bySize[k]];
            // Calling an empty std::function would throw, so an entry without a painter is
            // skipped.
            if (!e.paint) return;
            Painter painter(canvas, e.info.rect);
            e.paint(painter);
        });
        pixels_ = canvas.ToRgba8();
        // Each call writes only its own SpriteInfo and just reads pixels_, so no lock is needed.
        ForEachOnThreads(sprites_.size(), [&](std::size_t i) {
            SpriteInfo& info = sprites_[i];
            info.trim = PaintedBounds(info.rect);
            FindOutline(info);
        });
        return true;
    }
    // No size fitted: sprites_, byName_ and pixels_ stay empty, while pending_ is kept.
    return false;
}

// The bounds start inside out, so x1 is still -1 if no pixel has any alpha. Painted columns 10 to
// 19 of a 32 wide cell give x = 9 and width 12.
PixelRect SpriteAtlas::PaintedBounds(const PixelRect& r) const {
    int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1;
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            if (pixels_[(static_cast<std::size_t>(r.y + y) * width_ + (r.x + x)) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x); y0 = std::min(y0, y);
            x1 = std::max(x1, x); y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // One pixel of margin keeps the filtered edge whole.
    x0 = std::max(0, x0 - 1); y0 = std::max(0, y0 - 1);
    x1 = std::min(r.w - 1, x1 + 1); y1 = std::min(r.h - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void SpriteAtlas::FindOutline(SpriteInfo& info) const {
    // The octagon of the painted pixels' extents along eight directions, grown
    // by a pixel so the filtered edge stays whole: it holds every painted pixel.
    const PixelRect& r = info.rect;
    constexpr float kDiag = 0.70710678f;
    const Vec2 dirs[8] = {{1, 0}, {kDiag, kDiag}, {0, 1}, {-kDiag, kDiag}, {-1, 0}, {-kDiag, -kDiag}, {0, -1}, {kDiag, -kDiag}};
    float reach[8];
    std::fill(std::begin(reach), std::end(reach), -1e9f);
    bool any = false;
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            if (pixels_[(static_cast<std::size_t>(r.y + y) * width_ + (r.x + x)) * 4 + 3] == 0) continue;
            any = true;
            const Vec2 c{x + 0.5f, y + 0.5f};
            // The dot product measures to the pixel's centre; the added term is the pixel's own
            // half extent in that direction, 0.5 along an axis and about 0.707 along a diagonal,
            // so its corners are covered too.
            for (int k = 0; k < 8; ++k)
                reach[k] = std::max(reach[k], Vec2::Dot(c, dirs[k]) + 0.5f * (std::fabs(dirs[k].x) + std::fabs(dirs[k].y)));
        }
    }
    info.outlineCorners = 0;
    if (!any) return;
    for (int k = 0; k < 8; ++k) {
        // Corner where edge k meets edge k + 1: n_k . p = h_k and n_k1 . p = h_k1.
        const Vec2 a = dirs[k], b = dirs[(k + 1) % 8];
        const float ha = reach[k] + 1.0f, hb = reach[(k + 1) % 8] + 1.0f;
        // Neighbouring directions are 45 degrees apart, so det is about 0.707 each time and the
        // division is sound.
        const float det = a.x * b.y - a.y * b.x;
        Vec2 p{(ha * b.y - hb * a.y) / det, (a.x * hb - b.x * ha) / det};
        // A fully painted 10x10 cell gives (11, 10.41) for k = 0, clamped to (10, 10). The next
        // corner lands there too, so the eight corners may contain duplicates.
        p.x = std::clamp(p.x, 0.0f, static_cast<float>(r.w));
        p.y = std::clamp(p.y, 0.0f, static_cast<float>(r.h));
        // Pixel rows run downwards while the outline's y runs up, hence the flip.
        info.outline[static_cast<std::size_t>(k)] = {p.x / r.w, 1.0f - p.y / r.h};
    }
    info.outlineCorners = 8;
}

SpriteId SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? kNoSprite : it->second;
}

// Needs a valid id, an atlas built with pixels, and x and y inside the cell; none of this is
// checked here.
Color SpriteAtlas::SpritePixel(SpriteId id, int x, int y) const {
    const PixelRect& r = Info(id).rect;
    std::size_t i = (static_cast<std::size_t>(r.y + y) * width_ + (r.x + x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

} // namespace nf
