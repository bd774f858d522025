/*
 * Keeps each lesson's outcome as a stored key, mirrored in a flag at start and after each change.
 */
#include "game/player/Tutorial.h"

#include "platform/engine/Prefs.h"

namespace nf {

void Tutorial::Start() {
    tuto_dragToMoveOver = IsTuto_dragToMoveOver();
    tuto_HoldToFireRocketOver = IsTuto_HoldToFireOver();
}

// The key's presence alone means learned; its value is not read.
bool Tutorial::IsTuto_dragToMoveOver() const { return Prefs::HasKey(kDragToMoveKey); }

bool Tutorial::IsTuto_HoldToFireOver() const { return Prefs::HasKey(kHoldToFireKey); }

void Tutorial::SetTuto_dragToMoveOver() {
    Prefs::SetInt(kDragToMoveKey, 1);
    tuto_dragToMoveOver = IsTuto_dragToMoveOver();
}

void Tutorial::SetTuto_HoldToFireOver() {
    Prefs::SetInt(kHoldToFireKey, 1);
    tuto_HoldToFireRocketOver = IsTuto_HoldToFireOver();
}

} // namespace nf
