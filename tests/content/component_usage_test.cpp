// Every component type the game registers is met by a player: some shipped scene or template
// under content/ names it. A type made only to be added by code lists here why; a type in no
// scene or template and not in that list is a part nobody plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/reflect.h"
#include "tests/support/race_game_setup.h"

namespace {

namespace fs = std::filesystem;

// Added by code where the game needs them, never written in a file.
const std::map<std::string, const char*> kAddedByCode = {
    {"GhostVehicle", "added to the player's truck in a time trial that races a ghost"},
    {"TimeTrialConfig", "added to the player's truck in a time trial"},
    {"DriftPointController", "added to the player's truck in a drift race"},
    {"NitroTriggerRelay", "put by a nitro pickup on its trigger object"},
    {"PlaySound", "the effects player's pooled sources, made as the pool grows"},
    {"LoopSoundManager", "made on first use when the scene has none"},
    {"MeshCollider", "the road and ground of a track, built when the track loads"},
    // Engine shapes the game's content has no use for.
    {"CapsuleCollider", "an engine collider shape"},
    {"SphereCollider", "an engine collider shape"},
    {"TerrainCollider", "an engine collider shape"},
};

/// Every "type" named in the JSON files under `root`.
std::set<std::string> typesNamedUnder(const fs::path& root) {
    std::set<std::string> out;
    const std::string key = "\"type\":";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
            size_t q = text.find('"', at + key.size());
            size_t end = q == std::string::npos ? q : text.find('"', q + 1);
            if (end == std::string::npos) break;
            out.insert(text.substr(q + 1, end - q - 1));
        }
    }
    return out;
}

TEST(ComponentUsage, EveryRegisteredTypeIsInAShippedSceneOrTemplate) {
    test::registerGameComponents();
    const std::set<std::string> named = typesNamedUnder(TRUCKRACE_CONTENT_DIR);
    ASSERT_FALSE(named.empty()) << "no scene or template read under " << TRUCKRACE_CONTENT_DIR;
    std::string unused;
    for (const eng::TypeInfo* t : eng::TypeRegistry::all()) {
        if (!t->create) continue;  // abstract bases
        if (named.count(t->name) || kAddedByCode.count(t->name)) continue;
        unused += "\n  " + t->name;
    }
    EXPECT_EQ(unused, "") << "registered but in no scene or template under content/:";
    // The list of exceptions stays true: each one is still registered and still in no file.
    for (const auto& [name, why] : kAddedByCode) {
        EXPECT_TRUE(eng::TypeRegistry::find(name)) << name << " (" << why << ") is no longer a component type";
        EXPECT_FALSE(named.count(name)) << name << " is in a file now; take it off the list";
    }
}

}  // namespace
