/*
 * Routes diagnostic lines to a sink or to stderr, using the settings of the current runtime or,
 * when there is none, one process-wide set. Write asks enabled() first, while Notice goes straight
 * to Emit; setters and readers alike pick their settings through Settings().
 */
#include "platform/engine/Log.h"

#include <cstdio>

#include "platform/engine/RuntimeLocal.h"

namespace nf {

namespace {
struct LogSettings {
    bool enabled = true;
    bool forced = false;
    std::function<void(std::string_view)> sink;
};

// Outside any runtime; also what a runtime's own settings start from.
LogSettings& Outside() {
    static LogSettings s;
    return s;
}

struct RuntimeLog {
    LogSettings settings = Outside();
};
RuntimeLocal<RuntimeLog> runtimeLog;

LogSettings& Settings() {
    RuntimeLocals* locals = RuntimeLocals::CurrentOrNull();
    return locals ? locals->Get<RuntimeLog>(runtimeLog.id()).settings : Outside();
}

void Emit(std::string_view line) {
    if (auto& sink = Settings().sink) {
        sink(line);
        return;
    }
    // A string_view need not end in a null byte, so the precision argument limits the print to its
    // length.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
} // namespace

void Log::Write(std::string_view line) {
    if (enabled()) Emit(line);
}

void Log::Notice(std::string_view line) { Emit(line); }

void Log::SetEnabled(bool on) { Settings().enabled = on; }

bool Log::enabled() {
    const LogSettings& s = Settings();
    // A forced log stays on after SetEnabled(false).
    return s.enabled || s.forced;
}

void Log::SetForced(bool on) { Settings().forced = on; }

void Log::SetSink(std::function<void(std::string_view)> sink) { Settings().sink = std::move(sink); }

} // namespace nf
