// Shows the victory or the defeat panel when a run ends. The end-of-stage
// reward will take this over; until then the panels' continue controls go
// straight to the next stage or the replay.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class PanelDefeat;
class PanelVictory;

class PanelRunEnd : public Behaviour<PanelRunEnd> {
public:
    Ref<PanelVictory> panelVictory;
    Ref<PanelDefeat> panelDefeat;

    void OnEnable() override;
};

} // namespace nf
