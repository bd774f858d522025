// Loud promises: NF_ASSERT(condition, message) at the points where the engine
// promises its callers something it cannot keep when they break the rules
// (a routine started on an inactive object, a clip that does not exist, ...).
//
// Which builds stop: every build without NDEBUG (Debug, and the sanitizer build
// of -DNF_SANITIZE=ON, which CI runs the engine and game tests in) prints the
// message with the file and line to stderr and aborts, so a broken promise fails
// the test that made it. Builds with NDEBUG (RelWithDebInfo, our default, and
// Release: what players run) write the same line once per site through the Log
// and carry on with the fallback the caller finds after the assert.
//
// The message is only built when the condition is false, so it may concatenate.
#pragma once

#include <string_view>

namespace nf::detail {

[[noreturn]] void AssertStop(std::string_view message, const char* condition, const char* file, int line);
void AssertLog(std::string_view message, const char* condition, const char* file, int line);

} // namespace nf::detail

#ifdef NDEBUG
#define NF_ASSERT(condition, message)                                                     \
    do {                                                                                  \
        if (!(condition)) [[unlikely]] {                                                  \
            static bool nfAssertReported = false;                                         \
            if (!nfAssertReported) {                                                      \
                nfAssertReported = true;                                                  \
                ::nf::detail::AssertLog((message), #condition, __FILE__, __LINE__);       \
            }                                                                             \
        }                                                                                 \
    } while (0)
#else
#define NF_ASSERT(condition, message)                                                     \
    do {                                                                                  \
        if (!(condition)) [[unlikely]]                                                    \
            ::nf::detail::AssertStop((message), #condition, __FILE__, __LINE__);          \
    } while (0)
#endif
