// The world of the progress record, for the effects that change with it (the
// background colour, the music). The record belongs to the run's core, above
// the effects, so the core hands its reader in at start.
#pragma once

#include <optional>

namespace nf {

// Empty while there is no progress record (or no reader handed in).
std::optional<int> RecordedWorld();
void SetRecordedWorldSource(std::optional<int> (*source)());

} // namespace nf
