// Text drawn from pre-rendered glyphs.
//
// At start every font size in the list is rendered once with SDL2_ttf (each
// glyph plain and with an outline) into one RGBA image, uploaded once as one
// texture. Drawing a label is then only layout: looking up glyphs, advances
// and kerning and emitting quads, so a label whose text changes every frame
// costs no font rendering and no texture upload.
//
// Plain glyph bitmaps are white with coverage in alpha: the label's colour
// tints them. Outlined ones are the white letter over a black rim, in one
// bitmap, so the tint colours the letter and leaves the rim black.
#pragma once

#include "platform/render/Bands.h"
#include "platform/render/RenderList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct Glyph {
    bool present = false;
    // Plain bitmap: atlas rect and offset of its top-left from the pen at the baseline (y down).
    std::int16_t x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
    // Outlined bitmap (letter and rim together), same convention.
    std::int16_t outX = 0, outY = 0, outW = 0, outH = 0, outOx = 0, outOy = 0;
    float advance = 0;
};

struct GlyphFace {
    static constexpr int kFirst = 32, kLast = 126, kAscii = kLast - kFirst + 1;
    int pixelSize = 0;
    int ascent = 0, descent = 0, lineSkip = 0; // descent is negative
    int capHeight = 0;
    int outlinePx = 0;
    std::array<Glyph, kAscii> ascii{};
    std::vector<std::pair<std::uint32_t, Glyph>> extra; // sorted by code point
    std::vector<std::int8_t> kerning;                   // kAscii * kAscii, pixels

    // The glyph for a code point; unknown ones fall back to '?'.
    const Glyph& Find(std::uint32_t codepoint) const;
    float Kerning(std::uint32_t prev, std::uint32_t next) const {
        if (prev < kFirst || prev > kLast || next < kFirst || next > kLast) return 0;
        return kerning[(prev - kFirst) * kAscii + (next - kFirst)];
    }
};

// Decodes one UTF-8 code point at `i` and advances `i`; bad bytes read as '?'.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

class GlyphAtlas {
public:
    static const std::vector<int>& DefaultSizes();
    // Symbols beyond ASCII that labels may use.
    static const std::vector<std::uint32_t>& ExtraCodepoints();

    // Renders every size; false with a message when the font cannot be opened.
    bool Build(const std::string& fontPath, const std::vector<int>& pixelSizes, std::string* error);

    // The smallest face at least `pixelSize` tall (the largest when none is), so
    // text is drawn at or just below its bitmap's resolution and stays crisp.
    const GlyphFace& FaceFor(float pixelSize) const;
    const std::vector<GlyphFace>& faces() const { return faces_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const PixelBytes& Pixels() const { return pixels_; }
    // Lets the pixels go once they are uploaded (8 MiB at the default sizes);
    // the faces and glyph boxes stay for laying text out.
    void ReleasePixels() { PixelBytes().swap(pixels_); }
    // Glyph bitmaps rendered by the font library since this atlas was built.
    int glyphRenders() const { return glyphRenders_; }

private:
    std::vector<GlyphFace> faces_;
    PixelBytes pixels_;
    int width_ = 0, height_ = 0;
    int glyphRenders_ = 0;
};

// Lays out text in face pixels relative to the anchor, x right and y up, and
// calls emit(glyph, penX, baselineY) for every visible glyph. Lines split at '\n'.
template <class Emit>
void LayoutText(const GlyphFace& face, std::string_view text, HAlign align, VAlign valign, Emit&& emit) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    // Middle centres the caps of the block, which is what centres numbers visually.
    float firstBaseline = 0;
    const float blockBelowFirst = static_cast<float>((lines - 1) * face.lineSkip);
    switch (valign) {
    case VAlign::Top: firstBaseline = -static_cast<float>(face.ascent); break;
    case VAlign::Middle: firstBaseline = (blockBelowFirst - face.capHeight) * 0.5f; break;
    case VAlign::Bottom: firstBaseline = blockBelowFirst - face.descent; break;
    }
    std::size_t lineStart = 0;
    float baseline = firstBaseline;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        float width = 0;
        if (align != HAlign::Left) {
            std::uint32_t prev = 0;
            for (std::size_t i = 0; i < line.size();) {
                std::uint32_t cp = NextCodepoint(line, i);
                width += face.Kerning(prev, cp) + face.Find(cp).advance;
                prev = cp;
            }
        }
        float pen = align == HAlign::Left ? 0.0f : (align == HAlign::Center ? -width * 0.5f : -width);
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < line.size();) {
            std::uint32_t cp = NextCodepoint(line, i);
            pen += face.Kerning(prev, cp);
            const Glyph& g = face.Find(cp);
            if (g.w > 0) emit(g, pen, baseline);
            pen += g.advance;
            prev = cp;
        }
        baseline -= static_cast<float>(face.lineSkip);
        lineStart = lineEnd + 1;
    }
}

} // namespace nf
