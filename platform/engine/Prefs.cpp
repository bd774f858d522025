#include "platform/engine/Prefs.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace nf {

void Prefs::Open(const std::filesystem::path& file) {
    values_.clear();
    file_ = file;
    open_ = true;
    std::string text;
    if (!std::filesystem::exists(file) || !ReadWholeFile(file, text)) return;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items())
            if (v.is_number_integer()) values_[k] = v.get<int>();
    } catch (const std::exception& e) {
        std::filesystem::path aside = file;
        aside += ".damaged-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        Log::Notice("Preferences file " + file.string() + " was damaged (" + e.what() + "); moved aside to " +
                    aside.string());
        values_.clear();
    }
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
