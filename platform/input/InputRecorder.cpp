/*
 * Records input operations with their frame numbers, plays them back, and turns each into a line
 * of text and back. Record appends an operation to the active recorder; InputPlayer::Apply later
 * makes the same calls on an Input, or passes events and commands to the caller's functions.
 * FormatInputOp and ParseInputOp are mirror images: EventFields writes SDL event fields in the
 * order in which ParseEvent reads them, so a change to one needs the same change to the other.
 * Mouse and touch positions travel in InputOp::at, not in the event's own coordinates.
 */
#include "platform/input/InputRecorder.h"

#include "platform/input/Input.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace nf {

// Decides which SDL events a recording keeps. EventFields and ParseEvent know just these types, so
// a type added here needs a text form in both; otherwise EventFields would write it as a paddevice
// line.
bool RecordedEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_WINDOWEVENT:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: return true;
    default: return false;
    }
}

// Keeps only the outermost operation: FingerTracker's Release with a position calls the plain
// Release, and replaying the first does both, so the inner one is left out. Nothing is stored
// without an active recorder, without frameOfInput, or when that gives a negative frame. A frame
// set by the caller is overwritten.
void InputRecorder::Entry::Record(InputOp op) const {
    InputRecorder* r = active_;
    if (depth_ != 1 || !r || !r->frameOfInput) return;
    const long frame = r->frameOfInput();
    if (frame < 0) return;
    op.frame = frame;
    r->ops.push_back(op);
}

void RecordCommand(const std::string& name) { InputRecorder::Entry{}.Record({.kind = InputOp::Kind::Command, .command = name}); }

// Runs the waiting operations up to and including `frame`, in recorded order, and remembers in
// next_ where to go on. With frames 3, 3 and 5, a call for 4 runs two and leaves the third.
// Skipped frames are caught up in one call. The loop stops at the first later frame, so the list
// has to be in rising frame order.
void InputPlayer::Apply(long frame, Input& input, const std::function<void(const SDL_Event&)>& handleEvent,
                        const std::function<void(const std::string&)>& runCommand) {
    for (; next_ < ops_.size() && ops_[next_].frame <= frame; ++next_) {
        const InputOp& op = ops_[next_];
        FingerTracker& fingers = input.Fingers();
        switch (op.kind) {
        case InputOp::Kind::BeginFrame: input.BeginFrame(); break;
        case InputOp::Kind::Event:
            // Set before the handler runs: a parsed mouse or touch event has no coordinates of its
            // own, only this point.
            point_ = op.at;
            handleEvent(op.event);
            break;
        case InputOp::Kind::KeyDown: input.KeyDown(op.key); break;
        case InputOp::Kind::KeyUp: input.KeyUp(op.key); break;
        case InputOp::Kind::FingerPress: fingers.Press(op.pointer, op.at, op.preferredIndex, op.isMouse); break;
        case InputOp::Kind::FingerMove: fingers.Move(op.pointer, op.at); break;
        case InputOp::Kind::FingerRelease: fingers.Release(op.pointer, op.at); break;
        case InputOp::Kind::FingerLift: fingers.Release(op.pointer); break;
        case InputOp::Kind::FingerReleaseAll: fingers.ReleaseAll(); break;
        case InputOp::Kind::Command: runCommand(op.command); break;
        }
    }
}

// ---- text form ----
//
// "<frame> <code> <fields...>", the codes:
//   b                                   frame start
//   kd KEY / ku KEY                     a script's key down / up
//   fp DEVICE ID X Y PREFERRED MOUSE    finger press (MOUSE 0 or 1)
//   fm DEVICE ID X Y                    finger move
//   fr DEVICE ID X Y                    finger lift at a point
//   fl DEVICE ID                        finger lift where it was
//   fa                                  every finger lifted
//   c NAME                              a control a script pressed straight
//   e key DOWN SYM MOD REPEAT SCANCODE
//   e motion WHICH X Y
//   e button DOWN WHICH BUTTON CLICKS X Y
//   e touch PHASE TOUCH FINGER X Y      PHASE: 0 down, 1 move, 2 up
//   e window EVENT DATA1 DATA2
//   e padbutton DOWN WHICH BUTTON
//   e padaxis WHICH AXIS VALUE
//   e paddevice ADDED WHICH
// X and Y are screen pixels, written so they read back to the same float.

