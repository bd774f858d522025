// libFuzzer entry for the save-file reader: any bytes, read as each of the
// six save records. Besides the sanitizers' checks: an error must point
// inside the input, and a record that reads must write and read back to the
// same bytes. Built by tools/fuzz.sh, not by CMake.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/data/SaveRecords.h"
#include "platform/nrbf/Nrbf.h"

namespace {

template <class R>
void Check(std::span<const uint8_t> bytes) {
    R record{};
    nf::nrbf::ReadResult r = nf::nrbf::Decode(bytes, record);
    if (!r.ok) {
        if (r.offset > bytes.size() || r.error.empty()) std::abort();
        return;
    }
    if (r.end > bytes.size()) std::abort();
    std::vector<uint8_t> again = nf::nrbf::Write(R::Class(), &record, r.library);
    R back{};
    if (!nf::nrbf::Decode(again, back).ok) std::abort();
    if (nf::nrbf::Write(R::Class(), &back, r.library) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    nf::nrbf::ReadResult peek = nf::nrbf::PeekClass(bytes);
    if (!peek.ok && peek.offset > size) std::abort();
    Check<nf::PlayerData>(bytes);
    Check<nf::MoneyDataInFile>(bytes);
    Check<nf::GemsDataInFile>(bytes);
    Check<nf::UpgradesDataInFile>(bytes);
    Check<nf::ShipData>(bytes);
    Check<nf::UpgradesShipInFile>(bytes);
    return 0;
}
