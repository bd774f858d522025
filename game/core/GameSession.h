// One launch of the game: the runtime, the data folder, preferences, analytics
// and the content, with the game scene loaded. The window and headless runs
// (and the tests) all drive the game through this, frame by frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/core/GameContent.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Runtime.h"

namespace nf {

struct SessionConfig {
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;   // empty: the default folder
    std::filesystem::path assetsDir; // empty: the default assets
    bool forceLog = false;
    // Empty: events go to "analytics.jsonl" in the data folder.
    std::shared_ptr<AnalyticsBackend> analytics;
    // Component types of the session's own (test doubles), registered over the
    // game's before the content is read.
    std::function<void()> registerComponents;
};

class GameSession {
public:
    // Throws DataError when the content or the data folder is unusable.
    explicit GameSession(const SessionConfig& config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Runtime& runtime() { return rt_; }
    GameContent& content() { return content_; }
    void Frame() { rt_.Frame(); }
    void RunFrames(int n) { rt_.RunFrames(n); }

private:
    Runtime rt_;
    GameContent content_;
};

} // namespace nf
