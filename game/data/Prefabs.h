// Objects from data files.
//
// Templates (enemies, ships, bullets, spawners, effects) and the game scene are
// written in one JSON form, an object tree:
//
//   { "name": "Enemy_Vertical", "tag": "Enemy", "position": [0, 0, 0],
//     "rotation": 0, "scale": [1, 1, 1], "active": true,
//     "components": [ { "type": "Enemy", "Health": 10, "hpText": "Label" } ],
//     "children": [ { "name": "Label", "components": [ ... ] } ] }
//
// Each component type registers a fill function that reads its fields through
// a FieldReader. Every key must be read: a misspelt field is an error, not a
// silent default. References name other objects:
//   "@Name" or "@Name/child/path"   a template (and a child of it)
//   "/Root/child"                   an object of the live scene
//   "child/path" or "."             inside the tree being read
// A reference to a component type picks that component on the named object.
// References are resolved after every file is read, so files may point at
// each other in any order. Errors name the file and the entry and are thrown
// as DataError; the game stops with that message before play starts.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Runtime.h"

namespace nf {

using Json = nlohmann::json;

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PrefabLoader;

// Reads the fields of one component or record, tracking which keys were used.
class FieldReader {
public:
    FieldReader(const Json& j, PrefabLoader& loader, std::string where, GameObject* treeRoot);

    bool has(const char* key) const { return j_.contains(key); }
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

    void get(const char* key, int& v);
    void get(const char* key, float& v);
    void get(const char* key, double& v);
    void get(const char* key, bool& v);
    void get(const char* key, std::string& v);
    void get(const char* key, std::uint64_t& v);
    void get(const char* key, std::int64_t& v);
    void get(const char* key, Vec3& v);
    void get(const char* key, Color& v);
    void get(const char* key, Gradient& v);
    void get(const char* key, std::vector<float>& v);
    void get(const char* key, std::vector<int>& v);
    void get(const char* key, std::vector<std::string>& v);
    void get(const char* key, std::vector<Vec3>& v);
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void get(const char* key, E& v) {
        if (!take(key)) return;
        const Json& x = j_.at(key);
        if (!x.is_string()) fail(key, "expected a name");
        auto parsed = ParseEnum<E>(x.get<std::string>());
        if (!parsed) fail(key, "unknown value \"" + x.get<std::string>() + "\"");
        v = *parsed;
    }
    template <class T> void ref(const char* key, Ref<T>& r);
    // Operations bound to a button: "path#Type.Action" strings, resolved like references.
    void actions(const char* key, std::vector<std::function<void()>>& list);
    template <class T> void refs(const char* key, std::vector<Ref<T>>& list);
    // A table from kind names to references, {"rocket": "@Bullet_Rocket", ...}:
    // an unknown kind name is an error, a null entry leaves the kind out.
    template <class E, class T> void kinds(const char* key, std::map<E, Ref<T>>& table);
    // A nested record or a list of records, each read by `fill`.
    template <class R> void record(const char* key, R& r, const std::function<void(R&, FieldReader&)>& fill);
    template <class R> void records(const char* key, std::vector<R>& list, const std::function<void(R&, FieldReader&)>& fill);
    // Fails on keys nobody read.
    void finish() const;

private:
    bool take(const char* key);
    const Json& j_;
    PrefabLoader& loader_;
    std::string where_;
    GameObject* treeRoot_;
    std::vector<std::string> used_;
};

class PrefabLoader {
public:
    using Fill = std::function<Component*(GameObject&, FieldReader&)>;

    // Component types known to the data files.
    template <class T> static void Register(const std::string& type, std::function<void(T&, FieldReader&)> fill) {
        registry()[type] = [fill](GameObject& o, FieldReader& r) -> Component* {
            T* c = o.AddComponent<T>();
            if (fill) fill(*c, r);
            return c;
        };
    }
    static bool IsRegistered(const std::string& type) { return registry().count(type) != 0; }
    // The game's own component types, made known to each runtime on its first
    // use of the registry. The game hands the function in: data knows no subsystem.
    static void SetTypeRegistration(void (*registerAll)());

    // An operation a button may be bound to in the data files, as "Type.name".
    template <class T> static void RegisterAction(const std::string& type, const std::string& name,
                                                  std::function<void(T&)> action) {
        actionRegistry()[type + "." + name] = [action](GameObject* o) -> std::function<void()> {
            T* c = o->GetComponent<T>();
            if (!c) return nullptr;
            Ref<T> ref = c;
            return [ref, action] { if (T* t = ref.get()) action(*t); };
        };
    }

    explicit PrefabLoader(Runtime& rt) : rt_(rt) {}

