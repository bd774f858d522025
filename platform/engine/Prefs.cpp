#include "platform/engine/Prefs.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/nrbf/FileIo.h"

namespace nf {

void Prefs::Open(const std::filesystem::path& file) {
    values_.clear();
    file_ = file;
    open_ = true;
    std::vector<uint8_t> bytes;
    fileio::ReadOutcome got = fileio::ReadRegularFile(file.string(), bytes);
    if (got.status == fileio::ReadStatus::Missing) return;
    // A file that is there but cannot be read may hold sound values: stop, change nothing.
    if (got.status == fileio::ReadStatus::Unusable) throw fileio::FileUnusable(file.string(), got.error);
    std::string why = got.error;
    if (got.status == fileio::ReadStatus::Read) {
        try {
            auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
            if (!j.is_object()) throw std::runtime_error("not an object");
            for (auto& [k, v] : j.items())
                if (v.is_number_integer()) values_[k] = v.get<int>();
            return;
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    values_.clear();
    fileio::KeptCopy kept = fileio::KeepDamaged(file.string());
    std::string line = "Preferences file " + file.string() + " was damaged (" + why + "); ";
    if (kept.keptAs.empty()) {
        // Its bytes are nowhere else: keep the preferences in memory rather than overwrite them.
        file_.clear();
        line += "it can be neither moved aside nor copied (" + kept.error + "); preferences are not saved";
    } else {
        line += (kept.alreadyKept ? "its bytes are already kept in " : kept.originalGone ? "moved aside to " : "copied to ") +
                kept.keptAs;
    }
    for (std::size_t i = 0; i < kept.removed.size(); ++i) line += (i ? ", " : "; removed older copies ") + kept.removed[i];
    Log::Notice(line);
}

void Prefs::ensureOpen() {
    if (!open_) Open(DataFolder::File("prefs.json"));
}

void Prefs::Reset() {
    values_.clear();
    file_.clear();
    open_ = true; // in memory only until Open is called
}

bool Prefs::HasKey(const std::string& key) {
    ensureOpen();
    return values_.count(key) != 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    ensureOpen();
    values_[key] = value;
    save();
}

void Prefs::DeleteKey(const std::string& key) {
    ensureOpen();
    values_.erase(key);
    save();
}

void Prefs::DeleteAll() {
    ensureOpen();
    values_.clear();
    save();
}

void Prefs::save() {
    if (file_.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string error;
    if (!WriteFileAtomically(file_, j.dump(2) + "\n", &error)) Log::Notice("Preferences not saved: " + error);
}

} // namespace nf
