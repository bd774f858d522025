// Replays: a run with touches, mouse presses on the menu's panels, keys and the
// Play press is recorded in this process through the real Input, then the real
// binary plays the file back headless and in the window and must end in the
// same state; replays of other content or another version are refused with
// status 1; damaged, truncated and hostile files each get a clear error; and
// the golden replays under fixtures/replays still play to their recorded hash.
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/replay/GameVersion.h"
#include "game/replay/Replay.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"

namespace nf {
namespace {

using test::TempDir;

using nf::test::Outcome;
using nf::test::Shell;

std::string Binary() { return std::string("'") + NF_BINARY + "'"; }
// Single quotes keep spaces and other shell characters in a path literal. The path itself must not
// contain a single quote.
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The hash in a summary line ("... state hash 0123456789abcdef").
std::string HashIn(const std::string& output) {
    // Gives an empty string when there is no hash, so callers compare with a hash known to be
    // non-empty, or check for emptiness first.
    std::smatch m;
    return std::regex_search(output, m, std::regex("state hash ([0-9a-f]{16})")) ? m[1].str() : "";
}

// Binary mode writes the bytes exactly as given, which the damaged files below depend on. An
// existing file is replaced.
void WriteText(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SDL_Event MouseButton(bool down, Vec2 window) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(window.x);
    e.button.y = static_cast<int>(window.y);
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's pixels.
// The ids are constant so that the down, motion and up events belong to one finger.
SDL_Event Touch(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

// Records a run in this process, as the window loop feeds the game: frame
// starts, SDL events through Input::HandleEvent, and the Play press.
// Returns the state hash it ends with.
std::string RecordRun(const std::filesystem::path& dataDir, const std::filesystem::path& replayPath) {
    ReplayFile file;
    file.gameVersion = kGameVersion;
    file.contentHash = ContentHash(GameContent::DefaultAssetsDir());
    file.seed = 11;
    // The saves are read before the session exists, so the replay holds the state the run started
    // from and not what the run itself writes to the folder.
    file.saves = ReadSaves(dataDir);
    SessionConfig c;
    // The session must use the very seed written in the replay, or the playback would draw other
    // random numbers.
    c.seed = file.seed;
    c.dataDir = dataDir;
    c.analytics = std::make_shared<MemoryAnalytics>();
    auto session = std::make_unique<GameSession>(c);
    Runtime& rt = session->runtime();
    InputRecorder recorder;
    // Input that arrives between frames belongs to the frame about to run, hence the count plus
    // one: with 59 frames done, an event is filed under frame 60. Input seen while a frame is
    // running gets -1 instead.
    recorder.frameOfInput = [&rt]() -> long { return rt.inFrame() ? -1 : static_cast<long>(rt.time.frameCount) + 1; };
    recorder.Start();
    Input& input = DeviceSystem::Get().input;
    // A panel's control, clicked with the mouse at its centre (window pixels: y down from the top).
    auto click = [&](const char* root, const char* path) {
        GameObject* o = session->content().loader().SceneObject(root);
        o = o ? o->Find(path) : nullptr;
        ASSERT_NE(o, nullptr) << path;
        const Vec3 p = o->position();
        // Scene y grows upwards and window y downwards, so a control at y 900 in the 960 pixel
        // high window is clicked at 60.
        const Vec2 w{p.x, 960 - p.y};
        input.HandleEvent(MouseButton(true, w));
        rt.Frame();
        input.BeginFrame();
        input.HandleEvent(MouseButton(false, w));
    };
    const int frames = 640;
    for (int f = 1; f <= frames; ++f) {
        input.BeginFrame();
        if (f == 60) click("Canvas", "Menu/UpgradesEntry"); // the shop opens...
        if (f == 140) click("Shop", "CloseButton");          // ...and closes
        if (f == 200) {
            // The Play press is made by a direct call and not through HandleEvent, so it has to be
            // recorded as a command, ahead of the press itself.
            RecordCommand("play");
            AutoPlayer::PressPlay(rt);
        }
        // A drag to the left at constant height: x falls by 0.005 a frame, from 0.5 to 0.205 at
        // step 359, and the finger lifts at 0.2.
        if (f == 300) input.HandleEvent(Touch(SDL_FINGERDOWN, 0.5f, 0.8f));
        if (f > 300 && f < 360) input.HandleEvent(Touch(SDL_FINGERMOTION, 0.5f - (f - 300) * 0.005f, 0.8f));
        if (f == 360) input.HandleEvent(Touch(SDL_FINGERUP, 0.2f, 0.8f));
        // The right arrow is held from step 400 to 440 and space from 470 to 520, so the two never
        // overlap.
        if (f == 400 || f == 470) input.HandleEvent(Key(true, f == 400 ? SDLK_RIGHT : SDLK_SPACE));
        if (f == 440 || f == 520) input.HandleEvent(Key(false, f == 440 ? SDLK_RIGHT : SDLK_SPACE));
        rt.Frame();
    }
    recorder.Stop();
    // Taken from the runtime and not from the loop's 640, since the two clicks run extra frames
    // that the playback must run too.
    file.frames = static_cast<long>(rt.time.frameCount);
    file.input = recorder.ops;
    // Hashed while the session is still alive, since it needs the runtime as well as the save
    // folder. The session is closed before returning, so it is gone when the binary is started.
    const std::string hash = StateHash(rt, dataDir);
    std::string error;
    EXPECT_TRUE(WriteReplay(replayPath, file, &error)) << error;
    session.reset();
    return hash;
}

TEST(Replay, ARunWithFingersKeysAndPanelPressesReplaysToTheSameStateHeadlessAndInTheWindow) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    const std::string recorded = RecordRun(dir / "data", dir / "run.replay");
    ASSERT_EQ(recorded.size(), 16u);
    const std::string text = ReadText(dir / "run.replay");
    // Makes sure that every kind of input really got into the file; equal hashes from a run that
    // lacked one would prove nothing about it.
    for (const char* kind : {" e touch ", " e button ", " e key ", " c play"}) EXPECT_NE(text.find(kind), std::string::npos) << kind;

    Outcome headless = Shell(Binary() + " --headless --replay " + Quote(dir / "run.replay"));
    ASSERT_EQ(headless.status, 0) << headless.output;
    EXPECT_EQ(HashIn(headless.output), recorded) << headless.output;
    EXPECT_NE(headless.output.find("stages played, last "), std::string::npos) << headless.output;

    // The windowed playback gets a folder that does not exist yet, because a replay accepts only
    // an empty one for its saves.
    Outcome window = Shell(nf::test::OwnXServer() + Binary() + " --replay " + Quote(dir / "run.replay") +
                           " --data-dir " + Quote(dir / "windowed"));
    ASSERT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(HashIn(window.output), recorded) << window.output;
}

TEST(Replay, TheBinaryRecordsAnAutoplayRunAndPlaysItBack) {
    TempDir dir;
    // Here the binary does the recording as well, so recording through the command line is covered
    // along with the playback.
    Outcome rec = Shell(Binary() + " --headless --autoplay --frames 2500 --seed 5 --data-dir " + Quote(dir / "data") +
                        " --record " + Quote(dir / "auto.replay"));
    ASSERT_EQ(rec.status, 0) << rec.output;
    const std::string hash = HashIn(rec.output);
    ASSERT_FALSE(hash.empty()) << rec.output;
    Outcome play = Shell(Binary() + " --headless --replay " + Quote(dir / "auto.replay"));
    ASSERT_EQ(play.status, 0) << play.output;
    EXPECT_EQ(HashIn(play.output), hash) << play.output;
    // The replay's saves went into a folder of its own, not the recorder's.
    Outcome again = Shell(Binary() + " --headless --replay " + Quote(dir / "auto.replay") + " --data-dir " + Quote(dir / "data"));
    // The recording has left its saves in this folder, so the playback must refuse it. Status 2
    // sets this wrong use of the command line apart from status 1, which the tests below expect
    // for a replay that cannot be played.
    EXPECT_EQ(again.status, 2) << again.output;
    EXPECT_NE(again.output.find("must be an empty folder"), std::string::npos) << again.output;
}

// A small, sound replay to damage.
std::string GoodReplay() {
    // The "input 4" line announces how many input lines follow, and each of those starts with its
    // frame, which may not go down or pass the 200 of "frames". The version and content hash are
    // those of this build, so only deliberate damage makes the file fail.
    return "numberfall replay 1\ngame " + std::string(kGameVersion) + "\ncontent " +
           ContentHash(GameContent::DefaultAssetsDir()) +
           "\nseed 3\nflags\nframes 200\ninput 4\n10 b\n20 c play\n30 fp -2 7 270 190 -1 0\n31 fl -2 7\nend\n";
}

// Changes the first match only. A text that is not found fails the test, since the case would
// otherwise run on an undamaged replay.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST(Replay, OtherContentOrAnotherVersionIsRefusedWithStatusOne) {
    TempDir dir;
    WriteText(dir / "good.replay", GoodReplay());
    // The unchanged replay has to play first; only then can the refusals below be put down to the
    // one line each of them changes.
    Outcome good = Shell(Binary() + " --headless --replay " + Quote(dir / "good.replay"));
    EXPECT_EQ(good.status, 0) << good.output;

    WriteText(dir / "version.replay", Replace(GoodReplay(), std::string("game ") + kGameVersion, "game 0.0.1"));
    Outcome version = Shell(Binary() + " --headless --replay " + Quote(dir / "version.replay"));
    EXPECT_EQ(version.status, 1) << version.output;
    EXPECT_NE(version.output.find("recorded by version 0.0.1"), std::string::npos) << version.output;
    EXPECT_EQ(version.output.find("state hash"), std::string::npos) << "it played on:\n" << version.output;

    // The replacement keeps the form of a hash, sixteen hex digits, so the file still parses and
    // is refused for the mismatch.
    WriteText(dir / "content.replay",
              std::regex_replace(GoodReplay(), std::regex("content [0-9a-f]{16}"), "content 0000000000000000"));
    Outcome content = Shell(Binary() + " --headless --replay " + Quote(dir / "content.replay"));
    EXPECT_EQ(content.status, 1) << content.output;
    EXPECT_NE(content.output.find("recorded with other game content"), std::string::npos) << content.output;
    EXPECT_EQ(content.output.find("state hash"), std::string::npos) << "it played on:\n" << content.output;
}

TEST(Replay, DamagedTruncatedAndHostileFilesGetAClearError) {
    TempDir dir;
    const std::string good = GoodReplay();
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"not a replay", "PK\x03\x04 zip bytes", "not a replay"},
        {"a later format", Replace(good, "replay 1", "replay 9"), "this game reads format 1"},
        {"cut in the header", good.substr(0, good.find("seed")), "truncated"},
        {"cut in the inputs", good.substr(0, good.find("30 fp")), "ends after 2 of its 4 inputs"},
        {"no end line", Replace(good, "end\n", ""), "truncated"},
        {"a garbled input", Replace(good, "30 fp -2 7 270 190", "30 fp -2 seven 270 190"), "line 10"},
        {"frames going back", Replace(good, "30 fp", "5 fp"), "comes after frame"},
        {"a frame past the end", Replace(good, "31 fl", "900 fl"), "past the run's last frame"},
        {"a coordinate that is not finite", Replace(good, "270 190", "nan 190"), "not a coordinate"},
        {"a huge coordinate", Replace(good, "270 190", "1e300 190"), "not a coordinate"},
        {"a save file outside the folder", Replace(good, "input 4", "save ../../evil.dat 00\ninput 4"), "not one of the game's save files"},
        {"a save of bad hex", Replace(good, "input 4", "save money_data.dat zz\ninput 4"), "not hex digits"},
        {"a count of billions", Replace(good, "input 4", "input 99999999999"), "not a whole number"},
        {"a negative seed", Replace(good, "seed 3", "seed -3"), "seed"},
        {"an unknown control", Replace(good, "c play", "c selfdestruct"), "control"},
        {"an unknown flag", Replace(good, "flags", "flags godmode"), "unknown flag"},
        {"bytes after the end", good + "more\n", "follows the \"end\" line"},
    };
    for (const Case& c : cases) {
        WriteText(dir / "bad.replay", c.text);
        Outcome r = Shell(Binary() + " --headless --replay " + Quote(dir / "bad.replay"));
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
        // A hash in the output would mean that the run was played in spite of the error.
        EXPECT_EQ(r.output.find("state hash"), std::string::npos) << c.what << "\n" << r.output;
    }
    // Random damage never crashes the reader.
    std::string bytes = good;
    // The damage is computed from i and not drawn at random, so a failure comes back on every run.
    // One byte is overwritten, for i = 9 with 279 & 0xff = 23, and every third file is cut short
    // as well; i = 0 cuts it to nothing. ReadReplay is called in this process, which avoids
    // starting the binary 400 times.
    for (unsigned i = 0; i < 400; ++i) {
        std::string damaged = bytes;
        damaged[(i * 7919u) % damaged.size()] = static_cast<char>((i * 31u) & 0xff);
        if (i % 3 == 0) damaged.resize((i * 104729u) % damaged.size());
        WriteText(dir / "fuzz.replay", damaged);
        ReplayFile file;
        std::string error;
        // Some damage still leaves a readable replay, such as another digit in the seed, so
        // success is allowed; only a refusal without a message fails.
        if (!ReadReplay(dir / "fuzz.replay", file, &error)) {
            EXPECT_FALSE(error.empty());
        }
    }
    Outcome missing = Shell(Binary() + " --headless --replay " + Quote(dir / "nothing.replay"));
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find("cannot read the replay"), std::string::npos) << missing.output;
}

