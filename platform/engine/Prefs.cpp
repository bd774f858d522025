/*
 * Loads integer preferences from a JSON file into a map and writes the whole map back after each
 * change. The key calls reach the store through opened(), which loads the default file on first
 * use unless Open or Reset has already run. An empty file path means memory only: save then
 * returns without writing.
 */
#include "platform/engine/Prefs.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/RuntimeLocal.h"
#include "platform/nrbf/FileIo.h"

namespace nf {

Prefs::Store& Prefs::store() {
    // The key is one static shared by all runtimes; get() picks the current runtime's Store.
    static RuntimeLocal<Store> key;
    return key.get();
}

void Prefs::Open(const std::filesystem::path& file) {
    Store& st = store();
    st.values.clear();
    st.file = file;
    st.open = true;
    std::vector<uint8_t> bytes;
    fileio::ReadOutcome got = fileio::ReadRegularFile(file.string(), bytes);
    // No file yet: the store stays empty but keeps the path, so the first save creates it.
    if (got.status == fileio::ReadStatus::Missing) return;
    // A file that is there but cannot be read may hold sound values: stop, change nothing.
    if (got.status == fileio::ReadStatus::Unusable) throw fileio::FileUnusable(file.string(), got.error);
    std::string why = got.error;
    if (got.status == fileio::ReadStatus::Read) {
        try {
            auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
            if (!j.is_object()) throw std::runtime_error("not an object");
            // Values that are not integers are skipped, and so vanish from the file at the next
            // save.
            for (auto& [k, v] : j.items())
                if (v.is_number_integer()) st.values[k] = v.get<int>();
            return;
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    st.values.clear();
    fileio::KeptCopy kept = fileio::KeepDamaged(file.string());
    std::string line = "Preferences file " + file.string() + " was damaged (" + why + "); ";
    if (kept.keptAs.empty()) {
        // Its bytes are nowhere else: keep the preferences in memory rather than overwrite them.
        st.file.clear();
        line += "it can be neither moved aside nor copied (" + kept.error + "); preferences are not saved";
    } else {
        line += (kept.alreadyKept ? "its bytes are already kept in " : kept.originalGone ? "moved aside to " : "copied to ") +
                kept.keptAs;
    }
    // Builds a list such as "; removed older copies a, b": the first name gets the lead-in, later
    // ones a comma.
    for (std::size_t i = 0; i < kept.removed.size(); ++i) line += (i ? ", " : "; removed older copies ") + kept.removed[i];
    Log::Notice(line);
}

Prefs::Store& Prefs::opened() {
    Store& st = store();
    if (!st.open) Open(DataFolder::File("prefs.json"));
    return st;
}

void Prefs::Reset() {
    // Uses store(), not opened(), which could read the default file from disk first.
    Store& st = store();
    st.values.clear();
    st.file.clear();
    st.open = true; // in memory only until Open is called
}

bool Prefs::HasKey(const std::string& key) { return opened().values.count(key) != 0; }

int Prefs::GetInt(const std::string& key, int defaultValue) {
    const Store& st = opened();
    auto it = st.values.find(key);
    return it == st.values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    Store& st = opened();
    st.values[key] = value;
    save(st);
}

void Prefs::DeleteKey(const std::string& key) {
    Store& st = opened();
    st.values.erase(key);
    save(st);
}

void Prefs::DeleteAll() {
    Store& st = opened();
    st.values.clear();
    save(st);
}

void Prefs::save(const Store& st) {
    if (st.file.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : st.values) j[k] = v;
    std::string error;
    // A failed write is reported but not thrown; the new value stays in memory for this run.
    if (!WriteFileAtomically(st.file, j.dump(2) + "\n", &error)) Log::Notice("Preferences not saved: " + error);
}

} // namespace nf
