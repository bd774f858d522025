// The game's collision layers, read from the "physics" section of a scene file:
//
//   { "physics": {
//       "layers": ["Default", "Enemy", "Bullet", ...],
//       "meets": { "Default": ["Default", "Enemy", ...],
//                  "Enemy": ["Default", "Bullet", ...], ... } } }
//
// "layers" names up to 32 layers in index order; objects without a "layer" are
// on the first. "meets" gives every layer the list of layers it meets, and must
// say each pair both ways (Enemy lists Bullet and Bullet lists Enemy), so a
// one-sided entry is a typo caught at load, not a contact silently lost.
//
// Objects in the data files give their layer by index ("layer": 1) or by name
// ("layer": "Enemy"); NameLayers turns names into indices and checks indices
// against the table before the objects are built. The game's templates use
// indices, since template files are also read on their own, without a table.
#pragma once

#include <string>

#include "game/data/Prefabs.h"
#include "platform/physics/CollisionLayers.h"

namespace nf {

// Reads a "physics" section; throws DataError naming `where` and the entry.
CollisionLayers ReadLayerTable(const Json& section, const std::string& where);

// Replaces every object's "layer" name in a {"templates"} or {"objects"} file
// by its index in `layers`. An unknown name or an index outside the table
// throws DataError naming the file and the object.
void NameLayers(Json& doc, const CollisionLayers& layers, const std::string& fileLabel);

} // namespace nf
