// What the upgrade save files share: the path in the data folder and how save
// problems are reported.
#pragma once

#include <string>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/nrbf/SaveFile.h"

namespace nf::upgrade_files {

inline nrbf::SaveFileOptions Options() {
    nrbf::SaveFileOptions o;
    // Save problems reach the player's terminal even with the log switched off.
    o.log = [](const std::string& line) { Log::Notice(line); };
    return o;
}

inline std::string PathOf(const std::string& saveName) { return DataFolder::File(saveName).string(); }

} // namespace nf::upgrade_files
