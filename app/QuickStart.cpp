#include "app/QuickStart.h"

#include "game/art/GameClips.h"
#include "game/art/GameSprites.h"
#include "game/fx/WorldMusic.h"
#include "platform/engine/Rendering.h"

namespace nf {

QuickStart::QuickStart(const std::string& fontPath) : fontPath_(fontPath) {
    // Fills the clip cache the session's devices take their clips from.
    clips_ = std::async(std::launch::async, [] { SynthesizeGameClips(); });
    StartWorldMusic();
    if (fontPath.empty()) return;
    sprites_ = std::async(std::launch::async, [] {
        auto atlas = std::make_unique<SpriteAtlas>();
        AddGameSprites(*atlas);
        atlas->Build(true);
        return atlas;
    });
    glyphs_ = std::async(std::launch::async, [fontPath] {
        auto g = std::make_unique<Glyphs>();
        g->ok = g->atlas.Build(fontPath, GlyphAtlas::DefaultSizes(), &g->error);
        return g;
    });
}

QuickStart::~QuickStart() {
    if (sprites_.valid()) sprites_.wait();
    if (glyphs_.valid()) glyphs_.wait();
    if (clips_.valid()) clips_.wait();
}

namespace {
bool SameSprites(const SpriteAtlas& a, const SpriteAtlas& b) {
    if (a.Count() != b.Count()) return false;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        const SpriteId id{static_cast<std::int32_t>(i)};
        const SpriteInfo &x = a.Info(id), &y = b.Info(id);
        if (x.name != y.name || x.rect.x != y.rect.x || x.rect.y != y.rect.y || x.rect.w != y.rect.w ||
            x.rect.h != y.rect.h)
            return false;
    }
    return true;
}
} // namespace

void QuickStart::TakeSprites(GraphicsSystem& graphics) {
    if (sprites_.valid()) {
        std::unique_ptr<SpriteAtlas> early = sprites_.get();
        graphics.Sprite(""); // the system's own atlas is packed (names only) once asked
        // The scene holds sprite ids of the system's atlas: the early one must
        // give every id the same sprite in the same cell.
        if (SameSprites(*early, graphics.atlas())) {
            graphics.atlas() = std::move(*early);
            return;
        }
    }
    graphics.BuildAtlas(true);
}

bool QuickStart::TakeGlyphs(GlyphAtlas& into, std::string* error) {
    if (!glyphs_.valid()) return into.Build(fontPath_, GlyphAtlas::DefaultSizes(), error);
    std::unique_ptr<Glyphs> g = glyphs_.get();
    if (!g->ok) {
        if (error) *error = g->error;
        return false;
    }
    into = std::move(g->atlas);
    return true;
}

} // namespace nf
