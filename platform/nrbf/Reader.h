// Reads one described record from an MS-NRBF stream that may be damaged,
// truncated, hand-edited or hostile. The reader follows the record's
// description: it accepts only the records and classes that record can
// contain, maps members by name (a missing member is an error, an extra
// primitive member is skipped), bounds every length by the bytes left and
// by fixed limits, and ignores whatever follows the message end. Any library
// name is accepted. Errors name the byte offset and what was expected there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/nrbf/Schema.h"

namespace nf::nrbf {

struct ReadResult {
    bool ok = false;
    std::size_t offset = 0;  // when !ok: the byte where reading went wrong
    std::string error;       // when !ok: "expected ..., found ..."
    std::string className;   // the root record's class, once read
    std::string library;     // its library name, once read
    std::size_t end = 0;     // when ok: bytes up to and including the message end

    // "byte 93: expected ..., found ..."
    std::string Message() const;
};

// Limits that no save record comes near; beyond them a file is not ours.
inline constexpr std::size_t kMaxStringBytes = 4096;
inline constexpr std::size_t kMaxMembers = 256;
inline constexpr std::size_t kMaxLibraries = 64;
inline constexpr int32_t kMaxArrayLength = 1 << 20;

// Fills `record` (a default-constructed object of the described type) from
// `bytes`. On failure `record` may hold part of the values: read into a scratch
// object and copy it on success.
ReadResult Read(std::span<const uint8_t> bytes, const ClassInfo& cls, void* record);

// Reads only as far as the root record's class name and library.
ReadResult PeekClass(std::span<const uint8_t> bytes);

}  // namespace nf::nrbf
