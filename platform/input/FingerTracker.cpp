/*
 * Collects raw pointer presses, moves and lifts between frames and hands them to the game as down,
 * update and up calls when Dispatch runs. The pointer methods only change two vectors kept in
 * step, fingers_ and keys_, where one position describes the same finger in both. A lifted finger
 * stays in both, flagged, until Dispatch has delivered its up call. Each pointer method also
 * offers itself to the recorder for replay.
 */
#include "platform/input/FingerTracker.h"

#include "platform/input/InputRecorder.h"

#include <algorithm>

namespace nf {

// Lifted entries are passed over, so a pointer pressed, lifted and pressed again before Dispatch
// has two entries, and moves reach only the newer one.
int FingerTracker::FindLive(PointerKey key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i].lifted && keys_[i].key == key) return static_cast<int>(i);
    return -1;
}

// Numbers of lifted fingers count as used until Dispatch drops them. With 0, 1 and 3 taken, no
// preference gives 2; a mouse asking for 0 while its last click is still undelivered gets 2 as
// well.
int FingerTracker::FreeIndex(int preferred) const {
    auto used = [&](int index) {
        return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; });
    };
    if (preferred >= 0 && !used(preferred)) return preferred;
    int index = 1;
    while (used(index)) ++index;
    return index;
}

void FingerTracker::Press(PointerKey key, Vec2 screen, int preferredIndex, bool isMouse) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::FingerPress, .at = screen, .pointer = key, .preferredIndex = preferredIndex, .isMouse = isMouse});
    if (FindLive(key) >= 0) {  // a second press without a release between: take it as a move
        Move(key, screen);
        return;
    }
    Finger f;
    f.index = FreeIndex(preferredIndex);
    // Equal positions make ScreenDelta zero unless the finger moves before its first delivery.
    f.screenPosition = f.lastScreenPosition = f.startScreenPosition = screen;
    f.isMouse = isMouse;
    f.startedOverGui = overGui ? overGui(screen) : false;
    f.down = true;
    fingers_.push_back(f);
    keys_.push_back(Live{key, false});
}

void FingerTracker::Move(PointerKey key, Vec2 screen) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::FingerMove, .at = screen, .pointer = key});
    int i = FindLive(key);
    if (i >= 0) fingers_[static_cast<std::size_t>(i)].screenPosition = screen;
}

void FingerTracker::Release(PointerKey key, Vec2 screen) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::FingerRelease, .at = screen, .pointer = key});
    int i = FindLive(key);
    if (i < 0) return;
    fingers_[static_cast<std::size_t>(i)].screenPosition = screen;
    Release(key);
}

void FingerTracker::Release(PointerKey key) {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::FingerLift, .pointer = key});
    int i = FindLive(key);
    if (i < 0) return;
    fingers_[static_cast<std::size_t>(i)].up = true;
    keys_[static_cast<std::size_t>(i)].lifted = true;
}

// Only sets flags: the entries must survive so the next Dispatch can still deliver their up calls.
void FingerTracker::ReleaseAll() {
    InputRecorder::Entry entry;
    entry.Record({.kind = InputOp::Kind::FingerReleaseAll});
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        fingers_[i].up = true;
        keys_[i].lifted = true;
    }
}

int FingerTracker::Count() const {
    return static_cast<int>(std::count_if(keys_.begin(), keys_.end(), [](const Live& l) { return !l.lifted; }));
}

bool FingerTracker::IsDown(int index) const {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].index == index && !keys_[i].lifted) return true;
    return false;
}

void FingerTracker::Dispatch(const FingerHandlers& handlers) {
    // Handlers get copies taken before any of them runs, so whatever they do
    // to the tracker cannot shift the list under this loop.
    const std::vector<Finger> frame = fingers_;
    for (const Finger& f : frame)
        if (f.down && handlers.down) handlers.down(f);
    for (const Finger& f : frame)
        if ((!f.up || f.down) && handlers.update) handlers.update(f);
    for (const Finger& f : frame)
        if (f.up && handlers.up) handlers.up(f);

    // Fingers lifted in this frame's delivery leave; the rest age by a frame.
    // (Presses made by the handlers themselves stay for the next delivery.)
    std::size_t keep = 0;
    // Press only appends, so the first frame.size() entries still match the copies.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        bool delivered = i < frame.size();
        // Tests the copy, not the live flag: a finger that a handler has just lifted is kept, and
        // its up call comes on the next delivery.
        if (delivered && frame[i].up) continue;
        if (delivered) {
            Finger& f = fingers_[i];
            f.lastScreenPosition = f.screenPosition;
            f.down = false;
            ++f.age;
        }
        fingers_[keep] = fingers_[i];
        keys_[keep] = keys_[i];
        ++keep;
    }
    fingers_.resize(keep);
    keys_.resize(keep);
}

} // namespace nf
