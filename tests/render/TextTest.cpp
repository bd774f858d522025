/*
 * Checks the glyph atlas and the text layout on a real font: what a face holds, which face serves
 * a size, that rendering sizes at once changes no byte, and where pens and baselines end up. The
 * layout tests and the first atlas test share one atlas with faces of 20 and 40 pixels. Lay
 * collects the layout's callbacks into a list, so that positions can be compared as numbers.
 */
#include "platform/render/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nf {
namespace {

const std::string kFont = std::string(NF_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";

// Built at the first call and kept for the rest of the run. A failed build is reported in
// whichever test called first.
const GlyphAtlas& Atlas() {
    static GlyphAtlas atlas = [] {
        GlyphAtlas a;
        std::string error;
        EXPECT_TRUE(a.Build(kFont, {20, 40}, &error)) << error;
        return a;
    }();
    return atlas;
}

struct Placed {
    float pen, baseline;
    int w;
};

// Pens and baselines are offsets from the anchor, and one entry is made for each glyph drawn, so
// indices skip spaces and line breaks.
std::vector<Placed> Lay(const GlyphFace& face, std::string_view text, HAlign h, VAlign v = VAlign::Middle) {
    std::vector<Placed> out;
    LayoutText(face, text, h, v, [&](const Glyph& g, float pen, float baseline) { out.push_back({pen, baseline, g.w}); });
    return out;
}

TEST(GlyphAtlas, BuildsEveryFaceWithDigitsSymbolsAndOutlines) {
    const GlyphAtlas& atlas = Atlas();
    ASSERT_EQ(atlas.faces().size(), 2u);
    for (const GlyphFace& face : atlas.faces()) {
        for (char c : std::string("0123456789KMB?")) {
            const Glyph& g = face.Find(static_cast<std::uint32_t>(c));
            EXPECT_TRUE(g.present) << c;
            EXPECT_GT(g.w, 0) << c;
            // The outlined bitmap surrounds the plain one.
            EXPECT_GT(g.outW, g.w) << c;
            EXPECT_LT(g.outOx, g.ox) << c;
        }
        EXPECT_TRUE(face.Find(0xD7).present); // ×
        EXPECT_GT(face.capHeight, 0);
        EXPECT_LT(face.capHeight, face.ascent);
    }
    // The face picked for a size is the smallest that is not smaller.
    EXPECT_EQ(atlas.FaceFor(12).pixelSize, 20);
    EXPECT_EQ(atlas.FaceFor(20).pixelSize, 20);
    EXPECT_EQ(atlas.FaceFor(21).pixelSize, 40);
    EXPECT_EQ(atlas.FaceFor(400).pixelSize, 40);
    // Glyph bitmaps are white with coverage in alpha: some pixel of '8' is opaque.
    const GlyphFace& f = atlas.faces()[1];
    const Glyph& eight = f.Find('8');
    int opaque = 0;
    for (int y = 0; y < eight.h; ++y)
        for (int x = 0; x < eight.w; ++x) {
            // Four bytes a pixel in rows of the atlas's width; the glyph's x and y are its corner
            // in the atlas.
            const std::uint8_t* px = &atlas.Pixels()[(static_cast<std::size_t>(eight.y + y) * atlas.width() + eight.x + x) * 4];
            opaque += px[3] == 255 && px[0] == 255;
        }
    EXPECT_GT(opaque, 20);
}

// The sizes are rendered on threads of their own: each face must come out as
// when rendered alone, and every build the same bytes.
TEST(GlyphAtlas, SizesRenderedAtOnceMatchEachRenderedAlone) {
    // Two builds of the same input: bytes that depended on which thread finished first could make
    // them differ.
    GlyphAtlas all, again;
    std::string error;
    ASSERT_TRUE(all.Build(kFont, GlyphAtlas::DefaultSizes(), &error)) << error;
    ASSERT_TRUE(again.Build(kFont, GlyphAtlas::DefaultSizes(), &error)) << error;
    EXPECT_EQ(all.Pixels(), again.Pixels());
    ASSERT_EQ(all.faces().size(), GlyphAtlas::DefaultSizes().size());
    // Cuts a glyph's alpha out from wherever it was packed, since the same glyph can lie at
    // another place in an atlas with other faces.
    auto alphaOf = [](const GlyphAtlas& a, int x, int y, int w, int h) {
        std::vector<std::uint8_t> out;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                out.push_back(a.Pixels()[(static_cast<std::size_t>(y + row) * a.width() + x + col) * 4 + 3]);
        return out;
    };
    for (const GlyphFace& face : all.faces()) {
        GlyphAtlas alone;
        ASSERT_TRUE(alone.Build(kFont, {face.pixelSize}, &error)) << error;
        // Built from one size, so its only face is the counterpart of the one under test.
        const GlyphFace& ref = alone.faces()[0];
        EXPECT_EQ(face.ascent, ref.ascent);
        EXPECT_EQ(face.lineSkip, ref.lineSkip);
        EXPECT_EQ(face.kerning, ref.kerning) << face.pixelSize;
        for (std::uint32_t cp = GlyphFace::kFirst; cp <= GlyphFace::kLast; ++cp) {
            const Glyph &g = face.Find(cp), &r = ref.Find(cp);
            ASSERT_EQ(g.w, r.w) << face.pixelSize << " '" << static_cast<char>(cp) << "'";
            ASSERT_EQ(g.outH, r.outH);
            EXPECT_EQ(g.advance, r.advance);
            EXPECT_EQ(alphaOf(all, g.x, g.y, g.w, g.h), alphaOf(alone, r.x, r.y, r.w, r.h));
            EXPECT_EQ(alphaOf(all, g.outX, g.outY, g.outW, g.outH), alphaOf(alone, r.outX, r.outY, r.outW, r.outH));
        }
    }
}

TEST(GlyphAtlas, MissingFontIsAnErrorNotACrash) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Build("/nonexistent/font.ttf", {20}, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(TextLayout, AlignsLinesAndAppliesKerning) {
    const GlyphFace& face = Atlas().faces()[1];
    // The width counts the kerning between the two digits, and none after the last.
    const float w10 = face.Find('1').advance + face.Kerning('1', '0') + face.Find('0').advance;
    auto left = Lay(face, "10", HAlign::Left);
    auto centre = Lay(face, "10", HAlign::Center);
    auto right = Lay(face, "10", HAlign::Right);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_FLOAT_EQ(left[0].pen, 0.0f);
    EXPECT_FLOAT_EQ(centre[0].pen, -w10 / 2);
    EXPECT_FLOAT_EQ(right[0].pen, -w10);
    EXPECT_FLOAT_EQ(right[1].pen, -w10 + face.Find('1').advance + face.Kerning('1', '0'));

    // Kerned pairs sit closer than their advances.
    ASSERT_NE(face.Kerning('A', 'V'), 0.0f);
    auto av = Lay(face, "AV", HAlign::Left);
    EXPECT_FLOAT_EQ(av[1].pen, face.Find('A').advance + face.Kerning('A', 'V'));

    // Middle centres the caps on the anchor: the baseline sits half a cap below.
    EXPECT_FLOAT_EQ(centre[0].baseline, -face.capHeight * 0.5f);
    EXPECT_FLOAT_EQ(Lay(face, "1", HAlign::Left, VAlign::Top)[0].baseline, -static_cast<float>(face.ascent));

    // Two lines: each is aligned on its own, one line skip apart, the block centred.
    auto two = Lay(face, "UNLOCK\nSHIP 3", HAlign::Center);
    // Six letters and then five, so index 6 is the S that opens the second line.
    ASSERT_EQ(two.size(), 11u); // the space draws nothing
    EXPECT_FLOAT_EQ(two[0].baseline - two[6].baseline, static_cast<float>(face.lineSkip));
    // The block reaches from the top of the first line's caps, its baseline plus the cap height,
    // down to the second baseline. Centred on the anchor, these two are opposite numbers and add
    // up to 0.
    EXPECT_FLOAT_EQ(two[0].baseline + face.capHeight + two[6].baseline, 0.0f);
}

TEST(TextLayout, DecodesUtf8AndFallsBackOnUnknownSymbols) {
    // Sequences of one, two and four bytes, then a lead byte that announces two more bytes which
    // never come.
    std::string s = "2\xC3\x97" "\xF0\x9F\x98\x80" "\xE2";
    std::size_t i = 0;
    EXPECT_EQ(NextCodepoint(s, i), '2');
    EXPECT_EQ(NextCodepoint(s, i), 0xD7u);
    EXPECT_EQ(NextCodepoint(s, i), 0x1F600u);
    EXPECT_EQ(NextCodepoint(s, i), static_cast<std::uint32_t>('?')); // truncated sequence
    // The broken end has to move the index on as well, or a loop that reads until the end of the
    // string would never finish.
    EXPECT_EQ(i, s.size());

    const GlyphFace& face = Atlas().faces()[0];
    // The addresses are compared: an unknown symbol gets the very glyph of '?'.
    EXPECT_EQ(&face.Find(0x1F600), &face.Find('?'));
}

} // namespace
} // namespace nf
