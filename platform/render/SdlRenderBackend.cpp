#include "platform/render/SdlRenderBackend.h"

#include "platform/render/Png.h"

#include <algorithm>
#include <cmath>

namespace nf {

struct SdlRenderBackend::Frame {
    float fieldW = 0, fieldH = 0;   // output pixels
    float worldScale = 1;           // output pixels per world unit
    float interfaceScale = 1;       // output pixels per reference pixel
    Vec2 camera;                    // camera position (world)

    float Scale(Space s) const { return s == Space::World ? worldScale : interfaceScale; }
    // Output pixel (origin top-left of the field, y down) of a point of the given space.
    Vec2 ToOutput(Space s, Vec2 p) const {
        if (s == Space::World)
            return {(p.x - camera.x) * worldScale + fieldW * 0.5f, fieldH * 0.5f - (p.y - camera.y) * worldScale};
        return {p.x * interfaceScale, fieldH - p.y * interfaceScale};
    }
};

namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The atlases go up part by part, straight from their own pixels: a copy of
// the whole texture in memory would only raise the launch's peak.
SDL_Texture* Upload(SDL_Renderer* r, int w, int h, const SpriteAtlas& sprites, const GlyphAtlas& glyphs, int glyphTop,
                    std::string* error) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    auto part = [&](int x, int y, int pw, int ph, const std::uint8_t* from, int pitch) {
        if (pw <= 0 || ph <= 0) return true;
        const SDL_Rect rect{x, y, pw, ph};
        return SDL_UpdateTexture(t, &rect, from, pitch) == 0;
    };
    // What no atlas covers is cleared, so filtering at an edge reads transparency.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * 64 * 4, 0);
    auto blank = [&](int x, int y, int bw, int bh) {
        for (int row = y; row < y + bh; row += 64)
            if (!part(x, row, bw, std::min(64, y + bh - row), clear.data(), w * 4)) return false;
        return true;
    };
    const bool ok = t && part(0, 0, sprites.width(), sprites.height(), sprites.Pixels().data(), sprites.width() * 4) &&
                    part(0, glyphTop, glyphs.width(), glyphs.height(), glyphs.Pixels().data(), glyphs.width() * 4) &&
                    blank(sprites.width(), 0, w - sprites.width(), glyphTop) &&
                    blank(0, sprites.height(), sprites.width(), glyphTop - sprites.height()) &&
                    blank(glyphs.width(), glyphTop, w - glyphs.width(), h - glyphTop);
    if (!ok) {
        if (error) *error = std::string("cannot make a texture: ") + SDL_GetError();
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

} // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(Window& window, const SpriteAtlas& sprites,
                                                           const GlyphAtlas& glyphs, std::string* error) {
    if (!sprites.HasPixels()) {
        if (error) *error = "the sprite atlas was built without pixels";
        return nullptr;
    }
    if (glyphs.faces().empty()) {
        if (error) *error = "the glyph atlas is empty";
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend(window, sprites, glyphs));
    SDL_Renderer* r = window.sdlRenderer();
    // The glyphs go below the sprites, a padding row apart so filtering at a
    // sprite's bottom edge never reads a glyph.
    const int top = sprites.height() + SpriteAtlas::kPadding;
    const int w = std::max(sprites.width(), glyphs.width()), h = top + glyphs.height();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0 &&
        (w > info.max_texture_width || h > info.max_texture_height)) {
        if (error)
            *error = "the sprite and glyph atlases (" + std::to_string(w) + " x " + std::to_string(h) +
                     ") do not fit in one texture of this renderer (at most " + std::to_string(info.max_texture_width) +
                     " x " + std::to_string(info.max_texture_height) + ")";
        return nullptr;
    }
    b->texture_ = Upload(r, w, h, sprites, glyphs, top, error);
    if (!b->texture_) return nullptr;
    b->glyphTop_ = top;
    const std::string driver = info.name ? info.name : "";
    if (driver == "opengl" || driver == "opengles2")
        b->glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    b->texelW_ = 1.0f / static_cast<float>(w);
    b->texelH_ = 1.0f / static_cast<float>(h);
    b->stats_.textureUploads = 1;
    b->stats_.glyphRenders = glyphs.glyphRenders();
    b->vertices_.reserve(16384);
    b->indices_.reserve(24576);
    return b;
}

