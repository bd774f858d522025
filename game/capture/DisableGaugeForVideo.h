// On the object of a gauge image: shows the image, or hides it when
// InGameSettings.hideGauge is set (recorded play without the charge ring).
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class DisableGaugeForVideo : public Behaviour<DisableGaugeForVideo> {
public:
    void Start() override;
};

} // namespace nf
