// `numberfall save show FILE`: prints the record a save file holds, one
// "name=value" line per field, or says why the file cannot be read.
#pragma once

#include <ostream>
#include <string>

namespace nf {

// 0 when the file holds a sound record, 1 otherwise. Reads only.
int RunSaveShow(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace nf
