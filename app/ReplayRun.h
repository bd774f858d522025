// --record FILE and --replay FILE around one launch of the game: the recording
// keeps the seed, the version, the content hash, the saves the run started
// from and every input; the replay checks the first three, starts from those
// saves in a fresh folder, feeds the input back frame by frame and, like the
// recording, ends with a one-line summary and the state hash.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "game/replay/Replay.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class GameSession;

class ReplayRun {
public:
    ReplayRun() = default;
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // Reads and checks a replay (the seed, flags and data folder come from it)
    // or notes what a recording starts from. -1 to go on with options(),
    // otherwise the exit status (the reason printed).
    int Prepare(const Options& given);
    const Options& options() const { return options_; }
    bool playing() const { return player_ != nullptr; }

    // Once the session is up, before its first frame.
    void Begin(GameSession& session);
    // Before each frame: the replay's input for it.
    void BeforeFrame();
    // After the last frame: the summary line, and the recording written. False when it cannot be.
    bool End();

private:
    Options options_;
    std::string path_;
    ReplayFile file_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputPlayer> player_;
    GameSession* session_ = nullptr;
    std::filesystem::path tempDir_; // a replay's own data folder, removed at the end
    bool mapperSet_ = false;
    int stagesPlayed_ = 0;
    std::string lastResult_ = "none";
    Subscription onVictory_, onDefeat_;
};

} // namespace nf
