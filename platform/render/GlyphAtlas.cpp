/*
 * Builds one texture holding the glyphs of a font at several sizes, and answers lookups of faces
 * and glyphs. Build reads the font once, has RenderFace produce each size on its own thread, then
 * packs the trimmed bitmaps into cells, paints them and writes each cell's place back into its
 * glyph. The bitmaps wait in a pending list between rendering and painting, because the texture's
 * size is known only after packing. Lookups depend on two orders that Build sets up: faces by
 * rising size and extra glyphs by rising codepoint.
 */
#include "platform/render/GlyphAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace nf {

// Decodes one UTF-8 character and moves `i` past it; `i` must be inside the text on entry.
// Malformed input yields '?' and skips a single byte, so a loop over the text always advances.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) { ++i; return c; }
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The negative test comes first, since -1 cast to an unsigned size would be huge. The second
    // test catches a sequence cut off by the end of the text.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) { ++i; return '?'; }
    // The mask keeps the lead byte's payload: five bits for one continuation byte, four for two,
    // three for three. Bytes C3 97 give 3, then 3 * 64 + 0x17 = 0xD7.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + k);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh by
        // the next call.
        if ((cc & 0xC0) != 0x80) { ++i; return '?'; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

const Glyph& GlyphFace::Find(std::uint32_t cp) const {
    // Printable ASCII is a direct index; the rest is a binary search that needs `extra` sorted. An
    // unknown character falls back to the glyph of '?'.
    if (cp >= kFirst && cp <= kLast) return ascii[cp - kFirst];
    auto it = std::lower_bound(extra.begin(), extra.end(), cp,
                               [](const std::pair<std::uint32_t, Glyph>& e, std::uint32_t v) { return e.first < v; });
    if (it != extra.end() && it->first == cp) return it->second;
    return ascii['?' - kFirst];
}

const std::vector<int>& GlyphAtlas::DefaultSizes() {
    // Text whose size in output pixels is one of these is drawn pixel-exact.
    static const std::vector<int> sizes{16, 20, 24, 30, 36, 48, 64, 80};
    return sizes;
}

const std::vector<std::uint32_t>& GlyphAtlas::ExtraCodepoints() {
    // × · ° • … € ← ↑ → ↓ ★ ♪ ✓
    static const std::vector<std::uint32_t> cps{0xD7,   0xB7,   0xB0,   0x2022, 0x2026, 0x20AC, 0x2190,
                                                0x2191, 0x2192, 0x2193, 0x2605, 0x266A, 0x2713};
    return cps;
}

const GlyphFace& GlyphAtlas::FaceFor(float pixelSize) const {
    // The first match is the smallest face that is big enough, because faces are in rising order:
    // 22 picks 24. Beyond the largest size the last face is returned for enlarging. At least one
    // face must exist, as back() on an empty vector is undefined.
    for (const GlyphFace& f : faces_) {
        if (f.pixelSize >= pixelSize) return f;
    }
    return faces_.back();
}

namespace {

struct Bitmap {
    int w = 0, h = 0;
    int left = 0, top = 0; // trimmed box's top-left within the rendered surface
    std::vector<std::uint8_t> alpha;
};

// Renders a glyph and trims it to its painted pixels.
bool RenderTrimmed(TTF_Font* font, std::uint32_t cp, Bitmap& out) {
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!raw) return false;
    // In this format the bytes lie in memory as R, G, B, A on any byte order, so alpha is the
    // fourth byte of a pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    // The box starts inside out, so a glyph with no painted pixel leaves x1 at -1. That is still a
    // success, with an empty bitmap.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    // Rows are stepped by pitch because a surface's rows may be padded beyond its width.
    auto alphaAt = [&](int x, int y) { return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (alphaAt(x, y) == 0) continue;
            x0 = std::min(x0, x); y0 = std::min(y0, y);
            x1 = std::max(x1, x); y1 = std::max(y1, y);
        }
    }
    out = {};
    if (x1 >= x0) {
        out.w = x1 - x0 + 1;
        out.h = y1 - y0 + 1;
        out.left = x0;
        out.top = y0;
        out.alpha.resize(static_cast<std::size_t>(out.w) * out.h);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.alpha[static_cast<std::size_t>(y) * out.w + x] = alphaAt(x0 + x, y0 + y);
    }
    SDL_FreeSurface(s);
    return true;
}

