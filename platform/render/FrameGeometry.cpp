/*
 * Turns a sorted render list into one vertex stream and one index stream, appended strictly in
 * list order so later items draw over earlier ones. Build empties both streams, fixes the frame's
 * scales and hands each item to EmitSprite or EmitText, which cull it or append its triangles.
 * Indices are absolute positions in the shared vertex vector, so each emitter notes the vector's
 * size before adding its own vertices. Label layouts outlive the frame in a map keyed by text and
 * parameters; Build sweeps it only after the last item is drawn.
 */
#include "platform/render/FrameGeometry.h"

#include <algorithm>
#include <cmath>

namespace nf {

struct FrameGeometry::Frame {
    float fieldW = 0, fieldH = 0;   // output pixels
    float worldScale = 1;           // output pixels per world unit
    float interfaceScale = 1;       // output pixels per reference pixel
    Vec2 camera;                    // camera position (world)

    float Scale(Space s) const { return s == Space::World ? worldScale : interfaceScale; }
    // Output pixel (origin top-left of the field, y down) of a point of the given space.
    Vec2 ToOutput(Space s, Vec2 p) const {
        // The camera's position lands at the field's centre, and y is subtracted because output
        // rows grow downwards. With a scale of 96 and a 960 high field, a point one unit above the
        // camera goes to row 480 - 96 = 384.
        if (s == Space::World)
            return {(p.x - camera.x) * worldScale + fieldW * 0.5f, fieldH * 0.5f - (p.y - camera.y) * worldScale};
        // Interface points count from the field's bottom-left and ignore the camera, so y = 0
        // lands on the bottom edge, row fieldH.
        return {p.x * interfaceScale, fieldH - p.y * interfaceScale};
    }
};

TextureLayout TextureLayout::For(const SpriteAtlas& sprites, const GlyphAtlas& glyphs) {
    TextureLayout t;
    t.glyphTop = sprites.height() + SpriteAtlas::kPadding;
    t.width = std::max(sprites.width(), glyphs.width());
    t.height = t.glyphTop + glyphs.height();
    return t;
}

bool TextureLayout::CanMake(const SpriteAtlas& sprites, const GlyphAtlas& glyphs, std::string* error) {
    // A null `why` means both atlases are usable. The sprite test comes first, so its message wins
    // when both fail.
    const char* why = !sprites.HasPixels() ? "the sprite atlas was built without pixels"
                      : glyphs.faces().empty() ? "the glyph atlas is empty"
                                               : nullptr;
    if (why && error) *error = why;
    return !why;
}

SDL_Color ToSdlColor(Color c) {
    // Clamping comes before the cast because converting an out-of-range float to a byte is
    // undefined. Adding a half rounds: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<Uint8>(mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The atlases are held by reference, so they must outlive this object. The floor of 1 keeps an
// empty layout from dividing by zero.
FrameGeometry::FrameGeometry(const SpriteAtlas& sprites, const GlyphAtlas& glyphs, TextureLayout layout)
    : sprites_(sprites), glyphs_(glyphs), glyphTop_(layout.glyphTop),
      texelW_(1.0f / static_cast<float>(std::max(1, layout.width))),
      texelH_(1.0f / static_cast<float>(std::max(1, layout.height))) {
    // Room for 4096 quads at four vertices and six indices each; a busier frame simply grows the
    // vectors.
    vertices_.reserve(16384);
    indices_.reserve(24576);
}

void FrameGeometry::Build(const RenderList& list, const Camera& camera, int fieldW, int fieldH, float interfaceScale,
                          RenderStats& stats) {
    // Only the per-frame counts are reset. `stats.frames` is left alone, since it is the clock
    // that ages the layouts.
    stats.sprites = stats.texts = stats.glyphs = stats.culled = stats.culledTexts = 0;
    vertices_.clear();
    indices_.clear();
    Frame f;
    f.fieldW = static_cast<float>(fieldW);
    f.fieldH = static_cast<float>(fieldH);
    // The floor avoids dividing by zero when the camera's size is zero. A 960 high field and a
    // size of 5 give 96 output pixels per unit.
    f.worldScale = f.fieldH / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    f.interfaceScale = interfaceScale;
    f.camera = camera.position.xy();

    for (const RenderList::Ref& ref : list.Sorted()) {
        if (ref.kind == RenderList::Kind::Sprite) {
            EmitSprite(f, list.sprites()[ref.index], stats);
        } else {
            const RenderList::TextItem& t = list.texts()[ref.index];
            EmitText(f, t, list.Text(t), stats);
        }
    }
    // Layouts no label has drawn for a few seconds go (hit points that moved on).
    if (stats.frames % 256 == 0) std::erase_if(layouts_, [&](const auto& e) { return e.second.lastUsed + 256 < stats.frames; });
}

void FrameGeometry::EmitSprite(const Frame& f, const SpriteDraw& d, RenderStats& stats) {
    // The range test must come before the Info lookup below, which uses the same index.
    if (!d.sprite.valid() || static_cast<std::size_t>(d.sprite.value) >= sprites_.Count()) return;
    if (d.color.a <= 0.0f) return;
    const SpriteInfo& info = sprites_.Info(d.sprite);
    const float k = f.Scale(d.space);
    Vec2 size = d.size;
    // A size of zero on both axes asks for the sprite's natural size: world units in world space,
    // cell pixels otherwise. A zero on just one axis is kept and flattens the sprite.
    if (size.x == 0 && size.y == 0)
        size = d.space == Space::World ? info.WorldSize() : Vec2(float(info.rect.w), float(info.rect.h));
    const float w = size.x * d.scale.x * k, h = size.y * d.scale.y * k;
    const Vec2 c = f.ToOutput(d.space, d.position);
    // Local frame: x right, y up, the pivot at the origin.
    const float left = -info.pivot.x * w, bottom = -info.pivot.y * h;
    const float right = left + w, top = bottom + h;

    // Distance from the pivot to the farthest corner, so the circle holds the box at every
    // rotation without working out its corners. A 30 by 40 box with a central pivot has a reach of
    // 25. Taking the larger square per axis also copes with a negative scale, which swaps left
    // with right or bottom with top.
    const float reach = std::sqrt(std::max(left * left, right * right) + std::max(bottom * bottom, top * top));
    if (c.x + reach < 0 || c.x - reach > f.fieldW || c.y + reach < 0 || c.y - reach > f.fieldH) {
        ++stats.culled;
        return;
    }
    ++stats.sprites;

    float cs = 1, sn = 0;
    if (d.rotation != 0) {
        cs = std::cos(d.rotation * kDeg2Rad);
        sn = std::sin(d.rotation * kDeg2Rad);
    }
    const float iw = texelW_, ih = texelH_;
    // Sample texel centres at the cell's edges so stretched solid sprites keep hard edges.
    const float u0 = (info.rect.x + 0.5f) * iw, u1 = (info.rect.x + info.rect.w - 0.5f) * iw;
    // Atlas rows run downwards, so the cell's top has the smaller v. Sprites sit at the texture's
    // origin and need no offset, unlike glyphs.
    const float vTop = (info.rect.y + 0.5f) * ih, vBottom = (info.rect.y + info.rect.h - 0.5f) * ih;
    const SDL_Color col = ToSdlColor(d.color);
    // Taken once, before any vertex of this sprite. `quad` and the fan both index from it, so a
    // sprite may emit just one of them, and only once.
    const int base = static_cast<int>(vertices_.size());
    // Fractions (fx, fy) of the sprite's box, y up, to an output vertex.
    auto vertex = [&](float fx, float fy) {
        // The offset is rotated with y up and then subtracted from c.y, so a positive angle turns
        // the sprite counter-clockwise on the screen.
        float lx = left + w * fx, ly = bottom + h * fy;
        SDL_Vertex v;
        v.position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
        v.color = col;
        v.tex_coord = {u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy};
        vertices_.push_back(v);
    };
    auto quad = [&](float fx0, float fy0, float fx1, float fy1) {
        // The corners go top-left, top-right, bottom-left, bottom-right; the two triangles share
        // the diagonal from top-right to bottom-left.
        vertex(fx0, fy1); vertex(fx1, fy1); vertex(fx0, fy0); vertex(fx1, fy0);
        const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    };

    const float amount = mathf::Clamp01(d.fillAmount);
    switch (d.fill) {
    case FillMethod::None: {
        // An empty trim box means nothing is painted, so no quad is emitted, though the sprite has
        // already been counted.
        const PixelRect& t = info.trim;
        if (t.w <= 0) break;
        // One quad over the painted box. A fan over a tighter outline skipped
        // the transparent corners yet cost more: the rasteriser shades the
        // blocks along every inner edge once for each triangle beside it.
        const float cw = static_cast<float>(info.rect.w), ch = static_cast<float>(info.rect.h);
        // The trim box is measured down from the cell's top while fractions run up, hence the
        // flip. In a cell 100 high, a trim at y = 10 with height 60 spans fractions 0.3 to 0.9.
        quad(t.x / cw, 1.0f - (t.y + t.h) / ch, (t.x + t.w) / cw, 1.0f - t.y / ch);
        break;
    }
    // Gauges cut the whole cell, not the trimmed box, so the amount is a fraction of the full
    // size. Texture coordinates follow the same fractions, so a quarter fill shows the image's
    // left quarter unstretched.
    case FillMethod::Horizontal: if (amount > 0) quad(0, 0, amount, 1); break;
    case FillMethod::Vertical: if (amount > 0) quad(0, 0, 1, amount); break;
    case FillMethod::Radial360: {
        if (amount <= 0) break;
        // A fan from the centre along the box's edge, from the top clockwise.
        const float end = amount * 360.0f;
        vertex(0.5f, 0.5f);
        auto edgePoint = [&](float deg) {
            float dx = std::sin(deg * kDeg2Rad), dy = std::cos(deg * kDeg2Rad);
            // Stretches the direction until its larger component is 0.5, which puts the point on
            // the box's edge. At 45 degrees both components become 0.5, giving the corner (1, 1).
            float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            vertex(0.5f + dx * t, 0.5f + dy * t);
        };
        edgePoint(0);
        int points = 1;
        // The box is a unit square in fractions, so its corners lie at these angles whatever its
        // shape in pixels. An amount of 0.5 ends at 180 degrees and yields points at 0, 45, 135
        // and 180.
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            if (corner >= end) break;
            edgePoint(corner);
            ++points;
        }
        edgePoint(end);
        ++points;
        // Vertex `base` is the centre and the edge points follow it, so n points make n - 1
        // triangles. A full circle has six points, the last on top of the first, and five
        // triangles.
        for (int i = 1; i < points; ++i) {
            const int idx[3] = {base, base + i, base + i + 1};
            indices_.insert(indices_.end(), idx, idx + 3);
        }
        break;
    }
    }
}

const FrameGeometry::Layout& FrameGeometry::LayoutFor(const GlyphFace& face, const TextDraw& d, std::string_view text,
                                                      bool exact, float s, std::int64_t frame) {
    key_.assign(text);
    // These bytes become part of the key, so everything that changes the quads must be here.
    // Colour, position, rotation and shadow are left out because EmitText applies them afterwards.
    // With four-byte int and float the four small fields leave no padding, whose stray bytes would
    // make equal keys differ.
    const struct {
        int size;
        float scale;
        std::uint8_t align, valign, outline, exact;
    } params{face.pixelSize, exact ? 1.0f : s, static_cast<std::uint8_t>(d.align), static_cast<std::uint8_t>(d.valign),
             d.outline, exact};
    key_.push_back('\0');
    key_.append(reinterpret_cast<const char*>(&params), sizeof params);
    auto it = layouts_.find(key_);
    if (it == layouts_.end()) {
        // References into an unordered_map survive later insertions, so the layout returned stays
        // good until Build's sweep erases it.
        it = layouts_.emplace(key_, Layout{}).first;
        ++textLayouts_;
        const bool outlined = d.outline;
        const float top = static_cast<float>(glyphTop_);
        std::vector<GlyphQuad>& quads = it->second.quads;
        LayoutText(face, text, d.align, d.valign, [&](const Glyph& g, float pen, float baseline) {
            const int gx = outlined ? g.outX : g.x, gy = outlined ? g.outY : g.y;
            const int gw = outlined ? g.outW : g.w, gh = outlined ? g.outH : g.h;
            // A glyph without painted pixels needs no quad.
            if (gw <= 0) return;
            const float ox = outlined ? g.outOx : g.ox, oy = outlined ? g.outOy : g.oy;
            // Glyph box in face pixels, y up.
            float x0 = (pen + ox) * s, y0 = (baseline - oy) * s;
            if (exact) {
                // Only the first corner is rounded: the scale is 1 here, so adding the glyph's
                // whole width and height keeps the other corner on whole pixels too.
                x0 = std::round(x0);
                y0 = std::round(y0);
            }
            // The second corner is the lower right: y falls while v grows. Glyph positions count
            // from their own atlas, so `top` moves them to its place in the shared texture.
            quads.push_back({x0, y0, x0 + gw * s, y0 - gh * s, gx * texelW_, (top + gy) * texelH_,
                             (gx + gw) * texelW_, (top + gy + gh) * texelH_});
        });
    }
    // Refreshed on reuse as well, or labels in use would be swept. Build sweeps at multiples of
    // 256 frames: a layout last used in frame 256 survives the sweep at 512 and goes at 768.
    it->second.lastUsed = frame;
    return it->second;
}

void FrameGeometry::EmitText(const Frame& f, const RenderList::TextItem& item, std::string_view text,
                             RenderStats& stats) {
    const TextDraw& d = item.draw;
    if (text.empty() || d.color.a <= 0.0f) return;
    const float px = d.size * d.scale * f.Scale(d.space);
    if (px < 1.0f) return;
    const GlyphFace& face = glyphs_.FaceFor(px);
    const bool rotated = d.rotation != 0;
    // Text at one of the atlas's sizes is drawn texel for pixel on whole pixels:
    // sharpest, and much the cheapest for a software rasteriser.
    const bool exact = !rotated && std::fabs(px - face.pixelSize) < 0.5f;
    // With faces of 16 and 20, a size of 19.6 takes face 20 as exact at scale 1, while 18 takes
    // the same face at 0.9.
    const float s = exact ? 1.0f : px / face.pixelSize;
    Vec2 anchor = f.ToOutput(d.space, d.position);
    // Off the field whatever the alignment: no glyph of this face is wider
    // than its em plus the rim, and the block is its lines tall.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    // Counts bytes rather than characters, so text in UTF-8 only makes the bound larger. It avoids
    // laying out labels that will not be seen.
    const float reach = (static_cast<float>(text.size()) * face.pixelSize + 2.0f * face.outlinePx +
                         static_cast<float>(lines * face.lineSkip)) * s + 4.0f;
    if (anchor.x + reach < 0 || anchor.x - reach > f.fieldW || anchor.y + reach < 0 || anchor.y - reach > f.fieldH) {
        ++stats.culledTexts;
        return;
    }
    // Both the anchor and the layout's corners must be whole for texels to meet pixels, and the
    // cached layout cannot know the anchor.
    if (exact) anchor = {std::round(anchor.x), std::round(anchor.y)};
    ++stats.texts;
    const Layout& layout = LayoutFor(face, d, text, exact, s, stats.frames);

    const float cs = rotated ? std::cos(d.rotation * kDeg2Rad) : 1.0f;
    const float sn = rotated ? std::sin(d.rotation * kDeg2Rad) : 0.0f;
    // One pass per layer: the shadow, then the letters (with their rim when outlined).
    auto pass = [&](Color colour, Vec2 offsetPx) {
        const SDL_Color col = ToSdlColor(colour);
        for (const GlyphQuad& q : layout.quads) {
            const int base = static_cast<int>(vertices_.size());
            auto vertex = [&](float lx, float ly, float u, float v) {
                SDL_Vertex vx;
                if (rotated) vx.position = {anchor.x + lx * cs - ly * sn, anchor.y - (lx * sn + ly * cs)};
                else vx.position = {anchor.x + lx, anchor.y - ly};
                // The offset is added after the rotation, so a shadow falls to the lower right on
                // screen even under a turned label.
                vx.position.x += offsetPx.x;
                vx.position.y += offsetPx.y;
                vx.color = col;
                vx.tex_coord = {u, v};
                vertices_.push_back(vx);
            };
            vertex(q.x0, q.y0, q.u0, q.v0); vertex(q.x1, q.y0, q.u1, q.v0);
            vertex(q.x0, q.y1, q.u0, q.v1); vertex(q.x1, q.y1, q.u1, q.v1);
            const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
            indices_.insert(indices_.end(), idx, idx + 6);
            ++stats.glyphs;
        }
    };
    if (d.shadow) {
        // Whole pixels keep the shadow of exact text as sharp as the text. A size of 20 gives 1.2,
        // rounded to 1; 48 gives 2.88, rounded to 3.
        float o = std::round(std::max(1.0f, px * 0.06f));
        Color sc = d.shadowColor;
        // The shadow fades along with its label.
        sc.a *= d.color.a;
        pass(sc, {o, o});
    }
    pass(d.color, {});
}

} // namespace nf
