// The one registration of a weapon kind or an enemy kind: its name as the data
// files spell it (a BulletType or an EnemyType) and the component that is the
// kind's home, with the fill function that reads that component's fields.
//
//   RegisterKind<BulletType, Bullet_Rocket>("rocket", "Bullet_Rocket", FillRocket);
//
// A built-in kind keeps the value its enum gives it; a kind added beside them
// takes the next free value. Call it from the subsystem's *Components.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/data/Enums.h"
#include "game/data/Prefabs.h"

namespace nf {

template <class Kind, class T>
Kind RegisterKind(std::string_view kindName, const std::string& componentType, std::function<void(T&, FieldReader&)> fill) {
    const Kind kind = RegisterKindName<Kind>(kindName);
    PrefabLoader::Register<T>(componentType, std::move(fill));
    return kind;
}

} // namespace nf
