// The game's collision layers, from its data: shots pass through shots and
// enemies through enemies, a pair the data makes meet does, and a bad layer
// table stops the launch with a message naming the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/data/LayerTable.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Physics2D.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Who an object was handed a contact with.
struct Probe : Behaviour<Probe> {
    // Names of the objects met, in order of contact. The name is copied at the moment of contact,
    // so an object has to be named before the physics runs.
    std::vector<std::string> met;
    void OnTriggerEnter2D(Collider2D& other) override { met.push_back(other.gameObject()->name); }
};

bool Met(const Probe* p, const std::string& name) { return std::find(p->met.begin(), p->met.end(), name) != p->met.end(); }

// The game's data, copied so that a test may change it.
struct CopiedAssets {
    test::TempDir dir;
    // Copies the whole tree, because a session reads all of its assets from one directory.
    CopiedAssets() { fs::copy(GameContent::DefaultAssetsDir(), dir.path(), fs::copy_options::recursive); }
    fs::path Physics() const { return dir / "scene/05_physics.json"; }
    Json Read() const { return PrefabLoader::ReadJsonFile(Physics()); }
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a launch reads it.
    void Write(const Json& doc) const { std::ofstream(Physics()) << doc.dump(2); }
    // Puts the coin template on `layer` (written as it stands in the file); false if
    // the template no longer gives its layer as 4.
    bool SetCoinLayer(const std::string& layer) const {
        const fs::path coins = dir / "templates/coins.json";
        std::ifstream in(coins);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Closed here because the same file is opened again for writing below.
        in.close();
        // Matched as plain text, spacing included, and only the first match is replaced. Tests
        // assert the result, so a changed template shows up as a failure instead of an unnoticed
        // launch with the old layer.
        const std::string given = "\"layer\": 4";
        const auto at = text.find(given);
        if (at == std::string::npos) return false;
        text.replace(at, given.size(), layer);
        std::ofstream(coins) << text;
        return true;
    }
};

// Without assets the path stays empty and the session uses the game's own data. Bad data throws a
// DataError out of the constructor and through this function. Callers declare the data directory
// before the session, so it outlives it.
std::unique_ptr<GameSession> Launch(const test::TempDir& data, const fs::path& assets = {}) {
    SessionConfig c;
    c.dataDir = data.path();
    c.assetsDir = assets;
    c.analytics = std::make_shared<MemoryAnalytics>();
    return std::make_unique<GameSession>(c);
}

// Two enemies on one spot, two basic shots on another and an enemy with a
// shot on a third, all from the game's templates, at the menu (nothing moves).
struct Crowd {
    Probe *enemyA, *enemyB, *shotA, *shotB, *target, *shot;

    // The partners in each pair are at most 0.2 units apart, while the three groups are more than
    // 3 units from each other, so contacts stay within a group.
    explicit Crowd(GameSession& s) {
        auto place = [&](const char* tmpl, const char* name, Vec3 at) {
            GameObject* t = s.content().loader().Template(tmpl);
            EXPECT_NE(t, nullptr) << tmpl;
            GameObject* o = s.runtime().Instantiate(t, at, Quat::identity());
            // Set before the first frame, since the probes record this name.
            o->name = name;
            return o->AddComponent<Probe>();
        };
        enemyA = place("Enemy_Swarm_Vertical", "enemyA", {2, 6, 0});
        enemyB = place("Enemy_Swarm_Vertical", "enemyB", {2.2f, 6, 0});
        shotA = place("Bullet_BasicShot", "shotA", {-2, 6, 0});
        shotB = place("Bullet_BasicShot", "shotB", {-2, 6.1f, 0});
        target = place("Enemy_Swarm_Vertical", "target", {0, 3, 0});
        shot = place("Bullet_BasicShot", "shot", {0, 3, 0});
        // One frame is enough for the physics to find the overlaps and hand the contacts to the
        // probes.
        s.Frame();
    }
};

TEST(PhysicsLayers, ShotsNeverMeetShotsNorEnemiesEnemiesButShotsMeetEnemies) {
    test::TempDir data;
    auto session = Launch(data);
    Crowd c(*session);
    EXPECT_FALSE(Met(c.enemyA, "enemyB"));
    EXPECT_FALSE(Met(c.enemyB, "enemyA"));
    EXPECT_FALSE(Met(c.shotA, "shotB"));
    EXPECT_FALSE(Met(c.shotB, "shotA"));
    // Guards the checks above: if no contacts were delivered at all, they would pass as well.
    EXPECT_TRUE(Met(c.target, "shot")) << "the pair the game plays on still meets";
    EXPECT_FALSE(Met(c.target, "enemyA"));
}

