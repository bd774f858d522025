/*
 * Builds game objects from JSON: each tree becomes an object with its components and children, and
 * the roots are filed by name as templates or scene objects. For each component the loader looks
 * up a fill function by type name and hands it a FieldReader, which checks and copies the fields
 * and remembers which keys were asked for. References to other objects cannot be followed while
 * trees are still being built, so they are queued as paths. ResolveReferences settles the queue
 * and has to run after the files holding the targets are loaded. Mistakes in the data are thrown
 * as DataError with the path to the entry.
 */
#include "game/data/Prefabs.h"


#include <fstream>
#include <sstream>

namespace nf {

namespace {
std::string TypeName(const Json& x) {
    if (x.is_number()) return "a number";
    if (x.is_string()) return "a string";
    if (x.is_boolean()) return "true/false";
    if (x.is_array()) return "a list";
    if (x.is_object()) return "an object";
    return "null";
}
} // namespace

// ------------------------------------------------------------ FieldReader

FieldReader::FieldReader(const Json& j, PrefabLoader& loader, std::string where, GameObject* treeRoot)
    : j_(j), loader_(loader), where_(std::move(where)), treeRoot_(treeRoot) {}

// Throws and never returns, which is why the getters go on to use a value straight after a failed
// check would have called it. An empty key reports the place alone, without a dot.
void FieldReader::fail(const std::string& key, const std::string& what) const {
    throw DataError(where_ + (key.empty() ? "" : "." + key) + ": " + what);
}

// The key is recorded even when it is absent. A getter that sees false returns at once, so the
// caller's variable keeps the default it had before the call.
bool FieldReader::take(const char* key) {
    used_.emplace_back(key);
    return j_.contains(key);
}

// Call it after the last getter: a key that was not asked for by then counts as misspelt. This is
// how "sped" written for "speed" is caught and not silently ignored.
void FieldReader::finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type" || k == "//" || k.rfind("//", 0) == 0) continue; // "//": designer's note
        bool used = false;
        for (auto& u : used_) used = used || u == k;
        if (!used) fail(k, "unknown field");
    }
}

// CHECK is pasted into the body as text and refers to the local x declared there, so each use
// below must write its test in terms of x.
#define NF_NUMBER_FIELD(T, CHECK, DESC)                                  \
    void FieldReader::get(const char* key, T& v) {                       \
        if (!take(key)) return;                                          \
        const Json& x = j_.at(key);                                      \
        if (!(CHECK)) fail(key, std::string("expected ") + DESC + ", found " + TypeName(x)); \
        v = x.get<T>();                                                  \
    }
// Whole-number fields refuse 2.0, since JSON keeps it as a floating value, while float and double
// fields accept 2 as well as 2.5.
NF_NUMBER_FIELD(int, x.is_number_integer(), "a whole number")
NF_NUMBER_FIELD(std::int64_t, x.is_number_integer(), "a whole number")
NF_NUMBER_FIELD(float, x.is_number(), "a number")
NF_NUMBER_FIELD(double, x.is_number(), "a number")
NF_NUMBER_FIELD(bool, x.is_boolean(), "true or false")
NF_NUMBER_FIELD(std::string, x.is_string(), "a string")
#undef NF_NUMBER_FIELD

void FieldReader::get(const char* key, std::uint64_t& v) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (x.is_number_unsigned()) {
        v = x.get<std::uint64_t>();
    } else if (x.is_number_integer() && x.get<std::int64_t>() >= 0) {
        // The parser stores non-negative numbers as unsigned, but JSON built in code from a signed
        // integer keeps the signed type, so a signed 5 is accepted here and -5 falls through to
        // the error.
        v = static_cast<std::uint64_t>(x.get<std::int64_t>());
    } else {
        fail(key, "expected a whole number of 0 or more");
    }
}

void FieldReader::get(const char* key, Vec3& v) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array() || x.size() < 2 || x.size() > 3) fail(key, "expected [x, y] or [x, y, z]");
    for (auto& e : x)
        if (!e.is_number()) fail(key, "expected numbers");
    // A missing z becomes 0 and does not keep the caller's earlier value: [1, 2] over (5, 5, 5)
    // gives (1, 2, 0).
    v = {x[0].get<float>(), x[1].get<float>(), x.size() == 3 ? x[2].get<float>() : 0.0f};
}