// A rendered glyph waiting for its cell. `face` is an index into the sorted sizes, and `cp` leads
// back to the Glyph record once the cell has a position.
struct PendingGlyph {
    std::size_t face;
    std::uint32_t cp;
    Bitmap plain, outlined;
};

} // namespace

namespace {

// One face's metrics and glyph bitmaps, rendered from the font in memory.
struct FaceRender {
    // Each thread fills one of these and touches no other; Build reads them only after joining.
    GlyphFace face;
    std::vector<PendingGlyph> glyphs;
    int renders = 0;
    bool ok = false;
    std::string error;
};

// The font library lets several threads render, each with a face of its own,
// as long as faces are opened and closed one at a time.
std::mutex& FaceOpening() {
    static std::mutex m;
    return m;
}

void RenderFace(const std::vector<std::uint8_t>& fontBytes, const std::string& fontPath, int size, std::size_t index,
                const std::vector<std::uint32_t>& cps, FaceRender& out) {
    TTF_Font* font = nullptr;
    {
        // The lock covers opening only, so the slow rendering runs side by side. The font reads
        // from `fontBytes` for as long as it is open, so Build keeps them until the threads are
        // joined. The error text is fetched here because SDL keeps it per thread.
        std::lock_guard<std::mutex> lock(FaceOpening());
        SDL_RWops* rw = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
        font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!font) out.error = "cannot open font \"" + fontPath + "\": " + TTF_GetError();
    }
    if (!font) return;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    GlyphFace& face = out.face;
    face.pixelSize = size;
    face.ascent = TTF_FontAscent(font);
    face.descent = TTF_FontDescent(font);
    face.lineSkip = TTF_FontLineSkip(font);
    // The rim grows with the size: 16 gives 1 pixel, 24 gives 2, 80 gives 7.
    face.outlinePx = std::max(1, (size + 6) / 12);
    int minx, maxx, miny, maxy, adv;
    // The top of an H stands for the capitals' height; the ascent serves when the font has no
    // metrics for it.
    face.capHeight = TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0 ? maxy : face.ascent;
    // A flat table with a row for each left character and a column for each right one. Values are
    // clamped to fit a signed byte.
    face.kerning.assign(GlyphFace::kAscii * GlyphFace::kAscii, 0);
    for (int a = GlyphFace::kFirst; a <= GlyphFace::kLast; ++a)
        for (int b = GlyphFace::kFirst; b <= GlyphFace::kLast; ++b)
            face.kerning[(a - GlyphFace::kFirst) * GlyphFace::kAscii + (b - GlyphFace::kFirst)] =
                static_cast<std::int8_t>(std::clamp(TTF_GetFontKerningSizeGlyphs32(font, a, b), -127, 127));

    for (std::uint32_t cp : cps) {
        // A character skipped here gets no entry in `extra`, so for the extra codepoints Find
        // answers with '?'.
        if (!TTF_GlyphIsProvided32(font, cp)) continue;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
        PendingGlyph pg{index, cp, {}, {}};
        // The outline is a setting of the font, left on by the previous glyph, so it has to be set
        // before both renders.
        TTF_SetFontOutline(font, 0);
        bool rendered = RenderTrimmed(font, cp, pg.plain);
        TTF_SetFontOutline(font, face.outlinePx);
        rendered = rendered && RenderTrimmed(font, cp, pg.outlined);
        out.renders += 2;
        if (!rendered) continue;
        Glyph g;
        g.present = true;
        g.advance = static_cast<float>(adv);
        // The rendered surface starts at the line's ascent; its pen origin
        // sits at x = -minx when the glyph reaches left of the pen.
        int originX = std::max(0, -minx);
        // With minx = -2 the surface begins two pixels left of the pen, so a bitmap trimmed at
        // column 0 gets an offset of -2.
        g.ox = static_cast<std::int16_t>(pg.plain.left - originX);
        // Negative above the baseline: an ascent of 15 and a first painted row of 4 give -11, the
        // glyph's top being 11 pixels up.
        g.oy = static_cast<std::int16_t>(pg.plain.top - face.ascent);
        // The outline surrounds the plain glyph evenly: align their centres.
        g.outOx = static_cast<std::int16_t>(g.ox - (pg.outlined.w - pg.plain.w) / 2);
        // For heights of 14 and 10 the rim's box starts 2 rows higher. Build repeats the same
        // halving when it places the letter inside its rim, so both must round alike.
        g.outOy = static_cast<std::int16_t>(g.oy - (pg.outlined.h - pg.plain.h) / 2);
        if (cp <= GlyphFace::kLast) face.ascii[cp - GlyphFace::kFirst] = g;
        else face.extra.emplace_back(cp, g);
        out.glyphs.push_back(std::move(pg));
    }
    std::lock_guard<std::mutex> lock(FaceOpening());
    TTF_CloseFont(font);
    out.ok = true;
}

