#include "platform/engine/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Log.h"

namespace nf::detail {

namespace {
std::string Line(std::string_view message, const char* condition, const char* file, int line) {
    return std::string(message) + " (" + condition + " is false at " + file + ":" + std::to_string(line) + ")";
}
} // namespace

void AssertStop(std::string_view message, const char* condition, const char* file, int line) {
    // Straight to stderr: the log may be switched off, and this is for us, not for players.
    std::fprintf(stderr, "NF_ASSERT failed: %s\n", Line(message, condition, file, line).c_str());
    std::fflush(stderr);
    std::abort();
}

void AssertLog(std::string_view message, const char* condition, const char* file, int line) {
    Log::Write(Line(message, condition, file, line));
}

} // namespace nf::detail
