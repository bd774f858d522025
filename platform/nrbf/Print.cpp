/*
 * Turns a record into name and text pairs by walking its class description: a primitive member
 * gives one pair, a list gives a count pair and then its items, printed by recursion under a
 * longer name prefix. PrimitiveText is the one place that interprets the raw 64-bit values the
 * member getters return, so the member's type alone decides how they read.
 */
#include "platform/nrbf/Print.h"

#include <charconv>
#include <cstring>

namespace nf::nrbf {

namespace {
// The shortest text that reads back to the same value.
template <class F>
std::string Shortest(F value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "?";
}
}  // namespace

std::string PrimitiveText(PrimitiveType type, uint64_t bits) {
    switch (type) {
        case PrimitiveType::Boolean: return bits ? "true" : "false";
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64: return std::to_string(bits);
        // Narrowing first restores the sign: bits 0xFF print as -1, not 255, whatever the upper
        // bits hold.
        case PrimitiveType::SByte: return std::to_string(static_cast<int8_t>(bits));
        case PrimitiveType::Int16: return std::to_string(static_cast<int16_t>(bits));
        case PrimitiveType::Int32: return std::to_string(static_cast<int32_t>(bits));
        case PrimitiveType::Int64: return std::to_string(static_cast<int64_t>(bits));
        case PrimitiveType::Single: {
            float f;
            // A Single sits in the low 32 bits; taking them by value, not by address, keeps this
            // independent of the host's byte order.
            uint32_t b = static_cast<uint32_t>(bits);
            std::memcpy(&f, &b, sizeof f);
            return Shortest(f);
        }
        case PrimitiveType::Double: {
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return Shortest(d);
        }
    }
    // Reached only by a type value outside the enum, which then prints as its raw number.
    return std::to_string(bits);
}

namespace {
void Print(const ClassInfo& cls, const void* record, const std::string& prefix, FieldLines& out) {
    for (const Member& m : cls.members) {
        if (!m.IsList()) {
            out.emplace_back(prefix + m.name, PrimitiveText(m.type, m.get(record)));
            continue;
        }
        std::size_t n = m.listSize(record);
        out.emplace_back(prefix + m.name + ".count", std::to_string(n));
        for (std::size_t i = 0; i < n; ++i)
            Print(*m.element, m.listAt(record, i), prefix + m.name + "[" + std::to_string(i) + "].", out);
    }
}
}  // namespace

FieldLines PrintFields(const ClassInfo& cls, const void* record) {
    FieldLines out;
    Print(cls, record, "", out);
    return out;
}

}  // namespace nf::nrbf