namespace {

// Nine significant digits are enough to bring back any 32-bit float exactly: 0.1f is written
// 0.100000001.
std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string Point(Vec2 p) { return F(p.x) + " " + F(p.y); }

std::string Pointer(PointerKey k) { return std::to_string(k.device) + " " + std::to_string(k.id); }

// Writes the part after `e`. Mouse and touch positions come from `at`, already in screen pixels,
// while the raw window coordinates are left out.
std::string EventFields(const SDL_Event& e, Vec2 at) {
    auto s = [](long long v) { return std::to_string(v); };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return "key " + s(e.type == SDL_KEYDOWN) + " " + s(e.key.keysym.sym) + " " + s(e.key.keysym.mod) + " " +
               s(e.key.repeat) + " " + s(e.key.keysym.scancode);
    case SDL_MOUSEMOTION: return "motion " + s(e.motion.which) + " " + Point(at);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return "button " + s(e.type == SDL_MOUSEBUTTONDOWN) + " " + s(e.button.which) + " " + s(e.button.button) +
               " " + s(e.button.clicks) + " " + Point(at);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return "touch " + s(e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2) + " " +
               s(e.tfinger.touchId) + " " + s(e.tfinger.fingerId) + " " + Point(at);
    case SDL_WINDOWEVENT:
        return "window " + s(e.window.event) + " " + s(e.window.data1) + " " + s(e.window.data2);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return "padbutton " + s(e.type == SDL_CONTROLLERBUTTONDOWN) + " " + s(e.cbutton.which) + " " +
               s(e.cbutton.button);
    case SDL_CONTROLLERAXISMOTION:
        return "padaxis " + s(e.caxis.which) + " " + s(e.caxis.axis) + " " + s(e.caxis.value);
    default:
        return "paddevice " + s(e.type == SDL_CONTROLLERDEVICEADDED) + " " + s(e.cdevice.which);
    }
}

// Reads the words of one line, each checked as it is taken.
class Fields {
public:
    explicit Fields(const std::string& line) {
        std::istringstream in(line);
        for (std::string w; in >> w;) words_.push_back(w);
    }
    bool more() const { return i_ < words_.size(); }
    // Past the end it gives an empty word, which the readers below report as missing.
    std::string word() { return i_ < words_.size() ? words_[i_++] : std::string(); }
    // A whole number within [lo, hi].
    template <class T> bool Int(T& out, long long lo, long long hi) {
        // The word has to be used up entirely, so "12x" fails, as does a number too large for long
        // long. The range is checked before the cast, so a caller passing limits that fit T loses
        // nothing by narrowing; `out` is left alone on failure.
        const std::string w = word();
        long long v = 0;
        auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (w.empty() || ec != std::errc() || p != w.data() + w.size() || v < lo || v > hi) return Fail("a whole number", w);
        out = static_cast<T>(v);
        return true;
    }
    bool Flag(bool& out) {
        int v = 0;
        if (!Int(v, 0, 1)) return false;
        out = v == 1;
        return true;
    }
    // A finite coordinate, well beyond any screen but far from overflowing.
    bool Coord(float& out) {
        const std::string w = word();
        char* end = nullptr;
        // strtod also accepts nan and inf, which isfinite turns away; the limit is a million
        // either way.
        const double v = w.empty() ? 0 : std::strtod(w.c_str(), &end);
        if (w.empty() || end != w.c_str() + w.size() || !std::isfinite(v) || std::fabs(v) > 1e6)
            return Fail("a coordinate", w);
        out = static_cast<float>(v);
        return true;
    }
    // The && chains stop at the first bad word, so `error` names that one and not a later one.
    bool PointAt(Vec2& p) { return Coord(p.x) && Coord(p.y); }
    bool Pointer(PointerKey& k) { return Int(k.device, INT64_MIN, INT64_MAX) && Int(k.id, INT64_MIN, INT64_MAX); }
    // Returns false so that a reader can report and give up in one statement. A bad word is
    // quoted, cut to 40 characters: "12x" is not a whole number.
    bool Fail(const std::string& what, const std::string& got) {
        error = got.empty() ? what + " is missing" : "\"" + got.substr(0, 40) + "\" is not " + what;
        return false;
    }
    std::string error;

private:
    std::vector<std::string> words_;
    std::size_t i_ = 0;
};

// A false return can leave `op` half filled, so its event is only for use after true.
bool ParseEvent(Fields& f, InputOp& op) {
    SDL_Event& e = op.event;
    e = SDL_Event{};
    const std::string kind = f.word();
    bool down = false;
    if (kind == "key") {
        int repeat = 0;
        // The scancode is limited to SDL's own range before it is cast to its enum.
        if (!f.Flag(down) || !f.Int(e.key.keysym.sym, INT32_MIN, INT32_MAX) || !f.Int(e.key.keysym.mod, 0, 0xFFFF) ||
            !f.Int(repeat, 0, 255) || !f.Int(e.key.keysym.scancode, 0, SDL_NUM_SCANCODES - 1))
            return false;
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = static_cast<Uint8>(repeat);
        return true;
    }
    if (kind == "motion") {
        e.type = SDL_MOUSEMOTION;
        return f.Int(e.motion.which, 0, UINT32_MAX) && f.PointAt(op.at);
    }
    if (kind == "button") {
        if (!f.Flag(down) || !f.Int(e.button.which, 0, UINT32_MAX) || !f.Int(e.button.button, 0, 255) ||
            !f.Int(e.button.clicks, 0, 255) || !f.PointAt(op.at))
            return false;
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        return true;
    }
    if (kind == "touch") {
        int phase = 0;
        if (!f.Int(phase, 0, 2) || !f.Int(e.tfinger.touchId, INT64_MIN, INT64_MAX) ||
            !f.Int(e.tfinger.fingerId, INT64_MIN, INT64_MAX) || !f.PointAt(op.at))
            return false;
        e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
        return true;
    }
    if (kind == "window") {
        e.type = SDL_WINDOWEVENT;
        return f.Int(e.window.event, 0, 255) && f.Int(e.window.data1, INT32_MIN, INT32_MAX) &&
               f.Int(e.window.data2, INT32_MIN, INT32_MAX);
    }
    if (kind == "padbutton") {
        if (!f.Flag(down) || !f.Int(e.cbutton.which, INT32_MIN, INT32_MAX) || !f.Int(e.cbutton.button, 0, 255))
            return false;
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return true;
    }
    if (kind == "padaxis") {
        e.type = SDL_CONTROLLERAXISMOTION;
        return f.Int(e.caxis.which, INT32_MIN, INT32_MAX) && f.Int(e.caxis.axis, 0, 255) &&
               f.Int(e.caxis.value, INT16_MIN, INT16_MAX);
    }
    if (kind == "paddevice") {
        if (!f.Flag(down) || !f.Int(e.cdevice.which, INT32_MIN, INT32_MAX)) return false;
        e.type = down ? SDL_CONTROLLERDEVICEADDED : SDL_CONTROLLERDEVICEREMOVED;
        return true;
    }
    return f.Fail("an event kind", kind);
}

} // namespace

