// A described record as "name=value" lines, for people reading save files.
// List members give "name.count=N" and then "name[i].member=value".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/nrbf/Schema.h"

namespace nf::nrbf {

using FieldLines = std::vector<std::pair<std::string, std::string>>;

FieldLines PrintFields(const ClassInfo& cls, const void* record);

// A primitive value as text: decimal integers, "true"/"false", shortest round-trip floats.
std::string PrimitiveText(PrimitiveType type, uint64_t bits);

}  // namespace nf::nrbf
