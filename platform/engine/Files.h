// The persistent data folder and whole-file writes that a crash cannot tear.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

class DataFolder {
public:
    // $XDG_DATA_HOME/numberfall, else ~/.local/share/numberfall, unless overridden.
    static std::filesystem::path DefaultPath();
    // Sets the folder (from --data-dir) and creates it when missing; false with a
    // message in `error` when it cannot be created.
    static bool Use(const std::filesystem::path& folder, std::string* error = nullptr);
    static const std::filesystem::path& path();
    // The folder joined with a save name such as "/save_02.dat".
    static std::filesystem::path File(std::string_view name);

private:
    static std::filesystem::path& folder();
};

// Writes `bytes` to a temporary file beside `target`, flushes it to disk and
// renames it over `target`. On any failure the old file is untouched and
// `error` says why.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr,
                         bool flushToDisk = true);
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

} // namespace nf
