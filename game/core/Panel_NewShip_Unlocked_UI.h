// The announcement of a newly given ship: its picture in its own colours,
// its barrels where they sit on the ship, its name and its charged weapon.
#pragma once

#include <string>

#include "game/data/Enums.h"
#include "game/economy/ScreenLinks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class CanvasGroup;
class Image;
class Ship;
class UIText;

class Panel_NewShip_Unlocked_UI : public Behaviour<Panel_NewShip_Unlocked_UI, NewShipAnnouncement> {
public:
    Ref<UIText> name_Ship;
    Ref<Image> image_Ship;
    Ref<UIText> weapon_Ship;      // "PIERCER", "CYCLONE", "VECTORANG" or "MISSILE"
    Ref<GameObject> barrels_Ship; // one barrel picture per basic-shot origin is made under it
    float barrelPixelsPerUnit = 200;  // the picture's scale: its pixels per unit of the ship
    Vec3 barrelSize{14, 44, 0};
    Color barrelColor{0.85f, 0.9f, 1.0f, 1};

    void Start() override {}
    void ShowPanelUnlockNewShip() override;
    void UpdateShip(Ship* newShip) override;
    // Its continue control leads to the reward's next-level step instead.
    void GoToNextLevel() {}

    // The name a charged weapon goes by on the panels; empty for the basic shot.
    static std::string ChargedWeaponName(BulletType type);

private:
    friend void RegisterScreenComponents();
    Ref<CanvasGroup> canvasGroup;
};

} // namespace nf