SdlRenderBackend::~SdlRenderBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void SdlRenderBackend::Flush() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(window_.sdlRenderer(), texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats_.drawCalls;
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderBackend::Render(const RenderList& list, const Camera& camera) {
    SDL_Renderer* r = window_.sdlRenderer();
    const FieldRect field = window_.Field();
    stats_.sprites = stats_.texts = stats_.glyphs = stats_.culled = stats_.culledTexts = stats_.drawCalls = 0;
    stats_.overlays = static_cast<int>(list.overlays().size());
    ++stats_.frames;

    int ow = 0, oh = 0;
    window_.OutputSize(ow, oh);
    const SDL_Color bg = ToSdl(camera.backgroundColor);
    const bool bars = field.x > 0 || field.y > 0 || field.w < ow || field.h < oh;
    SDL_RenderSetViewport(r, nullptr);
    if (bars) SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    else SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    SDL_Rect viewport{field.x, field.y, field.w, field.h};
    SDL_RenderSetViewport(r, &viewport);
    if (bars) {
        // Filling a rectangle costs a pass over the field; only needed beside bars.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(r, nullptr);
    }

    Frame f;
    f.fieldW = static_cast<float>(field.w);
    f.fieldH = static_cast<float>(field.h);
    f.worldScale = f.fieldH / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    f.interfaceScale = field.scale;
    f.camera = camera.position.xy();

    for (const RenderList::Ref& ref : list.Sorted()) {
        if (ref.kind == RenderList::Kind::Sprite) {
            EmitSprite(f, list.sprites()[ref.index]);
        } else {
            const RenderList::TextItem& t = list.texts()[ref.index];
            EmitText(f, t, list.Text(t));
        }
    }
    Flush();
    // Layouts no label has drawn for a few seconds go (hit points that moved on).
    if (stats_.frames % 256 == 0) std::erase_if(layouts_, [&](const auto& e) { return e.second.lastUsed + 256 < stats_.frames; });

    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const OverlayDraw& o : list.overlays()) {
        SDL_Color c = ToSdl(o.color);
        if (c.a == 0) continue; // a fade at rest would cost a blended pass over the field
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, nullptr);
    }
    // Hand the frame to the driver now: a software rasteriser fills it on its
    // own threads while the caller goes on (the next update) until Present.
    SDL_RenderFlush(r);
    if (glFlush_) glFlush_();
}

void SdlRenderBackend::EmitSprite(const Frame& f, const SpriteDraw& d) {
    if (!d.sprite.valid() || static_cast<std::size_t>(d.sprite.value) >= sprites_.Count()) return;
    if (d.color.a <= 0.0f) return;
    const SpriteInfo& info = sprites_.Info(d.sprite);
    const float k = f.Scale(d.space);
    Vec2 size = d.size;
    if (size.x == 0 && size.y == 0)
        size = d.space == Space::World ? info.WorldSize() : Vec2(float(info.rect.w), float(info.rect.h));
    const float w = size.x * d.scale.x * k, h = size.y * d.scale.y * k;
    const Vec2 c = f.ToOutput(d.space, d.position);
    // Local frame: x right, y up, the pivot at the origin.
    const float left = -info.pivot.x * w, bottom = -info.pivot.y * h;
    const float right = left + w, top = bottom + h;

    const float reach = std::sqrt(std::max(left * left, right * right) + std::max(bottom * bottom, top * top));
    if (c.x + reach < 0 || c.x - reach > f.fieldW || c.y + reach < 0 || c.y - reach > f.fieldH) {
        ++stats_.culled;
        return;
    }
    ++stats_.sprites;

    float cs = 1, sn = 0;
    if (d.rotation != 0) {
        cs = std::cos(d.rotation * kDeg2Rad);
        sn = std::sin(d.rotation * kDeg2Rad);
    }
    const float iw = texelW_, ih = texelH_;
    // Sample texel centres at the cell's edges so stretched solid sprites keep hard edges.
    const float u0 = (info.rect.x + 0.5f) * iw, u1 = (info.rect.x + info.rect.w - 0.5f) * iw;
    const float vTop = (info.rect.y + 0.5f) * ih, vBottom = (info.rect.y + info.rect.h - 0.5f) * ih;
    const SDL_Color col = ToSdl(d.color);
    const int base = static_cast<int>(vertices_.size());
    // Fractions (fx, fy) of the sprite's box, y up, to an output vertex.
    auto vertex = [&](float fx, float fy) {
        float lx = left + w * fx, ly = bottom + h * fy;
        SDL_Vertex v;
        v.position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
        v.color = col;
        v.tex_coord = {u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy};
        vertices_.push_back(v);
    };
    auto quad = [&](float fx0, float fy0, float fx1, float fy1) {
        vertex(fx0, fy1); vertex(fx1, fy1); vertex(fx0, fy0); vertex(fx1, fy0);
        const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    };

    const float amount = mathf::Clamp01(d.fillAmount);
    switch (d.fill) {
    case FillMethod::None: {
        const PixelRect& t = info.trim;
        if (t.w <= 0) break;
        // One quad over the painted box. A fan over a tighter outline skipped
        // the transparent corners yet cost more: the rasteriser shades the
        // blocks along every inner edge once for each triangle beside it.
        const float cw = static_cast<float>(info.rect.w), ch = static_cast<float>(info.rect.h);
        quad(t.x / cw, 1.0f - (t.y + t.h) / ch, (t.x + t.w) / cw, 1.0f - t.y / ch);
        break;
    }
    case FillMethod::Horizontal: if (amount > 0) quad(0, 0, amount, 1); break;
    case FillMethod::Vertical: if (amount > 0) quad(0, 0, 1, amount); break;
    case FillMethod::Radial360: {
        if (amount <= 0) break;
        // A fan from the centre along the box's edge, from the top clockwise.
        const float end = amount * 360.0f;
        vertex(0.5f, 0.5f);
        auto edgePoint = [&](float deg) {
            float dx = std::sin(deg * kDeg2Rad), dy = std::cos(deg * kDeg2Rad);
            float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            vertex(0.5f + dx * t, 0.5f + dy * t);
        };
        edgePoint(0);
        int points = 1;
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            if (corner >= end) break;
            edgePoint(corner);
            ++points;
        }
        edgePoint(end);
        ++points;
        for (int i = 1; i < points; ++i) {
            const int idx[3] = {base, base + i, base + i + 1};
            indices_.insert(indices_.end(), idx, idx + 3);
        }
        break;
    }
    }
}

