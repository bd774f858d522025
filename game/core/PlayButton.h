// Marks the menu's Play button object; the button itself calls PanelMenu.Play.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class PlayButton : public Behaviour<PlayButton> {};

} // namespace nf
