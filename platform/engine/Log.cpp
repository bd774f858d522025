#include "platform/engine/Log.h"

#include <cstdio>

namespace nf {

namespace {
std::function<void(std::string_view)>& Sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
void Emit(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
} // namespace

void Log::Write(std::string_view line) {
    if (enabled()) Emit(line);
}

void Log::Notice(std::string_view line) { Emit(line); }

void Log::SetSink(std::function<void(std::string_view)> sink) { Sink() = std::move(sink); }

} // namespace nf