const SdlRenderBackend::Layout& SdlRenderBackend::LayoutFor(const GlyphFace& face, const TextDraw& d,
                                                            std::string_view text, bool exact, float s) {
    key_.assign(text);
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
        it = layouts_.emplace(key_, Layout{}).first;
        ++textLayouts_;
        const bool outlined = d.outline;
        const float top = static_cast<float>(glyphTop_);
        std::vector<GlyphQuad>& quads = it->second.quads;
        LayoutText(face, text, d.align, d.valign, [&](const Glyph& g, float pen, float baseline) {
            const int gx = outlined ? g.outX : g.x, gy = outlined ? g.outY : g.y;
            const int gw = outlined ? g.outW : g.w, gh = outlined ? g.outH : g.h;
            if (gw <= 0) return;
            const float ox = outlined ? g.outOx : g.ox, oy = outlined ? g.outOy : g.oy;
            // Glyph box in face pixels, y up.
            float x0 = (pen + ox) * s, y0 = (baseline - oy) * s;
            if (exact) {
                x0 = std::round(x0);
                y0 = std::round(y0);
            }
            quads.push_back({x0, y0, x0 + gw * s, y0 - gh * s, gx * texelW_, (top + gy) * texelH_,
                             (gx + gw) * texelW_, (top + gy + gh) * texelH_});
        });
    }
    it->second.lastUsed = stats_.frames;
    return it->second;
}

void SdlRenderBackend::EmitText(const Frame& f, const RenderList::TextItem& item, std::string_view text) {
    const TextDraw& d = item.draw;
    if (text.empty() || d.color.a <= 0.0f) return;
    const float px = d.size * d.scale * f.Scale(d.space);
    if (px < 1.0f) return;
    const GlyphFace& face = glyphs_.FaceFor(px);
    const bool rotated = d.rotation != 0;
    // Text at one of the atlas's sizes is drawn texel for pixel on whole pixels:
    // sharpest, and much the cheapest for a software rasteriser.
    const bool exact = !rotated && std::fabs(px - face.pixelSize) < 0.5f;
    const float s = exact ? 1.0f : px / face.pixelSize;
    Vec2 anchor = f.ToOutput(d.space, d.position);
    // Off the field whatever the alignment: no glyph of this face is wider
    // than its em plus the rim, and the block is its lines tall.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    const float reach = (static_cast<float>(text.size()) * face.pixelSize + 2.0f * face.outlinePx +
                         static_cast<float>(lines * face.lineSkip)) * s + 4.0f;
    if (anchor.x + reach < 0 || anchor.x - reach > f.fieldW || anchor.y + reach < 0 || anchor.y - reach > f.fieldH) {
        ++stats_.culledTexts;
        return;
    }
    if (exact) anchor = {std::round(anchor.x), std::round(anchor.y)};
    ++stats_.texts;
    const Layout& layout = LayoutFor(face, d, text, exact, s);

    const float cs = rotated ? std::cos(d.rotation * kDeg2Rad) : 1.0f;
    const float sn = rotated ? std::sin(d.rotation * kDeg2Rad) : 0.0f;
    // One pass per layer: the shadow, then the letters (with their rim when outlined).
    auto pass = [&](Color colour, Vec2 offsetPx) {
        const SDL_Color col = ToSdl(colour);
        for (const GlyphQuad& q : layout.quads) {
            const int base = static_cast<int>(vertices_.size());
            auto vertex = [&](float lx, float ly, float u, float v) {
                SDL_Vertex vx;
                if (rotated) vx.position = {anchor.x + lx * cs - ly * sn, anchor.y - (lx * sn + ly * cs)};
                else vx.position = {anchor.x + lx, anchor.y - ly};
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
            ++stats_.glyphs;
        }
    };
    if (d.shadow) {
        float o = std::round(std::max(1.0f, px * 0.06f));
        Color sc = d.shadowColor;
        sc.a *= d.color.a;
        pass(sc, {o, o});
    }
    pass(d.color, {});
}

void SdlRenderBackend::Present() { SDL_RenderPresent(window_.sdlRenderer()); }

bool SdlRenderBackend::ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    SDL_Renderer* r = window_.sdlRenderer();
    const FieldRect field = window_.Field();
    SDL_RenderSetViewport(r, nullptr);
    SDL_Rect rect{field.x, field.y, field.w, field.h};
    width = field.w;
    height = field.h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadField(rgba, w, h, error)) return false;
    // The frame is opaque; alpha read back from some drivers is not.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return WritePng(path, w, h, rgba.data(), error);
}

} // namespace nf
