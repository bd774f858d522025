/*
 * Reads the JSON data into templates and scene documents, then builds the scene from those
 * documents whenever the runtime loads it. Load must come first, since it creates the loader and
 * fills the documents and layers that the scene callback uses. Validate comes last, because it
 * inspects components of a built scene. Problems found on the way are thrown as DataError with the
 * file or entry in the message.
 */
#include "game/core/GameContent.h"

#include <algorithm>
#include <set>

#include "game/core/InGameResources.h"
#include "game/core/Loading.h"
#include "game/core/WorldBuilder.h"
#include "game/data/LayerTable.h"
#include "game/data/Registry.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Physics2D.h"

namespace nf {

namespace fs = std::filesystem;

namespace {
// Sorted because directory iteration has no fixed order, and files must load in the same sequence
// on every machine. A missing folder throws; one without .json files gives an empty list.
std::vector<fs::path> JsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw DataError(dir.string() + ": the data folder is missing");
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

fs::path GameContent::DefaultAssetsDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("NUMBERFALL_ASSETS"); env && *env) return env;
#ifdef NF_ASSETS_DIR
    return NF_ASSETS_DIR;
#else
    return "assets";
#endif
}

void GameContent::Load(Runtime& rt, const fs::path& assetsDir) {
    RegisterAllComponents();
    assets_ = assetsDir;
    loader_ = std::make_unique<PrefabLoader>(rt);
    // The scene files first: one of them names the collision layers, which
    // the templates' objects are on.
    sceneDocs_.clear();
    // Reset together with the scene documents, so a second Load keeps no layers from the first.
    layers_ = CollisionLayers{};
    std::string layersFile;
    for (auto& f : JsonFilesIn(assetsDir / "scene")) {
        Json doc = PrefabLoader::ReadJsonFile(f);
        if (doc.is_object() && doc.contains("physics")) {
            // layersFile doubles as the flag that layers were found, so a second file with a
            // physics block throws and names both files.
            if (!layersFile.empty()) throw DataError(f.string() + ".physics: the layers are named already in " + layersFile);
            layersFile = f.string();
            layers_ = ReadLayerTable(doc["physics"], layersFile + ".physics");
            doc.erase("physics");
            // A file holding only layers is not a scene file. Skipping it lets the check for no
            // scene files below still catch a folder that has nothing else.
            if (!doc.contains("objects")) continue;
        }
        sceneDocs_.emplace_back(f.string(), std::move(doc));
    }
    for (auto& f : JsonFilesIn(assetsDir / "templates")) {
        Json doc = PrefabLoader::ReadJsonFile(f);
        NameLayers(doc, layers_, f.string());
        loader_->LoadTemplates(doc, f.string());
    }
    // Waits until all template files are loaded, so a template can refer to one in a file later in
    // name order.
    loader_->ResolveReferences();
    if (sceneDocs_.empty()) throw DataError((assetsDir / "scene").string() + ": no scene files");
    // Done after the reading loop because the layers may be named in the last file, after
    // documents with objects were stored. The documents are changed in place, once, and every
    // later scene build reuses them.
    for (auto& [label, doc] : sceneDocs_) NameLayers(doc, layers_, label);
}

void GameContent::RegisterScene(Runtime& rt) {
    // The callback captures this, so the GameContent must stay alive and in place for as long as
    // the runtime may load the scene.
    rt.RegisterScene(kGameScene, [this](Runtime& r) { buildScene(r); });
}

void GameContent::buildScene(Runtime& rt) {
    // The layers are set before any object of the scene is created. ForgetScene then clears the
    // loader's record of the previous build, and references are resolved only once all documents
    // are in, so objects can refer across files.
    rt.System<PhysicsSystem>().SetLayers(layers_);
    loader_->ForgetScene();
    for (auto& [label, doc] : sceneDocs_) loader_->LoadScene(doc, label);
    loader_->ResolveReferences();
}

void GameContent::Validate(Runtime& rt) const {
    auto* res = rt.FindObjectOfType<InGameResources>();
    auto* wb = rt.FindObjectOfType<WorldBuilder>();
    if (!res) throw DataError("scene: no InGameResources in any scene file");
    if (!wb) throw DataError("scene: no WorldBuilder in any scene file");
    const std::string worlds = loader_->SceneFileOf(wb->gameObject()) + ".WorldBuilder.worldContainers";
    const std::string resources = loader_->SceneFileOf(res->gameObject()) + ".InGameResources";
    if (wb->worldContainers.size() < 2)
        throw DataError(worlds + ": at least two world containers are needed (container 0 is never played)");
    // A set, so a type sent by many waves is looked up once. Both loops start at 1, leaving the
    // unplayed entries 0 unchecked.
    std::set<SpawnerType> used;
    for (std::size_t w = 1; w < wb->worldContainers.size(); ++w) {
        const auto& stages = wb->worldContainers[w].worldStages;
        if (stages.size() < 2)
            throw DataError(worlds + "[" + std::to_string(w) + "].worldStages: at least two entries are needed (entry 0 is never played)");
        for (std::size_t s = 1; s < stages.size(); ++s) {
            if (stages[s]->waveConfigs.empty())
                throw DataError(worlds + "[" + std::to_string(w) + "].worldStages[" + std::to_string(s) + "].waveConfigs: no waves");
            for (auto& c : stages[s]->waveConfigs) used.insert(c.spawnerType);
        }
    }
    for (SpawnerType t : used) {
        if (!res->GetSpawnerType(t))
            throw DataError(resources + ".allSpawners: no spawner template for \"" + std::string(EnumName(t)) +
                            "\", which a stage sends");
    }
    if (res->allGraphicThemes.empty()) throw DataError(resources + ".allGraphicThemes: no theme");
    if (res->currentTheme < 0 || res->currentTheme >= static_cast<int>(res->allGraphicThemes.size()))
        throw DataError(resources + ".currentTheme: no theme of that index");
    const auto& theme = res->theme();
    // Falls back to three worlds when the scene has no Loading component.
    int worldsNeeded = Loading::instance() ? Loading::instance()->GetNumberOfWorlds() : 3;
    if (static_cast<int>(theme.shipsPrefabs.size()) < worldsNeeded)
        throw DataError(resources + ".allGraphicThemes[" + std::to_string(res->currentTheme) +
                        "].shipsPrefabs: one fleet per world is needed (" + std::to_string(worldsNeeded) + ")");
    // Covers every fleet listed, including those beyond the number of worlds needed.
    for (std::size_t f = 0; f < theme.shipsPrefabs.size(); ++f)
        if (theme.shipsPrefabs[f].shipsOfThisWorld.empty())
            throw DataError(resources + ".allGraphicThemes[" + std::to_string(res->currentTheme) +
                            "].shipsPrefabs[" + std::to_string(f) + "]: an empty fleet");
}

} // namespace nf
