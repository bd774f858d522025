/*
 * Maps the type code of a primitive value to its width in bytes and to a readable name. Both
 * functions take the raw byte and accept any value, so a code from a damaged stream can be passed
 * in unchecked.
 */
#include "platform/nrbf/Schema.h"

namespace nf::nrbf {

// Returns 0 for a code not listed here, which callers must take as "unknown", not as an empty
// value.
std::size_t PrimitiveSize(uint8_t type) {
    switch (static_cast<PrimitiveType>(type)) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double: return 8;
    }
    return 0;
}

std::string PrimitiveName(uint8_t type) {
    switch (static_cast<PrimitiveType>(type)) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Double: return "Double";
    }
    // The byte is promoted to int, so it prints as a number: an unlisted 200 gives "type 200".
    return "type " + std::to_string(type);
}

}  // namespace nf::nrbf