void FieldReader::get(const char* key, Color& v) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (x.is_string()) {
        if (!Color::FromHex(x.get<std::string>().c_str(), v)) fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return;
    }
    // The list form gives channels as numbers, with alpha 1 when only three are present.
    if (x.is_array() && (x.size() == 3 || x.size() == 4)) {
        v = {x[0].get<float>(), x[1].get<float>(), x[2].get<float>(), x.size() == 4 ? x[3].get<float>() : 1.0f};
        return;
    }
    fail(key, "expected a colour");
}

void FieldReader::get(const char* key, Gradient& g) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array() || x.empty() || x.size() > 8) fail(key, "expected a list of 1 to 8 [time, \"#colour\"] keys");
    // The caller's gradient is emptied first, so keys from the file replace its defaults and are
    // not added to them.
    g = {};
    for (auto& k : x) {
        Color c;
        // The order of these tests matters: size and types are proven before k[1] is read as a
        // string for FromHex.
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string() ||
            !Color::FromHex(k[1].get<std::string>().c_str(), c))
            fail(key, "expected [time, \"#colour\"] keys");
        g.Add(k[0].get<float>(), c);
    }
}

// Shared by the list getters for plain values. The caller has already taken the key; the given
// list replaces the old contents, and an empty JSON list leaves the vector empty.
template <class T, class Check>
static void GetList(FieldReader& r, const Json& x, const char* key, std::vector<T>& v, Check check, const char* desc) {
    if (!x.is_array()) r.fail(key, std::string("expected a list of ") + desc);
    v.clear();
    for (auto& e : x) {
        if (!check(e)) r.fail(key, std::string("expected a list of ") + desc);
        v.push_back(e.get<T>());
    }
}

void FieldReader::get(const char* key, std::vector<float>& v) {
    if (!take(key)) return;
    GetList(*this, j_.at(key), key, v, [](const Json& e) { return e.is_number(); }, "numbers");
}
void FieldReader::get(const char* key, std::vector<int>& v) {
    if (!take(key)) return;
    GetList(*this, j_.at(key), key, v, [](const Json& e) { return e.is_number_integer(); }, "whole numbers");
}
void FieldReader::get(const char* key, std::vector<std::string>& v) {
    if (!take(key)) return;
    GetList(*this, j_.at(key), key, v, [](const Json& e) { return e.is_string(); }, "strings");
}
void FieldReader::get(const char* key, std::vector<Vec3>& v) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array()) fail(key, "expected a list of [x, y, z]");
    v.clear();
    for (auto& e : x) {
        if (!e.is_array() || e.size() < 2 || e.size() > 3) fail(key, "expected a list of [x, y, z]");
        v.push_back({e[0].get<float>(), e[1].get<float>(), e.size() == 3 ? e[2].get<float>() : 0.0f});
    }
}

// Each entry is split at its first '#': "Panel/Button#Menu.Open" gives the path "Panel/Button" and
// the action "Menu.Open". An unknown action fails now, but the path is looked up only in
// ResolveReferences, so it may name an object that is built later.
void FieldReader::actions(const char* key, std::vector<std::function<void()>>& list) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array()) fail(key, "expected a list of \"path#Type.Action\" strings");
    // The list gets its full size before any slot address is taken. Those addresses are kept until
    // ResolveReferences runs, so until then the vector must not be resized or destroyed.
    list.assign(x.size(), nullptr);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!x[i].is_string()) fail(key, "expected a list of \"path#Type.Action\" strings");
        std::string s = x[i].get<std::string>();
        auto hash = s.find('#');
        if (hash == std::string::npos) fail(key, "\"" + s + "\" is not of the form \"path#Type.Action\"");
        std::string path = s.substr(0, hash), action = s.substr(hash + 1);
        auto it = PrefabLoader::actionRegistry().find(action);
        if (it == PrefabLoader::actionRegistry().end()) fail(key, "unknown action \"" + action + "\"");
        auto maker = it->second;
        auto* slot = &list[i];
        // The maker is captured by copy, so the queued work does not depend on the registry entry.
        // If it yields an empty function, the false result makes ResolveReferences report a
        // missing component.
        loader_.defer({path, where_ + "." + key + "[" + std::to_string(i) + "]", treeRoot_,
                       [slot, maker](GameObject* o) {
                           *slot = maker(o);
                           return static_cast<bool>(*slot);
                       }});
    }
}

