// Every ship reached so far and its save file. (Placeholder until upgrades are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class UpgradesShipSaveFile : public Behaviour<UpgradesShipSaveFile> {
public:
    static UpgradesShipSaveFile* instance() { return instance_.get(); }
    int resets = 0;
    void Awake() override { if (!instance_) instance_ = this; }
    void ResetShipsData() { ++resets; }

private:
    static inline Ref<UpgradesShipSaveFile> instance_;
};

} // namespace nf
