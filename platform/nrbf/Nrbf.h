// The save-file format: records described once (Schema.h), written exactly as
// the .NET binary formatter writes them (Writer.h), read defensively
// (Reader.h), stored crash-safely (SaveFile.h). Typed helpers for records
// that describe themselves with a static Class().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Schema.h"
#include "platform/nrbf/Writer.h"

namespace nf::nrbf {

template <class R>
std::vector<uint8_t> Encode(const R& record) {
    return Write(R::Class(), &record);
}

// `out` changes only when the whole record was read.
template <class R>
ReadResult Decode(std::span<const uint8_t> bytes, R& out) {
    R scratch{};
    ReadResult r = Read(bytes, R::Class(), &scratch);
    if (r.ok) out = std::move(scratch);
    return r;
}

}  // namespace nf::nrbf
