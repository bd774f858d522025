// Numbers of the MS-NRBF stream ([MS-NRBF] 2.1.2) that the reader and the
// writer share.
#pragma once

#include <cstdint>
#include <string>

namespace nf::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class BinaryArrayType : uint8_t { Single = 0 };

// The field names of System.Collections.Generic.List<T> as .NET serializes it.
inline constexpr const char* kListItems = "_items";
inline constexpr const char* kListSize = "_size";
inline constexpr const char* kListVersion = "_version";

// "System.Collections.Generic.List`1[[ShipData, <library>]]"
inline std::string ListTypeName(const std::string& element, const std::string& library) {
    return "System.Collections.Generic.List`1[[" + element + ", " + library + "]]";
}

}  // namespace nf::nrbf
