// `numberfall balance`: the scripted player, with its shopping policy, plays
// the chosen worlds once per seed, each seed in its own headless process, and
// the per-stage figures are gathered into a table for the designers.
#pragma once

namespace nf {

// argv[1] is "balance". Returns the process exit status.
int RunBalance(int argc, const char* const* argv);

} // namespace nf