// ------------------------------------------------------------ PrefabLoader

namespace {
void (*gRegisterAll)() = nullptr;
} // namespace

// Has to be set before the first registry lookup that relies on those types. While it is null,
// only types registered directly are found.
void PrefabLoader::SetTypeRegistration(void (*registerAll)()) { gRegisterAll = registerAll; }

// Each runtime knows its own types: the game's, made known on first use, and any
// a test registers over them, which go with that runtime.
std::map<std::string, PrefabLoader::ActionMaker>& PrefabLoader::actionRegistry() {
    static RuntimeLocal<std::map<std::string, ActionMaker>> r;
    // This runs on every access, not just the first, so the registered function must cope with
    // repeated calls.
    if (gRegisterAll) gRegisterAll();
    return r.get();
}

std::map<std::string, PrefabLoader::Fill>& PrefabLoader::registry() {
    static RuntimeLocal<std::map<std::string, Fill>> r;
    if (gRegisterAll) gRegisterAll();
    return r.get();
}

Json PrefabLoader::ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DataError(file.string() + ": cannot open the data file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        // The third argument keeps parse errors as exceptions; they are rethrown below as
        // DataError, so callers handle one error type that names the file.
        return Json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        throw DataError(file.string() + ": not valid JSON: " + e.what());
    }
}

// Creates one object, fills it, then recurses into its children. Top-level callers pass null for
// parent and treeRoot; the first object becomes treeRoot and is handed down unchanged, so relative
// references anywhere in the tree start from the same object.
GameObject* PrefabLoader::build(const Json& tree, GameObject* parent, bool asTemplate, const std::string& where,
                                GameObject* treeRoot) {
    if (!tree.is_object()) throw DataError(where + ": expected an object tree");
    if (!tree.contains("name") || !tree["name"].is_string()) throw DataError(where + ": every object needs a \"name\"");
    std::string name = tree["name"].get<std::string>();
    std::string here = where + "/" + name;
    // Only the root of a template tree is created as a template; its descendants are ordinary
    // objects attached to their parent.
    GameObject* o = (asTemplate && !parent) ? rt_.CreateTemplate(name) : rt_.CreateObject(name, parent);
    if (!treeRoot) treeRoot = o;

    FieldReader r(tree, *this, here, treeRoot);
    std::string s;
    r.get("name", s);
    r.get("tag", o->tag);
    r.get("layer", o->layer);
    // Starting from the object's current position means that a tree without "position" leaves it
    // as created.
    Vec3 v = o->localPosition();
    r.get("position", v);
    o->SetLocalPosition(v);
    float rot = 0;
    r.get("rotation", rot);
    o->SetLocalRotation(Quat::AngleAxisZ(rot));
    Vec3 scale = o->localScale();
    // The type is tested before reading, because the Vec3 getter would reject a plain number. A
    // scale of 2 becomes (2, 2, 2).
    if (tree.contains("scale") && tree["scale"].is_number()) {
        float k = 1;
        r.get("scale", k); // one number scales all axes
        scale = {k, k, k};
    } else {
        r.get("scale", scale);
    }
    o->SetLocalScale(scale);
    // Only read here; it is applied at the end, once components and children exist.
    bool active = true;
    r.get("active", active);

    if (tree.contains("components")) {
        const Json& comps = tree["components"];
        if (!comps.is_array()) throw DataError(here + ".components: expected a list");
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const Json& c = comps[i];
            std::string cwhere = here + ".components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw DataError(cwhere + ": every component needs a \"type\"");
            std::string type = c["type"].get<std::string>();
            auto it = registry().find(type);
            if (it == registry().end()) throw DataError(cwhere + ": unknown component type \"" + type + "\"");
            // The component's reader also carries treeRoot, so its relative paths start at the
            // root of the tree and not at the object that owns the component.
            FieldReader cr(c, *this, cwhere + "(" + type + ")", treeRoot);
            it->second(*o, cr);
            // This must follow the fill function, whose getter calls are what mark the keys as
            // used.
            cr.finish();
        }
    }
    if (tree.contains("children")) {
        const Json& kids = tree["children"];
        if (!kids.is_array()) throw DataError(here + ".children: expected a list");
        for (auto& k : kids) build(k, o, asTemplate, here, treeRoot);
    }
    // Keys the object itself understands; components and children were read above.
    static const char* known[] = {"name", "tag", "layer", "position", "rotation", "scale", "active", "components", "children"};
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        bool ok = it.key().rfind("//", 0) == 0;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) throw DataError(here + "." + it.key() + ": unknown field");
    }
    if (!active) o->SetActive(false);
    return o;
}

