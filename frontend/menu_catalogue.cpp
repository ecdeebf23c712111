/*
 * Builds the menu's lists from three content files. readList turns one list of a file into typed
 * records, and load then checks each truck and level against the content. A record whose template
 * or scene check fails stays in its list with available set to false, while numbers out of range
 * are logged and corrected. The order of the lists matters to MenuManager: it pairs trucks with
 * showroom objects by index, and counts open levels from the front.
 */
#include "frontend/menu_catalogue.h"

#include <algorithm>
#include <set>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "vehicles/catalogue_record.h"
#include "vehicles/truck_template_check.h"

void MenuVehicle::reflect(eng::FieldList<MenuVehicle>& r) {
    // The strings are the field names of the data file. unlocked, available and vehicle are not
    // registered, since the menu sets them itself.
    r.field("name", &MenuVehicle::name)
        .field("resourceName", &MenuVehicle::resourceName)
        .field("price", &MenuVehicle::price)
        .field("speed", &MenuVehicle::speed)
        .field("acceleration", &MenuVehicle::acceleration)
        .field("handling", &MenuVehicle::handling)
        .field("braking", &MenuVehicle::braking)
        .field("bodyPaint", &MenuVehicle::bodyPaint)
        .field("rimPaint", &MenuVehicle::rimPaint);
}

void MenuTrack::reflect(eng::FieldList<MenuTrack>& r) {
    r.field("name", &MenuTrack::name)
        .field("trackLength", &MenuTrack::trackLength)
        .field("sceneName", &MenuTrack::sceneName)
        .field("image", &MenuTrack::image)
        .field("raceType", &MenuTrack::raceType)
        .field("aiDifficulty", &MenuTrack::aiDifficulty)
        .field("laps", &MenuTrack::laps)
        .field("aiCount", &MenuTrack::aiCount)
        .field("price", &MenuTrack::price);
}

namespace {

/// The records of list `key` of `file`, each read with readRecord; entries without a name are
/// left out. `what` names a record in log lines ("truck", "level").
template <typename T>
std::vector<T> readList(const std::string& file, const char* key, const char* what, int max) {
    std::vector<T> out;
    std::string why;
    std::optional<eng::Value> doc = eng::Resources::loadData(file, why);
    // An unreadable file gives an empty list and not a failure, so users of the catalogue must
    // cope with no trucks or no levels.
    if (!doc) {
        eng::log::error("menu catalogue: ", why, "; the menu offers no ", what, "s");
        return out;
    }
    const eng::Value::Array* list = catalogue::arrayMember(*doc, key, file);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        // Numbered from 1 by the place in the file, so nameless entries count here too.
        const std::string where = catalogue::recordName(file, what, i + 1, (*list)[i]);
        T rec;
        catalogue::readRecord((*list)[i], rec, where);
        if (rec.name.empty()) {
            eng::log::error(where, ": no \"name\"; left out");
            continue;
        }
        // Tested after the name check, so just the kept entries use up the limit. With max 2 and
        // the entries A, nameless, B, C, the list holds A and B, and C ends the loop.
        if (static_cast<int>(out.size()) == max) {
            eng::log::error(file, ": more than ", max, " ", what, "s; the menu offers the first ", max);
            break;
        }
        if (rec.price < 0) {
            eng::log::error(where, ": \"price\" ", rec.price, " is below 0; taken as 0");
            rec.price = 0;
        }
        out.push_back(std::move(rec));
    }
    return out;
}

// Brings a stat into the range the bars can show: 1.2 becomes 1 and -0.5 becomes 0, each with a
// log line.
float unit(float v, const std::string& where, const char* field) {
    if (v >= 0 && v <= 1) return v;
    eng::log::error(where, ": field \"", field, "\": ", v, " is outside 0..1; clamped");
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

MenuCatalogue MenuCatalogue::load(const std::string& trucks, const std::string& levels, const std::string& customisation,
                                  int maxTrucks, int maxLevels) {
    MenuCatalogue c;
    c.vehicles = readList<MenuVehicle>(trucks, "trucks", "truck", maxTrucks);
    c.tracks = readList<MenuTrack>(levels, "levels", "level", maxLevels);
    PaintCatalogue paint = loadPaintCatalogue(customisation);
    c.bodyColors = std::move(paint.bodyColors);
    c.rims = std::move(paint.rims);

    // One set serves trucks and levels together, because MenuManager stores ownership of both
    // under the bare name. A truck and a level with the same name would share one saved flag.
    std::set<std::string> names;
    for (size_t i = 0; i < c.vehicles.size(); ++i) {
        MenuVehicle& v = c.vehicles[i];
        const std::string where = trucks + ": truck " + std::to_string(i + 1) + " \"" + v.name + "\"";
        const std::string path = "PlayerVehicles/" + v.resourceName;
        // The empty name is tested first, as the path would then be just the folder.
        if (v.resourceName.empty() || eng::Resources::kindOf(path) != eng::Resources::Kind::Template) {
            eng::log::error(where, ": field \"resourceName\": no truck template \"", path, "\"; shown as unavailable");
            v.available = false;
        } else {
            // Runs just for a path known to be a template. Each fault gets its own log line, and a
            // single one is enough to make the truck unavailable.
            for (const std::string& fault : truck_check::templateFaults(path)) {
                eng::log::error(where, ": ", fault, "; shown as unavailable");
                v.available = false;
            }
        }
        v.speed = unit(v.speed, where, "speed");
        v.acceleration = unit(v.acceleration, where, "acceleration");
        v.handling = unit(v.handling, where, "handling");
        v.braking = unit(v.braking, where, "braking");
        // insert reports false for a name already in the set. The record is kept and the clash is
        // just logged.
        if (!names.insert(v.name).second) eng::log::error(where, ": the name is used twice; their saved keys are shared");
    }
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        MenuTrack& t = c.tracks[i];
        const std::string where = levels + ": level " + std::to_string(i + 1) + " \"" + t.name + "\"";
        // A negative build index means the scene is not in the build list, so the level could not
        // be loaded.
        if (t.sceneName.empty() || eng::SceneManager::buildIndexOf(t.sceneName) < 0) {
            eng::log::error(where, ": field \"sceneName\": \"", t.sceneName, "\" is not a scene of the build list; shown as unavailable");
            t.available = false;
        }
        // 0 laps become 1 and 1500 become 1000; the level itself stays available.
        if (t.laps < 1 || t.laps > 1000) {
            eng::log::error(where, ": field \"laps\": ", t.laps, " is outside 1..1000; clamped");
            t.laps = std::clamp(t.laps, 1, 1000);
        }
        if (t.aiCount < 0) {
            eng::log::error(where, ": field \"aiCount\": ", t.aiCount, " is below 0; taken as 0");
            t.aiCount = 0;
        }
        if (!names.insert(t.name).second) eng::log::error(where, ": the name is used twice; their saved keys are shared");
    }
    return c;
}
