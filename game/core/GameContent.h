// The game's content: templates and the scene, read from the data files under
// assets/ once at start and checked there, so a mistake in the data stops the
// game with a message naming the file and the entry instead of failing in play.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/Prefabs.h"
#include "platform/physics/CollisionLayers.h"

namespace nf {

class GameContent {
public:
    static constexpr int kGameScene = 0;

    // Reads assets/scene/*.json and assets/templates/*.json (in name order);
    // a scene file may name the collision layers (see LayerTable.h).
    // Throws DataError.
    void Load(Runtime& rt, const std::filesystem::path& assetsDir);
    // Registers the game scene with the runtime; each load builds it from the data.
    void RegisterScene(Runtime& rt);
    // Checks what the game relies on once a scene is built; throws DataError.
    void Validate(Runtime& rt) const;
    PrefabLoader& loader() { return *loader_; }
    // The collision layers the data names (the open table if none does).
    const CollisionLayers& layers() const { return layers_; }
    const std::filesystem::path& assets() const { return assets_; }

    // The assets folder: $NUMBERFALL_ASSETS, else the one beside the sources.
    static std::filesystem::path DefaultAssetsDir();

private:
    void buildScene(Runtime& rt);
    std::filesystem::path assets_;
    std::unique_ptr<PrefabLoader> loader_;
    CollisionLayers layers_;
    std::vector<std::pair<std::string, Json>> sceneDocs_;
};

} // namespace nf
