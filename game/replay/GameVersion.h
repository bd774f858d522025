// The game's version: replays name it, and one recorded by another version is
// refused. Raise it whenever the rules of play change.
#pragma once

namespace nf {

inline constexpr const char* kGameVersion = "0.14.0";

} // namespace nf