    // A file {"templates": [tree, ...]}: each tree becomes a template named by its "name".
    void LoadTemplates(const std::filesystem::path& file);
    void LoadTemplates(const Json& doc, const std::string& fileLabel);
    // A file {"objects": [tree, ...]}: live scene objects (call inside a scene builder).
    void LoadScene(const std::filesystem::path& file);
    void LoadScene(const Json& doc, const std::string& fileLabel);
    // Resolves every reference read so far; throws DataError on a missing target.
    void ResolveReferences();

    GameObject* Template(const std::string& name) const;
    template <class T> T* TemplateComponent(const std::string& name) const {
        GameObject* o = Template(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    const std::map<std::string, GameObject*>& templates() const { return templates_; }
    GameObject* SceneObject(const std::string& rootName) const;
    // Forgets the scene objects read so far (before the scene is built again).
    void ForgetScene() {
        sceneRoots_.clear();
        sceneFiles_.clear();
    }
    // The file a scene object was read from ("?" if none), for messages.
    std::string SceneFileOf(const GameObject* o) const;

    static Json ReadJsonFile(const std::filesystem::path& file);

private:
    friend class FieldReader;
    struct Pending {
        std::string path;
        std::string where;
        GameObject* treeRoot;
        std::function<bool(GameObject*)> assign; // false: the object lacks the component
    };
    static std::map<std::string, Fill>& registry();
    using ActionMaker = std::function<std::function<void()>(GameObject*)>;
    static std::map<std::string, ActionMaker>& actionRegistry();
    GameObject* build(const Json& tree, GameObject* parent, bool asTemplate, const std::string& where,
                      GameObject* treeRoot);
    GameObject* resolvePath(const std::string& path, GameObject* treeRoot) const;
    void defer(Pending p) { pending_.push_back(std::move(p)); }

    Runtime& rt_;
    std::map<std::string, GameObject*> templates_;
    std::map<std::string, GameObject*> sceneRoots_;
    std::map<std::string, std::string> sceneFiles_;
    std::vector<Pending> pending_;
};

template <class T> void FieldReader::ref(const char* key, Ref<T>& r) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (x.is_null()) {
        r = nullptr;
        return;
    }
    if (!x.is_string()) fail(key, "expected a reference string");
    Ref<T>* slot = &r;
    loader_.defer({x.get<std::string>(), where_ + "." + key, treeRoot_, [slot](GameObject* o) {
                       if constexpr (std::is_same_v<T, GameObject>) {
                           *slot = o;
                           return true;
                       } else {
                           T* c = o->GetComponent<T>();
                           *slot = c;
                           return c != nullptr;
                       }
                   }});
}

template <class T> void FieldReader::refs(const char* key, std::vector<Ref<T>>& list) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array()) fail(key, "expected a list of references");
    list.assign(x.size(), Ref<T>{});
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].is_null()) continue;
        if (!x[i].is_string()) fail(key, "entry " + std::to_string(i) + " is not a reference string");
        Ref<T>* slot = &list[i];
        loader_.defer({x[i].get<std::string>(), where_ + "." + key + "[" + std::to_string(i) + "]", treeRoot_,
                       [slot](GameObject* o) {
                           if constexpr (std::is_same_v<T, GameObject>) {
                               *slot = o;
                               return true;
                           } else {
                               T* c = o->GetComponent<T>();
                               *slot = c;
                               return c != nullptr;
                           }
                       }});
    }
}

template <class E, class T> void FieldReader::kinds(const char* key, std::map<E, Ref<T>>& table) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_object()) fail(key, "expected an object of kind names");
    table.clear();
    for (auto it = x.begin(); it != x.end(); ++it) {
        auto kind = ParseEnum<E>(it.key());
        if (!kind) fail(key, "unknown kind \"" + it.key() + "\"");
        if (it->is_null()) continue;
        if (!it->is_string()) fail(key, "entry \"" + it.key() + "\" is not a reference string");
        Ref<T>* slot = &table[*kind];
        loader_.defer({it->template get<std::string>(), where_ + "." + key + "." + it.key(), treeRoot_,
                       [slot](GameObject* o) {
                           T* c = o->GetComponent<T>();
                           *slot = c;
                           return c != nullptr;
                       }});
    }
}

template <class R> void FieldReader::record(const char* key, R& r, const std::function<void(R&, FieldReader&)>& fill) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_object()) fail(key, "expected an object");
    FieldReader sub(x, loader_, where_ + "." + key, treeRoot_);
    fill(r, sub);
    sub.finish();
}

template <class R>
void FieldReader::records(const char* key, std::vector<R>& list, const std::function<void(R&, FieldReader&)>& fill) {
    if (!take(key)) return;
    const Json& x = j_.at(key);
    if (!x.is_array()) fail(key, "expected a list");
    list.clear();
    list.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!x[i].is_object()) fail(key, "entry " + std::to_string(i) + " is not an object");
        FieldReader sub(x[i], loader_, where_ + "." + key + "[" + std::to_string(i) + "]", treeRoot_);
        fill(list[i], sub);
        sub.finish();
    }
}

} // namespace nf
