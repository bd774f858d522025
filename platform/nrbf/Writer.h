// Writes one described record as a complete MS-NRBF stream, byte for byte as
// the .NET binary formatter writes the same object: header, library record,
// class records with member types (later objects of a class refer back to the
// first one's metadata), lists as List<T> objects with their padded item
// arrays, object ids in the formatter's order, message end.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/nrbf/Schema.h"

namespace nf::nrbf {

// `library` replaces the classes' own library name when not empty.
std::vector<uint8_t> Write(const ClassInfo& cls, const void* record, std::string_view library = {});

// Capacity of a List<T> that was filled by adding `count` items one by one:
// empty, then 4, doubling as it fills. The item array has this many slots.
std::size_t ListCapacity(std::size_t count);

}  // namespace nf::nrbf
