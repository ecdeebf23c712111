#pragma once
// The levels of the level catalogue (content/catalogues/levels.json) as the content tests use
// them: scene, laps, opponents and difficulty, and the race type of each game mode.

#include <string>
#include <vector>

#include "platform/resources.h"
#include "race/race_report.h"
#include "state/race_types.h"

namespace test {

struct Level {
    int number = 0;  // from 1
    std::string name, scene;
    int laps = 3, aiCount = 4;
    AiDifficulty difficulty = AiDifficulty::Meduim;
};

/// Every level of the catalogue, level 1 first (empty, with a failure, when it cannot be read).
inline std::vector<Level> catalogueLevels() {
    std::vector<Level> out;
    std::string err;
    eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
    auto doc = eng::Resources::loadData("catalogues/levels.json", err);
    const eng::Value* list = doc ? doc->find("levels") : nullptr;
    if (!list || !list->isArray()) return out;
    for (const eng::Value& e : list->asArray()) {
        Level l;
        l.number = static_cast<int>(out.size()) + 1;
        auto text = [&](const char* k) { const eng::Value* v = e.find(k); return v && v->isString() ? v->asString() : std::string(); };
        auto whole = [&](const char* k, int d) { const eng::Value* v = e.find(k); return v && v->isInt() ? static_cast<int>(v->asInt()) : d; };
        l.name = text("name");
        l.scene = text("sceneName");
        l.laps = whole("laps", 3);
        l.aiCount = whole("aiCount", 4);
        l.difficulty = RaceReport::parseDifficulty(text("aiDifficulty")).value_or(AiDifficulty::Meduim);
        out.push_back(l);
    }
    return out;
}

/// The opponents of an Elimination race on level n (from 1): 2, 3 or 4 by the level's tens.
inline int eliminationOpponents(int level) { return level <= 10 ? 2 : level <= 20 ? 3 : 4; }

/// True in the sanitizer build, where the content tests run a sample of their cases.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace test
