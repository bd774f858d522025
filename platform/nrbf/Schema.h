// How a save record is described to the binary format: its class name, the
// library (assembly) it belongs to, and its members in declaration order.
// One description per record drives both the writer and the reader, so the
// two can never disagree about a record's layout.
//
//   struct PlayerData {
//       int32_t currentStage = 0;
//       static const nrbf::ClassInfo& Class();
//   };
//   const nrbf::ClassInfo& PlayerData::Class() {
//       static const nrbf::ClassInfo info{"PlayerData", kLibrary,
//           {nrbf::Field("currentStage", &PlayerData::currentStage)}};
//       return info;
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace nf::nrbf {

// Primitive member types as the format numbers them. Char, Decimal, TimeSpan
// and DateTime exist in the format but no record of ours uses them.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Bytes a value of the type takes in the stream; 0 for a type we do not know.
std::size_t PrimitiveSize(uint8_t type);
// The format's name of a primitive type ("Int32"), or "type N" for others.
std::string PrimitiveName(uint8_t type);

template <class T>
constexpr PrimitiveType PrimitiveOf() {
    if constexpr (std::is_same_v<T, bool>) return PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<T, uint8_t>) return PrimitiveType::Byte;
    else if constexpr (std::is_same_v<T, int8_t>) return PrimitiveType::SByte;
    else if constexpr (std::is_same_v<T, int16_t>) return PrimitiveType::Int16;
    else if constexpr (std::is_same_v<T, uint16_t>) return PrimitiveType::UInt16;
    else if constexpr (std::is_same_v<T, int32_t>) return PrimitiveType::Int32;
    else if constexpr (std::is_same_v<T, uint32_t>) return PrimitiveType::UInt32;
    else if constexpr (std::is_same_v<T, int64_t>) return PrimitiveType::Int64;
    else if constexpr (std::is_same_v<T, uint64_t>) return PrimitiveType::UInt64;
    else if constexpr (std::is_same_v<T, float>) return PrimitiveType::Single;
    else if constexpr (std::is_same_v<T, double>) return PrimitiveType::Double;
    else static_assert(sizeof(T) == 0, "not a primitive member type");
}

struct ClassInfo;

// One member of a record. A primitive member moves its value as raw
// little-endian bits (a bool is 0 or 1); a list member is a List<T> of another
// described record, which the format stores as separate objects.
struct Member {
    std::string name;
    PrimitiveType type = PrimitiveType::Int32;
    const ClassInfo* element = nullptr;  // set for list members
    // Written in place of the record's value, e.g. a field the game always writes as 0.
    std::optional<uint64_t> writtenAs;

    std::function<uint64_t(const void* record)> get;
    std::function<void(void* record, uint64_t bits)> set;

    std::function<std::size_t(const void* record)> listSize;
    std::function<const void*(const void* record, std::size_t i)> listAt;
    std::function<void*(void* record, std::size_t i)> listAtMut;
    std::function<void(void* record, std::size_t count)> listResize;

    bool IsList() const { return element != nullptr; }
};

struct ClassInfo {
    std::string name;     // class name as .NET writes it ("PlayerData")
    std::string library;  // assembly name written beside it
    std::vector<Member> members;  // declaration order
};

namespace detail {
template <class T>
uint64_t ToBits(T v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? 1u : 0u;
    } else {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof(T));  // little-endian host
        return bits;
    }
}
template <class T>
T FromBits(uint64_t bits) {
    if constexpr (std::is_same_v<T, bool>) {
        return bits != 0;
    } else {
        T v{};
        std::memcpy(&v, &bits, sizeof(T));
        return v;
    }
}
}  // namespace detail

// A primitive member; `writtenAs` replaces the record's value when writing.
template <class R, class T>
Member Field(std::string name, T R::*field,
             std::type_identity_t<std::optional<T>> writtenAs = std::nullopt) {
    Member m;
    m.name = std::move(name);
    m.type = PrimitiveOf<T>();
    if (writtenAs) m.writtenAs = detail::ToBits<T>(*writtenAs);
    m.get = [field](const void* r) { return detail::ToBits<T>(static_cast<const R*>(r)->*field); };
    m.set = [field](void* r, uint64_t bits) { static_cast<R*>(r)->*field = detail::FromBits<T>(bits); };
    return m;
}

// A List<E> member; E is itself a described record (E::Class()).
template <class R, class E>
Member ListField(std::string name, std::vector<E> R::*field) {
    Member m;
    m.name = std::move(name);
    m.element = &E::Class();
    m.listSize = [field](const void* r) { return (static_cast<const R*>(r)->*field).size(); };
    m.listAt = [field](const void* r, std::size_t i) -> const void* {
        return &(static_cast<const R*>(r)->*field)[i];
    };
    m.listAtMut = [field](void* r, std::size_t i) -> void* { return &(static_cast<R*>(r)->*field)[i]; };
    m.listResize = [field](void* r, std::size_t n) { (static_cast<R*>(r)->*field).assign(n, E{}); };
    return m;
}

}  // namespace nf::nrbf
