// What the window needs before its first frame, made while the window opens.
//
// The sprite atlas's pixels, the glyph atlas, the synthesised sound clips and
// the music loops take most of a cold launch and depend on nothing the main
// thread does, so they are made on worker threads from the start of the
// launch: the window, the data folder and the scene load run meanwhile. Each
// product is the same as when made on the main thread (the atlas packs and
// paints the same registrations; the clips and loops come from the same
// per-process caches).
#pragma once

#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteAtlas.h"

#include <future>
#include <memory>
#include <string>

namespace nf {

class GraphicsSystem;

class QuickStart {
public:
    // Starts the work; with an empty font path (headless) only the sounds.
    explicit QuickStart(const std::string& fontPath);
    // Waits for work not taken, so no thread outlives the launch.
    ~QuickStart();
    QuickStart(const QuickStart&) = delete;
    QuickStart& operator=(const QuickStart&) = delete;

    // Gives the graphics system the painted atlas; paints it here when the
    // system registers sprites the early atlas lacks.
    void TakeSprites(GraphicsSystem& graphics);
    // The built glyph atlas; false with the font library's message.
    bool TakeGlyphs(GlyphAtlas& into, std::string* error);

private:
    std::string fontPath_;
    std::future<std::unique_ptr<SpriteAtlas>> sprites_;
    struct Glyphs {
        GlyphAtlas atlas;
        bool ok = false;
        std::string error;
    };
    std::future<std::unique_ptr<Glyphs>> glyphs_;
    std::future<void> clips_;
};

} // namespace nf
