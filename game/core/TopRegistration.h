// The components of the one library above the core (capture) are made known
// to the data files last, as every other folder's are, by the core's
// RegisterAllComponents, which cannot name that library's function. The
// capture library hands it in when the program starts; game/CMakeLists.txt
// links that library whole, so it is in every binary of the game.
#pragma once

namespace nf {

struct TopRegistration {
    static inline void (*capture)() = nullptr;
};

} // namespace nf
