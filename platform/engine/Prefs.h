// Stored preferences: a small persistent key-value store of integers
// ("prefs.json" in the data folder), rewritten whole and atomically on change.
// Each runtime has its own store, opened on first use.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace nf {

class Prefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Reads the store from `file`. A damaged file is moved aside and ignored; a
    // file that is there but cannot be read (or is no regular file) throws
    // fileio::FileUnusable and is left alone.
    static void Open(const std::filesystem::path& file);
    // Tests: forget everything without touching disk.
    static void Reset();

private:
    struct Store {
        std::map<std::string, int> values;
        std::filesystem::path file;
        bool open = false;
    };
    static Store& store();
    static void save(const Store& s);
    static Store& opened();
};

} // namespace nf
