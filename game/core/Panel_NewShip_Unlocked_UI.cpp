#include "game/core/Panel_NewShip_Unlocked_UI.h"

#include "game/core/PanelShow.h"
#include "game/player/Ship.h"
#include "platform/engine/UI.h"

namespace nf {

void Panel_NewShip_Unlocked_UI::ShowPanelUnlockNewShip() { ShowPanel(canvasGroup.get()); }

void Panel_NewShip_Unlocked_UI::UpdateShip(Ship* newShip) {
    if (!newShip) return;
    if (Image* picture = image_Ship.get()) picture->sprite = newShip->spriteShip;
    if (UIText* name = name_Ship.get()) name->text = newShip->shipName;
}

} // namespace nf