void PrefabLoader::LoadTemplates(const std::filesystem::path& file) { LoadTemplates(ReadJsonFile(file), file.string()); }

// The duplicate check covers all template files loaded so far, not just this one, since they share
// one map.
void PrefabLoader::LoadTemplates(const Json& doc, const std::string& label) {
    if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_array())
        throw DataError(label + ": expected {\"templates\": [ ... ]}");
    for (auto& tree : doc["templates"]) {
        GameObject* o = build(tree, nullptr, true, label, nullptr);
        if (templates_.count(o->name)) throw DataError(label + "/" + o->name + ": a template of this name exists already");
        templates_[o->name] = o;
    }
}

void PrefabLoader::LoadScene(const std::filesystem::path& file) { LoadScene(ReadJsonFile(file), file.string()); }

// Scene roots have their own map, so a scene object may share its name with a template. The label
// is stored beside each root for SceneFileOf.
void PrefabLoader::LoadScene(const Json& doc, const std::string& label) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw DataError(label + ": expected {\"objects\": [ ... ]}");
    for (auto& tree : doc["objects"]) {
        GameObject* o = build(tree, nullptr, false, label, nullptr);
        if (sceneRoots_.count(o->name)) throw DataError(label + "/" + o->name + ": a scene object of this name exists already");
        sceneRoots_[o->name] = o;
        sceneFiles_[o->name] = label;
    }
}

GameObject* PrefabLoader::Template(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

// Climbs to the topmost parent and looks that root up by its current name: a child of Ship loaded
// from "level.json" gives "level.json/Ship". Null, or a root whose name is not on record, gives
// "?".
std::string PrefabLoader::SceneFileOf(const GameObject* o) const {
    while (o && o->parent()) o = o->parent();
    if (!o) return "?";
    auto it = sceneFiles_.find(o->name);
    return it == sceneFiles_.end() ? "?" : it->second + "/" + o->name;
}

GameObject* PrefabLoader::SceneObject(const std::string& name) const {
    auto it = sceneRoots_.find(name);
    return it == sceneRoots_.end() ? nullptr : it->second;
}

// The first character picks where the search starts: "@Ship/Gun" looks for Gun under the template
// Ship, "/Hud" is the scene root Hud, and other paths start at treeRoot. Both "." and an empty
// path mean treeRoot itself. Returns null when the start is unknown.
GameObject* PrefabLoader::resolvePath(const std::string& path, GameObject* treeRoot) const {
    auto splitRoot = [](const std::string& p) {
        auto slash = p.find('/');
        // Without a slash the whole text is the root name and the remainder is empty, which later
        // selects the root itself.
        return std::pair{p.substr(0, slash), slash == std::string::npos ? std::string() : p.substr(slash + 1)};
    };
    GameObject* base = nullptr;
    std::string rest;
    if (!path.empty() && path[0] == '@') {
        auto [root, r] = splitRoot(path.substr(1));
        base = Template(root);
        rest = r;
    } else if (!path.empty() && path[0] == '/') {
        auto [root, r] = splitRoot(path.substr(1));
        base = SceneObject(root);
        rest = r;
    } else {
        base = treeRoot;
        rest = path == "." ? "" : path;
    }
    if (!base) return nullptr;
    return rest.empty() ? base : base->Find(rest);
}

// Run this once the templates and scene roots that paths refer to are in their maps. A failure
// throws at once and drops the entries still waiting.
void PrefabLoader::ResolveReferences() {
    // The queue is moved out and cleared first, so a reference deferred while this loop runs goes
    // into the fresh queue for a later call and does not disturb the iteration.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        GameObject* o = resolvePath(p.path, p.treeRoot);
        if (!o) throw DataError(p.where + ": nothing is called \"" + p.path + "\"");
        if (!p.assign(o)) throw DataError(p.where + ": \"" + p.path + "\" has no component of the expected type");
    }
}

} // namespace nf
