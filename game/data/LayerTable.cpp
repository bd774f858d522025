/*
 * Turns the layer section of a scene file into a collision table, then uses that table to rewrite
 * layer names as indices in object trees. The table is built in stages: names first, since their
 * order gives the indices, then the rows of meeting layers, then a check that each pair is given
 * from both sides. The rewriting changes the JSON in place and has to run before the loader reads
 * it, because the loader accepts only whole numbers as layers. Both halves stop at the first
 * mistake with a DataError that carries the path to the entry.
 */
#include "game/data/LayerTable.h"

#include <set>

namespace nf {

namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// does not scan the whole key.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string NameList(const CollisionLayers& layers) {
    std::string out;
    for (const std::string& n : layers.names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Walks the tree depth first and extends the path at each level, so an error three levels down
// reads like "file/Root/Arm/Gun.layer".
void NameLayersIn(Json& tree, const CollisionLayers& layers, const std::string& where) {
    if (!tree.is_object()) return;  // the loader says what is wrong with it
    const std::string here = where + "/" + (tree.contains("name") && tree["name"].is_string() ? tree["name"].get<std::string>() : "?");
    // A layer that is neither a string nor a whole number, such as 1.5, passes through unchanged
    // for the loader to reject.
    if (tree.contains("layer")) {
        Json& layer = tree["layer"];
        const int count = static_cast<int>(layers.names().size());
        if (layer.is_string()) {
            const int index = layers.Find(layer.get<std::string>());
            if (index < 0)
                throw DataError(here + ".layer: unknown layer " + Quoted(layer.get<std::string>()) +
                                (count ? " (the layers are " + NameList(layers) + ")" : " (no layers are named)"));
            layer = index;
        } else if (layer.is_number_integer()) {
            // Read as 64 bits so that a huge number is compared as it is and not first cut down to
            // a small, valid-looking index.
            const auto index = layer.get<std::int64_t>();
            // With three named layers, 0 to 2 pass and 3 is refused. With an empty table the limit
            // is kMaxLayers, so indices still work when no names exist.
            if (index < 0 || index >= (count ? count : CollisionLayers::kMaxLayers))
                throw DataError(here + ".layer: no layer " + std::to_string(index) + " (the layers are " +
                                (count ? NameList(layers) : "not named") + ")");
        }
    }
    if (tree.contains("children") && tree["children"].is_array())
        for (Json& child : tree["children"]) NameLayersIn(child, layers, here);
}

} // namespace

CollisionLayers ReadLayerTable(const Json& section, const std::string& where) {
    if (!section.is_object()) throw DataError(where + ": expected {\"layers\": [...], \"meets\": {...}}");
    for (auto it = section.begin(); it != section.end(); ++it)
        if (it.key() != "layers" && it.key() != "meets" && !IsComment(it.key()))
            throw DataError(where + "." + it.key() + ": unknown field");
    // The presence test comes first in each condition because reading a missing key of a const
    // JSON object is undefined.
    if (!section.contains("layers") || !section["layers"].is_array() || section["layers"].empty())
        throw DataError(where + ".layers: expected a list of layer names");
    if (!section.contains("meets") || !section["meets"].is_object())
        throw DataError(where + ".meets: expected an object giving each layer the layers it meets");

    CollisionLayers layers;
    const Json& names = section["layers"];
    // With the count settled here, a negative result from Add below can be reported as a repeated
    // name.
    if (names.size() > CollisionLayers::kMaxLayers)
        throw DataError(where + ".layers: " + std::to_string(names.size()) + " layers, at most " +
                        std::to_string(CollisionLayers::kMaxLayers) + " can be told apart");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string at = where + ".layers[" + std::to_string(i) + "]";
        if (!names[i].is_string() || names[i].get<std::string>().empty()) throw DataError(at + ": expected a layer name");
        if (layers.Add(names[i].get<std::string>()) < 0) throw DataError(at + ": " + Quoted(names[i].get<std::string>()) + " is named twice");
    }

    // Every row read first, then checked against its mirror.
    const Json& meets = section["meets"];
    std::vector<std::set<int>> rows(layers.names().size());
    // Kept apart from the rows because an empty row is ambiguous: it may be a layer that meets
    // nothing or one whose entry was forgotten. Only the second is an error.
    std::vector<bool> given(layers.names().size(), false);
    for (auto it = meets.begin(); it != meets.end(); ++it) {
        if (IsComment(it.key())) continue;
        const std::string at = where + ".meets." + it.key();
        const int a = layers.Find(it.key());
        if (a < 0) throw DataError(at + ": unknown layer (the layers are " + NameList(layers) + ")");
        if (!it.value().is_array()) throw DataError(at + ": expected a list of layer names");
        given[static_cast<std::size_t>(a)] = true;
        for (const Json& other : it.value()) {
            if (!other.is_string()) throw DataError(at + ": expected a list of layer names");
            const int b = layers.Find(other.get<std::string>());
            if (b < 0) throw DataError(at + ": unknown layer " + Quoted(other.get<std::string>()) + " (the layers are " + NameList(layers) + ")");
            // The set reports whether the index was new, which exposes a name repeated within one
            // row.
            if (!rows[static_cast<std::size_t>(a)].insert(b).second)
                throw DataError(at + ": " + Quoted(other.get<std::string>()) + " is listed twice");
        }
    }
    for (std::size_t a = 0; a < rows.size(); ++a)
        if (!given[a])
            throw DataError(where + ".meets: no entry for layer " + Quoted(layers.names()[a]) + " (an empty list if it meets nothing)");
    // This pass needs all rows complete, since row a is compared with row b whichever came first
    // in the file. If Enemy (1) lists Bullet (2), row 2 must hold 1. A layer that lists itself is
    // its own mirror and passes.
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const std::string& name = layers.names()[a];
        for (int b : rows[a]) {
            const std::string& otherName = layers.names()[static_cast<std::size_t>(b)];
            if (!rows[static_cast<std::size_t>(b)].count(static_cast<int>(a)))
                throw DataError(where + ".meets." + name + ": lists " + Quoted(otherName) + ", but meets." + otherName +
                                " does not list " + Quoted(name) + " (a pair meets both ways or not at all)");
            layers.Meet(static_cast<int>(a), b);
        }
    }
    return layers;
}

// A document of the wrong shape is left alone here, since LoadTemplates and LoadScene report it.
// Testing for the list first also matters because indexing a mutable JSON object with a missing
// key would insert it.
void NameLayers(Json& doc, const CollisionLayers& layers, const std::string& fileLabel) {
    if (!doc.is_object()) return;
    for (const char* list : {"templates", "objects"})
        if (doc.contains(list) && doc[list].is_array())
            for (Json& tree : doc[list]) NameLayersIn(tree, layers, fileLabel);
}

} // namespace nf
