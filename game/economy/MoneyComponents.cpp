// Data-file names and fields of the money components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/economy/Coin.h"
#include "game/economy/GemsData.h"
#include "game/economy/Money.h"
#include "game/economy/MoneyDisplays.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/MoneySaveFile.h"
#include "platform/engine/UI.h"

namespace nf {

// Ties the component names used in data files to their types. The function passed along copies an
// object's fields into the component; nullptr stands for a component that takes no fields from the
// data, as with the three whose counts come from save files or from play.
void RegisterMoneyComponents() {
    PrefabLoader::Register<Money>("Money", nullptr);
    // The speed test is written as a negation so that a value that is not a number is refused
    // along with 0 and negative speeds.
    PrefabLoader::Register<Coin>("Coin", [](Coin& c, FieldReader& r) {
        r.get("speedCoin", c.speedCoin);
        // A coin that does not fall would hang in the field until it expires.
        if (!(c.speedCoin > 0)) r.fail("speedCoin", "must be a speed above 0");
    });
    PrefabLoader::Register<MoneySaveFile>("MoneySaveFile", nullptr);
    PrefabLoader::Register<GemsData>("GemsData", nullptr);
    PrefabLoader::Register<MoneyManager>("MoneyManager", [](MoneyManager& m, FieldReader& r) {
        r.ref("gemsUiFlying", m.gemsUiFlying);
        r.ref("gemsUiFlyingPositionFinale", m.gemsUiFlyingPositionFinale);
        r.ref("canvasFlyingGems", m.canvasFlyingGems);
    });
    // Each display gets just the reference to its label here; the component itself writes the text
    // later.
    PrefabLoader::Register<PanelMoney>("PanelMoney",
                                       [](PanelMoney& p, FieldReader& r) { r.ref("moneyGeneralText", p.moneyGeneralText); });
    PrefabLoader::Register<InGameMoneyUI>("InGameMoneyUI",
                                          [](InGameMoneyUI& m, FieldReader& r) { r.ref("inGameMoneyText", m.inGameMoneyText); });
    PrefabLoader::Register<GemsInGameUI>("GemsInGameUI", [](GemsInGameUI& g, FieldReader& r) { r.ref("text", g.text); });
    PrefabLoader::Register<TotalGems>("TotalGems", [](TotalGems& t, FieldReader& r) { r.ref("text", t.text); });
}

} // namespace nf
