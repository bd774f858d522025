#include "app/GameApp.h"

#include <cstdio>

#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "platform/engine/Log.h"

namespace nf {

namespace {

int RunHeadless(const Options& o, GameSession& session) {
    // Without --frames a headless run plays one minute of game time.
    const long frames = o.frames.value_or(60L * 60L);
    for (long i = 0; i < frames; ++i) session.Frame();
    std::printf("numberfall: ran %ld frames headless (%.1f s of game time)\n", frames, session.runtime().time.time);
    return 0;
}

} // namespace

int RunGame(const Options& o) {
    SessionConfig config;
    config.seed = o.seed;
    config.dataDir = o.dataDir;
    config.forceLog = o.log;
    if (!o.headless) {
        std::fprintf(stderr, "numberfall: the window is not built yet; running headless.\n");
    }
    try {
        GameSession session(config);
        return RunHeadless(o, session);
    } catch (const DataError& e) {
        std::fprintf(stderr, "numberfall: data error: %s\n", e.what());
        return 1;
    }
}

} // namespace nf