TEST(PhysicsLayers, APairTheDataMakesMeetDoes) {
    CopiedAssets assets;
    Json doc = assets.Read();
    // A layer that meets itself needs a single entry. A pair of different layers has to be listed
    // in both rows, or the launch is refused.
    doc["physics"]["meets"]["Enemy"].push_back("Enemy");
    doc["physics"]["meets"]["Bullet"].push_back("Bullet");
    assets.Write(doc);
    // A layer may be named as well as numbered.
    ASSERT_TRUE(assets.SetCoinLayer("\"layer\": \"Coin\""));
    test::TempDir data;
    auto session = Launch(data, assets.dir.path());
    // The name resolves to the index it has in the table, 4, the number that stood in the file
    // before.
    EXPECT_EQ(session->content().loader().Template("Coin")->layer, 4);
    Crowd c(*session);
    EXPECT_TRUE(Met(c.enemyA, "enemyB"));
    EXPECT_TRUE(Met(c.enemyB, "enemyA"));
    EXPECT_TRUE(Met(c.shotA, "shotB"));
    EXPECT_TRUE(Met(c.target, "shot"));
}

TEST(PhysicsLayers, ABadLayerInTheDataStopsTheLaunchNamingTheEntry) {
    struct Case {
        const char* what;
        // Changes the parsed table in one way before it is written back to the copied assets.
        std::function<void(Json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"one-sided pair", [](Json& d) { d["physics"]["meets"]["Enemy"].push_back("Coin"); },
         "05_physics.json.physics.meets.Enemy: lists \"Coin\", but meets.Coin does not list \"Enemy\""},
        {"misspelt layer in a row", [](Json& d) { d["physics"]["meets"]["Ship"].push_back("Enemies"); },
         "05_physics.json.physics.meets.Ship: unknown layer \"Enemies\""},
        {"a layer without its row", [](Json& d) { d["physics"]["meets"].erase("Coin"); },
         "05_physics.json.physics.meets: no entry for layer \"Coin\""},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so one spoilt entry can't hide or cause the error of another.
        CopiedAssets assets;
        Json doc = assets.Read();
        c.spoil(doc);
        assets.Write(doc);
        test::TempDir data;
        try {
            // The failure line is reached only if nothing is thrown. An exception other than
            // DataError isn't caught here and fails the test too.
            Launch(data, assets.dir.path());
            ADD_FAILURE() << "no error for: " << c.what;
        } catch (const DataError& e) {
            // Looks for the message as a part of the text, so whatever surrounds it may vary.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // An object on a layer the table does not have, by name or by index.
    const std::pair<const char*, const char*> strays[] = {
        {"\"layer\": \"Coins\"", "coins.json/Coin.layer: unknown layer \"Coins\" (the layers are Default, Enemy, Bullet"},
        {"\"layer\": 12", "coins.json/Coin.layer: no layer 12 (the layers are Default, Enemy, Bullet"},
    };
    // The messages stop in the middle of the layer list, so layers added after Bullet don't break
    // the test.
    for (const auto& [layer, message] : strays) {
        CopiedAssets assets;
        ASSERT_TRUE(assets.SetCoinLayer(layer));
        test::TempDir data;
        try {
            Launch(data, assets.dir.path());
            ADD_FAILURE() << "no error for " << layer;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// The table's own checks, on small sections.
TEST(PhysicsLayers, TheTableIsCheckedEntryByEntry) {
    // Each section breaks one rule. The t that begins each message is the name passed to
    // ReadLayerTable, which puts it before the path of the faulty entry.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "t: expected {\"layers\""},
        {R"({"layers": [], "meets": {}})", "t.layers: expected a list of layer names"},
        {R"({"layers": ["A"]})", "t.meets: expected an object"},
        {R"({"layers": ["A", "A"], "meets": {}})", "t.layers[1]: \"A\" is named twice"},
        {R"({"layers": ["A", 3], "meets": {}})", "t.layers[1]: expected a layer name"},
        {R"({"layers": ["A"], "meets": {"A": ["A", "A"]}})", "t.meets.A: \"A\" is listed twice"},
        {R"({"layers": ["A"], "meets": {"B": []}})", "t.meets.B: unknown layer"},
        {R"({"layers": ["A"], "meets": {"A": "A"}})", "t.meets.A: expected a list of layer names"},
        {R"({"layers": ["A"], "meets": {"A": []}, "matrix": {}})", "t.matrix: unknown field"},
    };
    for (const auto& [json, message] : cases) {
        try {
            ReadLayerTable(Json::parse(json), "t");
            ADD_FAILURE() << "no error for " << json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << json << ": " << e.what();
        }
    }
    Json many = {{"layers", Json::array()}, {"meets", Json::object()}};
    for (int i = 0; i < 33; ++i) many["layers"].push_back("L" + std::to_string(i));
    EXPECT_THROW(ReadLayerTable(many, "t"), DataError);

    // The "// note" key is accepted, whereas "matrix" above is refused as unknown. Indices follow
    // the order of the list: A is 0, B is 1 and C is 2. A meets B but not itself, B meets both,
    // and C, with an empty row, meets nothing.
    const CollisionLayers t = ReadLayerTable(
        Json::parse(R"({"layers": ["A", "B", "C"], "// note": 1, "meets": {"A": ["B"], "B": ["A", "B"], "C": []}})"), "t");
    EXPECT_TRUE(t.Meets(0, 1));
    EXPECT_TRUE(t.Meets(1, 1));
    EXPECT_FALSE(t.Meets(0, 0));
    EXPECT_FALSE(t.Meets(2, 0));
    EXPECT_FALSE(t.Meets(2, 2));
}

} // namespace