// Gives one line without a line break. The kinds and their codes have to match those ParseInputOp
// accepts.
std::string FormatInputOp(const InputOp& op) {
    std::string line = std::to_string(op.frame) + " ";
    switch (op.kind) {
    case InputOp::Kind::BeginFrame: return line + "b";
    case InputOp::Kind::Event: return line + "e " + EventFields(op.event, op.at);
    case InputOp::Kind::KeyDown: return line + "kd " + std::to_string(op.key);
    case InputOp::Kind::KeyUp: return line + "ku " + std::to_string(op.key);
    case InputOp::Kind::FingerPress:
        return line + "fp " + Pointer(op.pointer) + " " + Point(op.at) + " " + std::to_string(op.preferredIndex) +
               " " + (op.isMouse ? "1" : "0");
    case InputOp::Kind::FingerMove: return line + "fm " + Pointer(op.pointer) + " " + Point(op.at);
    case InputOp::Kind::FingerRelease: return line + "fr " + Pointer(op.pointer) + " " + Point(op.at);
    case InputOp::Kind::FingerLift: return line + "fl " + Pointer(op.pointer);
    case InputOp::Kind::FingerReleaseAll: return line + "fa";
    case InputOp::Kind::Command: return line + "c " + op.command;
    }
    return line;
}

// Reads the frame, then the code, then the fields that code needs. `op` is reset first, so nothing
// of an earlier line is left in it, but after a failure it may be partly filled. `error` may be
// null and is written only on failure.
bool ParseInputOp(const std::string& line, InputOp& op, std::string* error) {
    Fields f(line);
    op = InputOp{};
    const std::string code = [&] {
        if (!f.Int(op.frame, 0, 1L << 40)) return std::string();
        return f.word();
    }();
    bool ok = false;
    // A bad frame number leaves the code empty; testing the error first keeps the message about
    // the number from being replaced by one about a missing code.
    if (!f.error.empty()) ok = false;
    else if (code == "b") ok = (op.kind = InputOp::Kind::BeginFrame, true);
    else if (code == "kd" || code == "ku") {
        op.kind = code == "kd" ? InputOp::Kind::KeyDown : InputOp::Kind::KeyUp;
        ok = f.Int(op.key, INT32_MIN, INT32_MAX);
    } else if (code == "fp") {
        op.kind = InputOp::Kind::FingerPress;
        // -1 stands for no preferred index; FreeIndex passes over negative ones.
        ok = f.Pointer(op.pointer) && f.PointAt(op.at) && f.Int(op.preferredIndex, -1, 1000) && f.Flag(op.isMouse);
    } else if (code == "fm" || code == "fr") {
        op.kind = code == "fm" ? InputOp::Kind::FingerMove : InputOp::Kind::FingerRelease;
        ok = f.Pointer(op.pointer) && f.PointAt(op.at);
    } else if (code == "fl") {
        op.kind = InputOp::Kind::FingerLift;
        ok = f.Pointer(op.pointer);
    } else if (code == "fa") ok = (op.kind = InputOp::Kind::FingerReleaseAll, true);
    else if (code == "c") {
        op.kind = InputOp::Kind::Command;
        op.command = f.word();
        // A name is one to 32 lowercase letters, so it stays a single word on the line; only such
        // names can be read back.
        ok = !op.command.empty() && op.command.size() <= 32 &&
             op.command.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        if (!ok) f.Fail("a control's name", op.command);
    } else if (code == "e") {
        op.kind = InputOp::Kind::Event;
        ok = ParseEvent(f, op);
    } else f.Fail("an input code", code);
    // Leftover words are an error, so "5 b x" is refused with "x" named.
    if (ok && f.more()) ok = f.Fail("the end of the line", f.word());
    if (!ok && error) *error = f.error;
    return ok;
}

} // namespace nf
