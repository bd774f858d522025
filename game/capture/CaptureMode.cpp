#include "game/capture/CaptureMode.h"

#include "game/capture/DisableGaugeForVideo.h"
#include "game/core/InGameSettings.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace nf {

void CaptureMode::Awake() {
    if (!requested) {
        gameObject()->SetActive(false);
        return;
    }
    // Every other component's Awake has run or reads the switches later:
    // nothing looks at videoMode before the first frame.
    if (InGameSettings* settings = InGameSettings::Instance()) {
        settings->videoMode = true;
        settings->hideGauge = hideGauge;
    }
}

void CaptureMode::OnEnable() {
    Listen(Player::OnNewShipSet, [this](Ship* ship) { OnNewShipSetListener(ship); });
}

void CaptureMode::OnNewShipSetListener(Ship* ship) {
    // Ships are cloned during play, so the gauge switch goes onto each one's gauge.
    Image* gauge = ship ? ship->imageGauge.get() : nullptr;
    if (gauge && !gauge->GetComponent<DisableGaugeForVideo>()) gauge->gameObject()->AddComponent<DisableGaugeForVideo>();
}

} // namespace nf
