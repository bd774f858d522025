/*
 * Keeps one replaceable reader function and calls it afresh on each request, caching nothing.
 */
#include "game/fx/RecordedWorld.h"

namespace nf {

namespace {
std::optional<int> (*gSource)() = nullptr;
} // namespace

std::optional<int> RecordedWorld() { return gSource ? gSource() : std::nullopt; }

void SetRecordedWorldSource(std::optional<int> (*source)()) { gSource = source; }

} // namespace nf