TEST(Replay, GoldenReplaysPlayToTheirRecordedState) {
    const std::filesystem::path dir = test::Fixture("replays");
    int played = 0;
    for (const char* name : {"stage_won", "stage_lost", "shopping", "rocket", "homing", "black_hole", "boomerang"}) {
        const std::string expected = ReadText(dir / (std::string(name) + ".expected"));
        // An empty file has to stop here: size() - 1 would wrap round below, and the search for an
        // empty string would match any output.
        ASSERT_FALSE(expected.empty()) << name;
        Outcome r = Shell(Binary() + " --headless --replay " + Quote(dir / (std::string(name) + ".replay")));
        ASSERT_EQ(r.status, 0) << name << ": " << r.output
                               << "\nIf the content or the rules changed on purpose, record the golden replays again: "
                                  "bash tools/record_golden.sh BUILD_DIR";
        // The last character is dropped because the expected file ends in a newline, while in the
        // output the same text may be followed by something else.
        EXPECT_NE(r.output.find(expected.substr(0, expected.size() - 1)), std::string::npos)
            << name << " expected: " << expected << "got: " << r.output;
        ++played;
    }
    // Guards against replays being skipped; adding a name to the list means raising this number
    // too.
    EXPECT_EQ(played, 7);
}

} // namespace
} // namespace nf
