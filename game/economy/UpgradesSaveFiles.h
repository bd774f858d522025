// The current ship's upgrade levels and their save file. (Placeholder until upgrades are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class UpgradesSaveFiles : public Behaviour<UpgradesSaveFiles> {
public:
    static UpgradesSaveFiles* instance() { return instance_.get(); }
    int level_Upgrade_Ship = 0;
    void Awake() override { if (!instance_) instance_ = this; }
    void ResetAllUpgrades() { level_Upgrade_Ship = 0; }

private:
    static inline Ref<UpgradesSaveFiles> instance_;
};

} // namespace nf
