// The floating reward number: its owner sets the text.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace nf {

class FlyingUIText : public Behaviour<FlyingUIText> {
public:
    Ref<nf::UIText> UIText;
};

} // namespace nf
