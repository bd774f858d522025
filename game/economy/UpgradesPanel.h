// The shop: one row per kind of upgrade (Upgrade.h), the current ship (picture
// in its colours, name, number, damage bonus) and, when ships are bought, two
// buttons that switch between the ships already reached.
//
// A buy button buys nothing by itself: the panel raises OnUpgradeTrigger with
// the row's kind and the upgrades manager makes the purchase, then has the panel
// redraw. Every redraw recomputes everything from the upgrade levels, the bank
// and the manager, so redrawing twice gives the same picture.
#pragma once

#include <string>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Image;
class Ship;
class UIText;
class Upgrade;
class UpgradesManager;

class UpgradesPanel : public Behaviour<UpgradesPanel> {
public:
    static inline GameEvent<UpgradeType> OnUpgradeTrigger;
    std::vector<Ref<Upgrade>> AllUpgrades; // drawn in list order
    Ref<UpgradesManager> upgradesManager;
    Ref<GameObject> button_levelShip_Minus;
    Ref<GameObject> button_levelShip_Plus;
    Ref<Image> currentShipImage;
    std::vector<Color> colorShipImage; // not used
    Ref<UIText> damageBonusText;
    Ref<UIText> shipNameText;
    Ref<UIText> shipNumberText;

    // Times the panel was drawn (a read-out for tests and tools).
    int redraws = 0;

    void OnEnable() override;

    void UpgradeAllUpgradesText();
    // A buy button: the upgrade's name as in the data files ("power", "unlock", ...).
    void OnPressUpgrade(const std::string& upgradeTriggered);
    void OnPressUnlockUpgrade(const std::string& upgradeTriggered);
    void OnBuyingStuff(std::uint64_t moneyGeneral);
    // Some row on show offers a purchase the bank covers now.
    bool CanIBuyAnUpgrade() const;
    Upgrade* GetUpgrade(UpgradeType _upgradeType) const;

    void UpdateShipInfo();
    void UpdateCurrentShipSprite();
    void UpdateButtonShipLevelChoice();
    void DeleteAllButtonsShipLevelChoice();
    void UpgradeAllPrices() {}

    // The number of ships in the current world's fleet (0 without a catalogue).
    static int CurrentFleetSize();

private:
    void drawRow(Upgrade& row, const Ship& ship);
    // The evolve row is offered while the next ship is new and the fleet has one.
    bool evolveRowOffered() const;
};

} // namespace nf
