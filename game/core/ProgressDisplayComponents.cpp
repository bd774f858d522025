// Data-file names and fields of the progress displays.
#include "game/core/ProgressDisplay.h"
#include "game/data/Prefabs.h"
#include "platform/engine/UI.h"

namespace nf {

// The quoted names are the ones data files use. A C++ member can be renamed freely, but changing a
// quoted name needs the same change in the data. Every Ref member of these displays is listed; a
// new one has to be added here to be filled from data.
void RegisterProgressDisplayComponents() {
    PrefabLoader::Register<PanelWaveUI>("PanelWaveUI", [](PanelWaveUI& p, FieldReader& r) { r.ref("waveText", p.waveText); });
    PrefabLoader::Register<PanelBossIntro>("PanelBossIntro", [](PanelBossIntro& p, FieldReader& r) {
        r.ref("canvasGroup", p.canvasGroup);
        r.ref("nameBossText", p.nameBossText);
        r.ref("endRewardUI", p.endRewardUI);
    });
    PrefabLoader::Register<WorldStageUIIntro>("WorldStageUIIntro", [](WorldStageUIIntro& w, FieldReader& r) {
        r.ref("worldUI", w.worldUI);
        r.ref("stageUI", w.stageUI);
        r.ref("canvasGroup", w.canvasGroup);
    });
    PrefabLoader::Register<LevelUI>("LevelUI", [](LevelUI& l, FieldReader& r) {
        r.ref("stageUiText", l.stageUiText);
        r.ref("worldUiText", l.worldUiText);
        r.ref("resetButton", l.resetButton);
    });
    // The type has no fields, so there is no reader to pass.
    PrefabLoader::Register<WorldLevelUI>("WorldLevelUI", nullptr);
}

} // namespace nf
