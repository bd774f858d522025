// The two lessons (drag to move, hold to charge), learned once and for all
// when their key is in the stored preferences.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Tutorial : public Behaviour<Tutorial> {
public:
    static constexpr const char* kDragToMoveKey = "tutoGradToMove";
    static constexpr const char* kHoldToFireKey = "tutoHoldToFire";

    bool tuto_dragToMoveOver = false;
    bool tuto_HoldToFireRocketOver = false;

    void Start() override;
    bool IsTuto_dragToMoveOver() const;
    bool IsTuto_HoldToFireOver() const;
    void SetTuto_dragToMoveOver();
    void SetTuto_HoldToFireOver();
};

} // namespace nf
