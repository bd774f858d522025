/*
 * Checks the order in which a render list hands back what was added, that clearing empties it and
 * that it keeps its own copy of label text, then what the backend without a window counts for such
 * a list. Sprites get small distinct ids where order matters, so the sorted order can be read from
 * the ids.
 */
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf {
namespace {

SpriteDraw Sprite(int id, std::int16_t layer, std::int16_t order, Space space = Space::World) {
    SpriteDraw d;
    d.sprite = SpriteId{id};
    d.layer = layer;
    d.order = order;
    d.space = space;
    return d;
}

TEST(RenderList, SortsWorldThenInterfaceByLayerOrderAndSubmission) {
    RenderList list;
    list.Add(Sprite(0, 0, 5));
    list.Add(Sprite(1, 0, -3));
    list.Add(Sprite(2, 0, 5)); // ties with 0: keeps submission order
    list.Add(Sprite(3, -1, 100));
    list.Add(Sprite(4, -2, 0, Space::Interface)); // interface draws over the world whatever its layer
    TextDraw label;
    label.order = 5;
    list.Add(label, "12 K");
    list.Add(Sprite(5, 0, 5));
    list.AddOverlay({0, 0, 0, 0.5f});

    // A sorted Ref holds only a kind and an index into that kind's own array, so sprites and
    // labels are turned into strings here to be compared as one sequence.
    std::vector<std::string> seen;
    for (const RenderList::Ref& r : list.Sorted()) {
        if (r.kind == RenderList::Kind::Sprite) seen.push_back("s" + std::to_string(list.sprites()[r.index].sprite.value));
        else seen.push_back(std::string(list.Text(list.texts()[r.index])));
    }
    // Layer -1 puts s3 first despite its order of 100. In layer 0, order -3 comes before the four
    // entries of order 5, label included, and s4 is last for its space.
    EXPECT_EQ(seen, (std::vector<std::string>{"s3", "s1", "s0", "s2", "12 K", "s5", "s4"}));
    EXPECT_EQ(list.overlays().size(), 1u);

    // Extreme orders and layers keep their places.
    list.Clear();
    list.Add(Sprite(0, 0, 32767));
    list.Add(Sprite(1, 0, -32768));
    list.Add(Sprite(2, 16383, -32768));
    list.Add(Sprite(3, -16384, 32767));
    std::vector<int> ids;
    for (const RenderList::Ref& r : list.Sorted()) ids.push_back(list.sprites()[r.index].sprite.value);
    // Layer outranks order even at these ends: sprite 3 has order 32767 yet comes first, sprite 2
    // has order -32768 yet comes last.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 0, 2}));
}

TEST(RenderList, ClearEmptiesEverythingAndTextIsCopied) {
    RenderList list;
    {
        std::string temporary = "999";
        list.Add(TextDraw{}, temporary);
        // Overwritten while the list is in use: a list that kept only a view would show the
        // change.
        temporary = "xxx";
    }
    EXPECT_EQ(list.Text(list.texts()[0]), "999");
    list.Clear();
    EXPECT_TRUE(list.sprites().empty());
    EXPECT_TRUE(list.texts().empty());
    EXPECT_TRUE(list.Sorted().empty());
    EXPECT_EQ(list.CharacterCount(), 0u);
}

TEST(NullRenderBackend, CountsWhatWouldBeDrawnAndHasNoScreenshot) {
    RenderList list;
    for (int i = 0; i < 7; ++i) list.Add(Sprite(0, 0, 0));
    list.Add(TextDraw{}, "1.5 M");
    list.AddOverlay(Color::black());
    NullRenderBackend backend;
    backend.Render(list, Camera{});
    backend.Present();
    EXPECT_EQ(backend.stats().sprites, 7);
    EXPECT_EQ(backend.stats().texts, 1);
    // The space in "1.5 M" is counted too.
    EXPECT_EQ(backend.stats().glyphs, 5);
    EXPECT_EQ(backend.stats().overlays, 1);
    EXPECT_EQ(backend.stats().frames, 1);
    std::string error;
    EXPECT_FALSE(backend.SaveScreenshot("/tmp/never.png", &error));
    EXPECT_NE(error.find("headless"), std::string::npos);
}

} // namespace
} // namespace nf