// The whole font file: each size opens it from memory instead of reading the
// file again in small pieces.
bool ReadFont(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // A file that fails to open counts as size -1, so one test covers a missing, an empty and an
    // unreadable file.
    const Sint64 size = rw ? SDL_RWsize(rw) : -1;
    bool ok = size > 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    }
    if (!ok && error) *error = "cannot open font \"" + path + "\": " + (rw ? "cannot read it" : SDL_GetError());
    if (rw) SDL_RWclose(rw);
    return ok;
}

} // namespace

// Every failure leaves `faces_` empty, which is the state TextureLayout::CanMake reports.
bool GlyphAtlas::Build(const std::string& fontPath, const std::vector<int>& pixelSizes, std::string* error) {
    faces_.clear();
    pixels_.clear();
    glyphRenders_ = 0;
    if (pixelSizes.empty()) {
        if (error) *error = "no font sizes given";
        return false;
    }
    std::vector<std::uint8_t> fontBytes;
    if (!ReadFont(fontPath, fontBytes, error)) return false;
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    // Sorting gives FaceFor its rising order, and dropping duplicates avoids rendering a size
    // twice.
    std::vector<int> sizes = pixelSizes;
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());

    std::vector<std::uint32_t> cps;
    for (int c = GlyphFace::kFirst; c <= GlyphFace::kLast; ++c) cps.push_back(static_cast<std::uint32_t>(c));
    cps.insert(cps.end(), ExtraCodepoints().begin(), ExtraCodepoints().end());

    // Each size is rendered on a thread of its own; the results are taken in
    // size order, so the atlas is the same as when rendered one by one.
    std::vector<FaceRender> rendered(sizes.size());
    {
        // The threads hold references into `rendered`, so it was given its full length beforehand
        // and must not grow while they run. This thread takes the first size itself.
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < sizes.size(); ++i)
            threads.emplace_back(RenderFace, std::cref(fontBytes), std::cref(fontPath), sizes[i], i, std::cref(cps),
                                 std::ref(rendered[i]));
        RenderFace(fontBytes, fontPath, sizes[0], 0, cps, rendered[0]);
        for (std::thread& t : threads) t.join();
    }
    // Runs once every thread is joined and its font closed. The bitmaps are copies, so they
    // outlive the library.
    TTF_Quit();
    std::vector<PendingGlyph> pending;
    for (FaceRender& r : rendered) {
        glyphRenders_ += r.renders;
        if (!r.ok) {
            if (error) *error = r.error;
            faces_.clear();
            return false;
        }
        faces_.push_back(std::move(r.face));
        pending.insert(pending.end(), std::make_move_iterator(r.glyphs.begin()), std::make_move_iterator(r.glyphs.end()));
    }

    // Shelf-pack every bitmap, tallest first, 1 px apart (glyphs are drawn at
    // or below their size, so filtering reads at most half a pixel outside).
    struct Cell { std::size_t glyph; bool outlined; int w, h; int x = 0, y = 0; };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].plain.w > 0) cells.push_back({i, false, pending[i].plain.w, pending[i].plain.h});
        if (pending[i].outlined.w > 0) cells.push_back({i, true, pending[i].outlined.w, pending[i].outlined.h});
    }
    // With the tallest first, a shelf's first cell sets its height and little is wasted above the
    // rest. The stable sort keeps equal heights in a fixed order, so the same input packs the same
    // way.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.h > b.h; });
    const int pad = 1;
    // Each try starts from an empty square and doubles the side on failure, from 256 up to 4096.
    for (int size = 256;; size *= 2) {
        int x = pad, y = pad, shelf = 0;
        bool fits = true;
        for (Cell& c : cells) {
            // In a 256 square, a cell 10 wide at x = 250 would end past the edge, so it opens a
            // new shelf below the tallest cell of the current one.
            if (x + c.w + pad > size) { x = pad; y += shelf + pad; shelf = 0; }
            if (y + c.h + pad > size) { fits = false; break; }
            c.x = x; c.y = y;
            x += c.w + pad;
            shelf = std::max(shelf, c.h);
        }
        if (!fits && size < 4096) continue;
        if (!fits) {
            if (error) *error = "font sizes do not fit in one glyph texture";
            faces_.clear();
            return false;
        }
        // The height is then halved while the rows used still fit: a 1024 square with 500 rows in
        // use ends up 512 high.
        width_ = height_ = size;
        while (height_ / 2 >= y + shelf + pad) height_ /= 2;
        break;
    }

    // White everywhere, coverage in alpha, so tinting and filtering stay clean.
    // In bands: the texture is 8 MB of fresh memory.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // This pass must finish before the cells are painted: plain glyphs write only alpha and rely
    // on the white beneath, and the gaps between cells stay transparent.
    InBands(height_, [&](int firstRow, int endRow) {
        for (std::size_t i = static_cast<std::size_t>(firstRow) * width_ * 4; i < static_cast<std::size_t>(endRow) * width_ * 4; i += 4) {
            pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
            pixels_[i + 3] = 0;
        }
    });
    // Cells do not overlap, so they are composed on several threads at once.
    ForEachOnThreads(cells.size(), [&](std::size_t k) {
        const Cell& c = cells[k];
        const PendingGlyph& pg = pending[c.glyph];
        const Bitmap& bm = c.outlined ? pg.outlined : pg.plain;
        // The outlined glyph is the letter composed over its black rim, so an
        // outlined label costs one quad per glyph, not two.
        const int dx = (pg.outlined.w - pg.plain.w) / 2, dy = (pg.outlined.h - pg.plain.h) / 2;
        for (int y = 0; y < bm.h; ++y) {
            for (int x = 0; x < bm.w; ++x) {
                std::uint8_t* px = &pixels_[(static_cast<std::size_t>(c.y + y) * width_ + (c.x + x)) * 4];
                const float a = bm.alpha[static_cast<std::size_t>(y) * bm.w + x] / 255.0f;
                if (!c.outlined) {
                    px[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
                    continue;
                }
                // Moves the pixel from the rim's bitmap into the letter's; outside the letter its
                // coverage counts as zero.
                const int fx = x - dx, fy = y - dy;
                const float fa = fx >= 0 && fy >= 0 && fx < pg.plain.w && fy < pg.plain.h
                                     ? pg.plain.alpha[static_cast<std::size_t>(fy) * pg.plain.w + fx] / 255.0f
                                     : 0.0f;
                // White letter over black rim with straight alpha: the grey is the letter's share
                // of the total coverage. Letter 0.5 over a full rim gives alpha 255 and grey 128.
                // Tinting multiplies the grey, so the rim stays black under any text colour.
                const float out = fa + a * (1.0f - fa);
                const std::uint8_t grey = out > 0 ? static_cast<std::uint8_t>(fa / out * 255.0f + 0.5f) : 0;
                px[0] = px[1] = px[2] = grey;
                px[3] = static_cast<std::uint8_t>(out * 255.0f + 0.5f);
            }
        }
    });
    for (const Cell& c : cells) {
        const PendingGlyph& pg = pending[c.glyph];
        GlyphFace& face = faces_[pg.face];
        // Finds the record RenderFace stored under the same codepoint. `extra` is still in the
        // order of the codepoint list, so it is scanned rather than searched with Find.
        Glyph* g = pg.cp <= GlyphFace::kLast ? &face.ascii[pg.cp - GlyphFace::kFirst] : nullptr;
        if (!g) {
            for (auto& e : face.extra) if (e.first == pg.cp) g = &e.second;
        }
        if (c.outlined) {
            // Positions and sizes stay within the 4096 limit of the packing, so they fit in 16
            // bits.
            g->outX = static_cast<std::int16_t>(c.x); g->outY = static_cast<std::int16_t>(c.y);
            g->outW = static_cast<std::int16_t>(c.w); g->outH = static_cast<std::int16_t>(c.h);
        } else {
            g->x = static_cast<std::int16_t>(c.x); g->y = static_cast<std::int16_t>(c.y);
            g->w = static_cast<std::int16_t>(c.w); g->h = static_cast<std::int16_t>(c.h);
        }
    }
    // Done last because Find's binary search needs this order, and no pointer into `extra` is in
    // use any more.
    for (GlyphFace& face : faces_)
        std::sort(face.extra.begin(), face.extra.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

} // namespace nf
