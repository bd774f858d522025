// Data-file names and fields of the money components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/GemsData.h"
#include "game/economy/Money.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/MoneySaveFile.h"

namespace nf {

void RegisterMoneyComponents() {
    PrefabLoader::Register<Money>("Money", nullptr);
    PrefabLoader::Register<MoneySaveFile>("MoneySaveFile", nullptr);
    PrefabLoader::Register<GemsData>("GemsData", nullptr);
    PrefabLoader::Register<MoneyManager>("MoneyManager", [](MoneyManager& m, FieldReader& r) {
        r.ref("gemsUiFlying", m.gemsUiFlying);
        r.ref("gemsUiFlyingPositionFinale", m.gemsUiFlyingPositionFinale);
        r.ref("canvasFlyingGems", m.canvasFlyingGems);
    });
}

} // namespace nf
