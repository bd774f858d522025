// Everything fed into the game's Input from outside a frame, in order, with the
// number of the frame that sees it: the frame starts (Input::BeginFrame), the
// SDL events given to Input::HandleEvent, keys pressed by a script, and finger
// presses, moves and lifts made straight on the FingerTracker (the scripted
// player's). Playing the list back into an Input, each entry just before its
// frame runs, gives the game the same input again.
//
// Points are kept in the game's screen pixels, as the Input mapped them when
// they were recorded: a replay in another window size, or headless, puts every
// finger where it was.
//
// Input the game makes itself while a frame runs (a panel lifting every finger)
// is not recorded: the replayed frame makes it again.
#pragma once

#include "platform/input/FingerTracker.h"

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nf {

class Input;

struct InputOp {
    enum class Kind : std::uint8_t {
        BeginFrame,
        Event,           // an SDL event, with `at` its point in screen pixels
        KeyDown,
        KeyUp,
        FingerPress,
        FingerMove,
        FingerRelease,   // at `at`
        FingerLift,      // where it last was
        FingerReleaseAll,
        Command,         // a control pressed by a script straight, not by a finger (`command` names it)
    };
    long frame = 0;
    Kind kind = Kind::BeginFrame;
    SDL_Event event{};        // Kind::Event: only the fields of RecordedEvent's kinds are kept
    Vec2 at{};
    PointerKey pointer{};
    int preferredIndex = -1;
    bool isMouse = false;
    SDL_Keycode key = SDLK_UNKNOWN;
    std::string command{};
};

// Records a script's straight press of a named control (a word of letters).
void RecordCommand(const std::string& name);

// The SDL events worth recording: keys, mouse, touch, window, game controller.
bool RecordedEvent(const SDL_Event& e);

class InputRecorder {
public:
    // The frame that sees input fed now; a negative number while a frame runs.
    std::function<long()> frameOfInput;
    std::vector<InputOp> ops;

    // The recorder in use (one at a time); null when nothing records.
    static InputRecorder* active() { return active_; }
    void Start() { active_ = this; }
    void Stop() {
        if (active_ == this) active_ = nullptr;
    }
    ~InputRecorder() { Stop(); }

    // Marks one entry point into the input. Only the outermost one of a call
    // chain records (HandleEvent pressing a key is one entry, not two).
    class Entry {
    public:
        Entry() { ++depth_; }
        ~Entry() { --depth_; }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        // Records the op (its frame filled in) when this is the outermost entry.
        void Record(InputOp op) const;
    };

private:
    static inline InputRecorder* active_ = nullptr;
    static inline thread_local int depth_ = 0;
};

// Feeds recorded ops back, each just before its frame.
class InputPlayer {
public:
    explicit InputPlayer(std::vector<InputOp> ops) : ops_(std::move(ops)) {}
    // Applies every op of frames up to `frame`. Events go to `handleEvent`
    // (the loop's own event handling, which passes them on to the Input).
    // Commands go to `runCommand`.
    void Apply(long frame, Input& input, const std::function<void(const SDL_Event&)>& handleEvent,
               const std::function<void(const std::string&)>& runCommand);
    // While an event is replayed the Input's screen mapper gives its recorded point.
    Vec2 replayedPoint() const { return point_; }

private:
    std::vector<InputOp> ops_;
    std::size_t next_ = 0;
    Vec2 point_;
};

// One op as a line of text (no newline), and back; false with the reason for a
// line that is not one.
std::string FormatInputOp(const InputOp& op);
bool ParseInputOp(const std::string& line, InputOp& op, std::string* error);

} // namespace nf
