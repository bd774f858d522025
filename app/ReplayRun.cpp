/*
 * Carries one launch of the game through a recording or a replay. Prepare settles the options
 * before the session exists, Begin attaches either a recorder or a player to it, BeforeFrame feeds
 * the player, and End prints the summary. file_ travels along: a recording fills it in Prepare and
 * completes it in End, while a replay reads it in Prepare and gives its input away in Begin. In an
 * ordinary launch path_ stays empty, and the later steps then have nothing to do.
 */
#include "app/ReplayRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/economy/Money.h"
#include "game/replay/GameVersion.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"

namespace nf {

namespace {

bool EmptyOrMissing(const std::filesystem::path& dir) {
    std::error_code ec;
    // With an error code, exists() answers false instead of throwing, so a path that cannot be
    // examined counts as missing.
    if (!std::filesystem::exists(dir, ec)) return true;
    // is_empty is also true for a zero-length file, so the directory test has to come first.
    return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

} // namespace

ReplayRun::~ReplayRun() {
    // Covers a launch that ends without reaching End. After a normal End this is the second call
    // to Stop.
    if (recorder_) recorder_->Stop();
    // Set only when Prepare made the folder itself, so a folder given with --data-dir is kept.
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

// Status 2 is for options that do not fit together, 1 for a replay or folder that cannot be used.
int ReplayRun::Prepare(const Options& given) {
    options_ = given;
    if (!given.record.empty() && !given.replay.empty()) {
        std::fprintf(stderr, "numberfall: --record and --replay go one at a time\n");
        return 2;
    }
    if (!given.record.empty()) {
        path_ = given.record;
        file_.gameVersion = kGameVersion;
        file_.contentHash = ContentHash(GameContent::DefaultAssetsDir());
        file_.seed = given.seed;
        file_.debug = given.debug;
        file_.capture = given.capture;
        std::filesystem::path dataDir = given.dataDir.empty() ? DataFolder::DefaultPath() : std::filesystem::path(given.dataDir);
        // Has to name the same folder the game will use, or the recording would hold saves the run
        // did not start from.
        if (given.capture && given.dataDir.empty()) dataDir /= "capture";
        // What the run starts from, read before the game touches the folder.
        file_.saves = ReadSaves(dataDir);
        return -1;
    }
    if (given.replay.empty()) return -1;
    path_ = given.replay;
    if (given.play || given.autoplay || given.debug || given.capture) {
        std::fprintf(stderr, "numberfall: a replay plays with the seed and flags it was recorded with: leave out "
                             "--play, --autoplay, --debug and --capture\n");
        return 2;
    }
    std::string error;
    if (!ReadReplay(path_, file_, &error)) {
        std::fprintf(stderr, "numberfall: %s\n", error.c_str());
        return 1;
    }
    // BeforeFrame acts on "play" alone and would drop another command without a word, so the
    // replay is refused up front. A new command needs a change in both places.
    for (const InputOp& op : file_.input)
        if (op.kind == InputOp::Kind::Command && op.command != "play") {
            std::fprintf(stderr, "numberfall: the replay %s presses a control this game does not have (\"%s\")\n",
                         path_.c_str(), op.command.c_str());
            return 1;
        }
    if (file_.gameVersion != kGameVersion) {
        std::fprintf(stderr,
                     "numberfall: the replay %s was recorded by version %s of the game; this is version %s, which "
                     "cannot play it\n",
                     path_.c_str(), file_.gameVersion.c_str(), kGameVersion);
        return 1;
    }
    const std::string content = ContentHash(GameContent::DefaultAssetsDir());
    if (file_.contentHash != content) {
        std::fprintf(stderr,
                     "numberfall: the replay %s was recorded with other game content (content hash %s; these "
                     "assets hash to %s), so it cannot be played here\n",
                     path_.c_str(), file_.contentHash.c_str(), content.c_str());
        return 1;
    }
    // The recorded values replace those on the command line, --seed and --frames included. The
    // frame count makes the replay stop where the recording did.
    options_.seed = file_.seed;
    options_.debug = file_.debug;
    options_.capture = file_.capture;
    options_.frames = file_.frames;
    std::filesystem::path dataDir = given.dataDir;
    if (dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "numberfall-replay-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "numberfall: cannot make a folder for the replay's saves\n");
            return 1;
        }
        dataDir = tempDir_ = pattern;
    } else if (!EmptyOrMissing(dataDir)) {
        std::fprintf(stderr, "numberfall: a replay starts from its own saves: --data-dir %s must be an empty folder\n",
                     given.dataDir.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    for (const auto& [name, bytes] : file_.saves) {
        std::ofstream out(dataDir / name, std::ios::binary);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "numberfall: cannot write the replay's %s into %s\n", name.c_str(), dataDir.c_str());
            return 1;
        }
    }
    options_.dataDir = dataDir.string();
    return -1;
}

void ReplayRun::Begin(GameSession& session) {
    session_ = &session;
    if (path_.empty()) return;
    onVictory_ = LevelController::OnVictory.Add([this] {
        ++stagesPlayed_;
        lastResult_ = "won";
    });
    onDefeat_ = LevelController::OnDefeat.Add([this] {
        ++stagesPlayed_;
        lastResult_ = "lost";
    });
    if (!options_.replay.empty()) {
        // The input is moved out of file_, and playing() turns true only from here on.
        player_ = std::make_unique<InputPlayer>(std::move(file_.input));
        return;
    }
    recorder_ = std::make_unique<InputRecorder>();
    // The lambda below keeps this reference, so the session has to outlive the recording. With
    // frameCount at 41, an event between frames is filed under 42, the same number BeforeFrame
    // computes before that frame runs.
    Runtime& rt = session.runtime();
    // Input fed between frames belongs to the next one.
    recorder_->frameOfInput = [&rt]() -> long { return rt.inFrame() ? -1 : static_cast<long>(rt.time.frameCount) + 1; };
    recorder_->Start();
}

void ReplayRun::BeforeFrame() {
    if (!player_) return;
    Input& input = DeviceSystem::Get().input;
    // Installed once, before the first Apply, so that the first replayed event is already mapped
    // to its recorded point.
    if (!mapperSet_) {
        // Points come as they were recorded, whatever the window is now.
        input.SetScreenMapper([this](Vec2) { return player_->replayedPoint(); });
        mapperSet_ = true;
    }
    Runtime& rt = session_->runtime();
    player_->Apply(
        static_cast<long>(rt.time.frameCount) + 1, input, [&input](const SDL_Event& e) { input.HandleEvent(e); },
        [&rt](const std::string& command) {
            if (command == "play") AutoPlayer::PressPlay(rt);
        });
}

bool ReplayRun::End() {
    if (path_.empty() || !session_) return true;
    Runtime& rt = session_->runtime();
    // Without a Money instance the bank is reported as 0.
    const std::uint64_t bank = Money::instance() ? Money::instance()->HowMuchMoneyDoIHave() : 0;
    // Built the same way for both modes, so the line of a replay can be compared with that of its
    // recording.
    const std::string summary = std::to_string(stagesPlayed_) + " stages played, last " + lastResult_ + ", bank " +
                                std::to_string(bank) + ", state hash " +
                                StateHash(rt, DataFolder::path());
    if (player_) {
        std::printf("numberfall: replay %s: %s\n", path_.c_str(), summary.c_str());
        return true;
    }
    // Begin made a recorder whenever there is a path and no player, so it exists here. It is
    // stopped before its ops are moved away.
    recorder_->Stop();
    file_.frames = static_cast<long>(rt.time.frameCount);
    file_.input = std::move(recorder_->ops);
    std::string error;
    if (!WriteReplay(path_, file_, &error)) {
        std::fprintf(stderr, "numberfall: %s\n", error.c_str());
        return false;
    }
    std::printf("numberfall: recorded %s: %s\n", path_.c_str(), summary.c_str());
    return true;
}

} // namespace nf
