// A shared material: many renderers draw with its colour, so changing it once
// tints them all (the explosion colour follows the last enemy destroyed).
#pragma once

#include <string>

#include "platform/engine/Entity.h"
#include "platform/math/Math.h"

namespace nf {

class Material : public Entity {
public:
    explicit Material(std::string n = "", Color c = Color::white()) : name(std::move(n)), color(c) {}
    std::string name;
    Color color;
};

} // namespace nf
