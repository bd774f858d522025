/*
 * Fills the new-ship announcement from a Ship and shows it. UpdateShip copies the picture, name
 * and weapon, then rebuilds the barrel images; ShowPanelUnlockNewShip only reveals the panel, so
 * UpdateShip has to run for the content to match the ship.
 */
#include "game/core/Panel_NewShip_Unlocked_UI.h"

#include "game/core/PanelShow.h"
#include "game/player/Ship.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

namespace nf {

void Panel_NewShip_Unlocked_UI::ShowPanelUnlockNewShip() { ShowPanel(canvasGroup.get()); }

// With no default label, compilers can warn when a new bullet type is added without a name here.
std::string Panel_NewShip_Unlocked_UI::ChargedWeaponName(BulletType type) {
    switch (type) {
    case BulletType::rocket: return "PIERCER";
    case BulletType::blackHole: return "CYCLONE";
    case BulletType::boomerang: return "VECTORANG";
    case BulletType::homing_missile: return "MISSILE";
    case BulletType::basic: break;
    }
    return "";
}

void Panel_NewShip_Unlocked_UI::UpdateShip(Ship* newShip) {
    if (!newShip) return;
    if (Image* picture = image_Ship.get()) {
        picture->sprite = newShip->spriteShip;
        picture->color = newShip->colorShipSprite;
    }
    if (UIText* name = name_Ship.get()) name->text = newShip->shipName;
    // Only the first charged weapon is named. A ship without one clears the label, so the previous
    // ship's weapon does not linger.
    if (UIText* weapon = weapon_Ship.get())
        weapon->text = newShip->chargedWeaponSettings.empty()
                           ? ""
                           : ChargedWeaponName(newShip->chargedWeaponSettings.front().chargedWeaponBulletType);
    if (GameObject* barrels = barrels_Ship.get()) {
        // The last ship's barrels go; the new one's stand where its shots start.
        const std::vector<GameObject*> old = barrels->children();
        // The loop walks a copy of the child list, so destroying barrels cannot disturb the
        // iteration.
        for (GameObject* b : old) rt().Destroy(b);
        int i = 0;
        for (const Ref<GameObject>& origin : newShip->basicShotOrigins) {
            const GameObject* o = origin.get();
            // Unset origins are skipped before the counter moves, so barrel names stay
            // consecutive.
            if (!o) continue;
            GameObject* b = rt().CreateObject("Barrel_" + std::to_string(i++), barrels);
            const Vec3 at = o->localPosition();
            // Ship units become picture pixels: at 200 pixels per unit, an origin at x 0.5 puts
            // its barrel at 100. Depth is flattened to 0.
            b->SetLocalPosition(Vec3{at.x * barrelPixelsPerUnit, at.y * barrelPixelsPerUnit, 0});
            Image* image = b->AddComponent<Image>();
            image->sprite = "rounded_rect";
            image->size = Vec2{barrelSize.x, barrelSize.y};
            image->color = barrelColor;
            image->raycastTarget = false;
        }
    }
}

} // namespace nf
