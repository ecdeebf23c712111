/*
 * Checks the truck and level catalogues and gathers what they refer to. Problems are collected as
 * messages and the run goes on, so one pass reports many of them; only a missing level list ends
 * it early, with the truck results kept. Each entry is checked by itself and then against the one
 * before it, which makes the order of the lists part of the rules.
 */
#include "tools/content_check/catalogue_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_value.h"
#include "platform/resources.h"
#include "tools/trackgen/track_layout.h"

namespace content_check {

namespace {

// A missing key and a value of the wrong type look the same to the caller: an empty string here,
// the fallback in `number`.
std::string text(const eng::Value& v, const char* key) {
    const eng::Value* m = v.find(key);
    return m && m->isString() ? m->asString() : std::string();
}

double number(const eng::Value& v, const char* key, double fallback) {
    const eng::Value* m = v.find(key);
    return m && m->isNumber() ? m->asDouble() : fallback;
}

// The spelling must match exactly. Anything else ranks -1, below Easy, so it also counts as easier
// than a valid level before it.
int difficultyRank(const std::string& d) { return d == "Easy" ? 0 : d == "Meduim" ? 1 : d == "Hard" ? 2 : -1; }

// Elimination races 2, 3 or 4 opponents by the level's tens.
int eliminationOpponents(int level) { return level <= 10 ? 2 : level <= 20 ? 3 : 4; }

}  // namespace

Catalogues checkCatalogues(const std::string& measuredStats) {
    Catalogues out;
    auto fault = [&](const std::string& f) { out.faults.push_back(f); };
    std::string error;
    const char* truckFile = "catalogues/trucks.json";
    const auto trucks = eng::Resources::loadData(truckFile, error);
    const eng::Value* list = trucks ? trucks->find("trucks") : nullptr;
    if (!list || !list->isArray()) fault(trucks ? std::string(truckFile) + ": no list \"trucks\"" : error);

    std::optional<eng::Value> measured;
    // An empty path skips the comparison with measurements. A failed read is reported once and
    // leaves `measured` empty, which skips it as well.
    if (!measuredStats.empty() && !(measured = eng::readJsonFile(measuredStats, error))) fault(error);
    const eng::Value* measuredTrucks = measured ? measured->find("trucks") : nullptr;

    double lastPrice = -1;
    for (size_t i = 0; list && list->isArray() && i < list->asArray().size(); ++i) {
        const eng::Value& t = list->asArray()[i];
        const std::string name = text(t, "name"), where = std::string(truckFile) + ": truck " + std::to_string(i + 1) + " \"" + name + "\"";
        out.truckTemplates.push_back("PlayerVehicles/" + text(t, "resourceName"));
        const double price = number(t, "price", 0);
        // Prices start at 0 and must rise strictly: 0, 500, 500 faults the third truck. A missing
        // price reads as 0.
        if (i == 0 && price != 0) fault(where + ": field \"price\": the first truck is the free one");
        if (i > 0 && price <= lastPrice) fault(where + ": field \"price\": " + std::to_string(std::lround(price)) + " is not above the truck before");
        // Updated even after a fault, so each truck is compared with its direct neighbour.
        lastPrice = price;
        const eng::Value* m = measuredTrucks ? measuredTrucks->find(text(t, "resourceName")) : nullptr;
        if (measuredTrucks && !m) fault(where + ": not measured in " + measuredStats + " (run truck_stats)");
        for (const char* stat : {"speed", "acceleration", "handling", "braking"}) {
            // A missing stat becomes -1 and fails the range test, which is written negated so that
            // NaN fails too.
            const double v = number(t, stat, -1);
            // Only values in range are compared with the measurement. The tolerance absorbs
            // rounding: 0.812 against 0.8125 passes, against 0.814 it does not.
            if (!(v > 0 && v <= 1)) fault(where + ": field \"" + stat + "\": " + std::to_string(v) + " is outside 0..1");
            else if (m && std::fabs(number(*m, stat, -1) - v) > 0.0015)
                fault(where + ": field \"" + stat + "\": " + std::to_string(v) + " is not what truck_stats measured (" +
                      std::to_string(number(*m, stat, -1)) + "); run tools/trucks/truck_catalogue.py");
        }
    }

    const char* levelFile = "catalogues/levels.json";
    const auto levels = eng::Resources::loadData(levelFile, error);
    const eng::Value* ll = levels ? levels->find("levels") : nullptr;
    if (!ll || !ll->isArray()) {
        fault(levels ? std::string(levelFile) + ": no list \"levels\"" : error);
        return out;
    }
    const eng::Value* prev = nullptr;
    for (size_t i = 0; i < ll->asArray().size(); ++i) {
        const eng::Value& l = ll->asArray()[i];
        const int number1 = static_cast<int>(i) + 1;
        const std::string where = std::string(levelFile) + ": level " + std::to_string(number1) + " \"" + text(l, "name") + "\"";
        const std::string scene = text(l, "sceneName");
        const int ai = static_cast<int>(number(l, "aiCount", 4)), laps = static_cast<int>(number(l, "laps", 3));
        // The limit is one below the grid's slots, so the opponents never fill the whole grid.
        if (ai < 1 || ai >= trackgen::kGridSlots) fault(where + ": field \"aiCount\": " + std::to_string(ai) + " is outside 1.." + std::to_string(trackgen::kGridSlots - 1));
        if (laps < 1) fault(where + ": field \"laps\": " + std::to_string(laps) + " is below 1");
        if (difficultyRank(text(l, "aiDifficulty")) < 0) fault(where + ": field \"aiDifficulty\": \"" + text(l, "aiDifficulty") + "\" is not Easy, Meduim or Hard");
        if (prev) {
            // Equal values pass, only a drop is a fault: laps of 3, 3, 4 are fine, 4 then 3 is
            // not.
            for (const char* f : {"laps", "aiCount", "price"})
                if (number(l, f, 0) < number(*prev, f, 0)) fault(where + ": field \"" + f + "\": lower than the level before");
            if (difficultyRank(text(l, "aiDifficulty")) < difficultyRank(text(*prev, "aiDifficulty")))
                fault(where + ": field \"aiDifficulty\": easier than the level before");
        }
        // Set before the scene check, whose `continue` would otherwise leave the next level
        // compared with an older one.
        prev = &l;
        if (scene.empty()) {
            fault(where + ": field \"sceneName\" is empty");
            continue;
        }
        // A scene shared by several levels keeps the largest need of them all, starting from 0.
        // Level 11 with an aiCount of 2 asks for 3 because of elimination; level 25 on the same
        // scene raises that to 4.
        int& most = out.sceneOpponents[scene];
        most = std::max({most, ai, eliminationOpponents(number1)});
    }
    return out;
}

}  // namespace content_check
