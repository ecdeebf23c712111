/*
 * Loads the colours and rims from one data file and picks the texture a given truck gets.
 * loadPaintCatalogue parses the file once and runs readList for each of the two lists, which drops
 * or corrects bad records and logs why. textureFor then works on the loaded items alone.
 */
#include "vehicles/visual_upgrade.h"

#include <set>

#include "platform/log.h"
#include "platform/resources.h"
#include "vehicles/catalogue_record.h"

void BodyColorAndRims::reflect(eng::FieldList<BodyColorAndRims>& r) {
    r.field("vehicle_name", &BodyColorAndRims::vehicle_name).field("texture", &BodyColorAndRims::texture);
}

void VisualUpgrade::reflect(eng::FieldList<VisualUpgrade>& r) {
    r.field("name", &VisualUpgrade::name)
        .field("ID", &VisualUpgrade::ID)
        .field("price", &VisualUpgrade::price)
        .field("swatch", &VisualUpgrade::swatch)
        .field("finish", &VisualUpgrade::finish)
        .field("texture", &VisualUpgrade::texture)
        .field("visualUpgrade", &VisualUpgrade::visualUpgrade);
}

// An entry with the right name but an empty texture is passed over, so a later entry for the same
// truck, or the shared texture, can still be used.
std::string VisualUpgrade::textureFor(std::string_view truck) const {
    for (const BodyColorAndRims& e : visualUpgrade)
        if (e.vehicle_name == truck && !e.texture.empty()) return e.texture;
    return texture;
}

namespace {

std::vector<VisualUpgrade> readList(const eng::Value& doc, const std::string& key, const char* what, const std::string& file) {
    std::vector<VisualUpgrade> out;
    const eng::Value::Array* list = catalogue::arrayMember(doc, key, file);
    if (!list) return out;
    // The set lives for one call, so a colour and a rim may share an ID while two colours may not.
    std::set<int> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        VisualUpgrade item;
        const std::string where = catalogue::recordName(file, what, i, (*list)[i]);
        catalogue::readRecord((*list)[i], item, where);
        // Also catches a record that gives no ID, since the field starts at -1.
        if (item.ID < 0) {
            eng::log::error(where, ": no \"ID\" of 0 or more; left out (its saved keys need one)");
            continue;
        }
        // The first item with an ID wins: with IDs 1, 2, 2 the third record is dropped.
        if (!ids.insert(item.ID).second) {
            eng::log::error(where, ": \"ID\" ", item.ID, " is used by an earlier ", what, "; left out");
            continue;
        }
        if (item.price < 0) {
            eng::log::error(where, ": \"price\" ", item.price, " is below 0; taken as 0");
            item.price = 0;
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace

PaintCatalogue loadPaintCatalogue(const std::string& file) {
    PaintCatalogue out;
    std::string why;
    std::optional<eng::Value> doc = eng::Resources::loadData(file, why);
    if (!doc) {
        eng::log::error("customisation catalogue: ", why, "; no colours or rims are offered");
        return out;
    }
    out.bodyColors = readList(*doc, "bodyColors", "colour", file);
    out.rims = readList(*doc, "rims", "rim", file);
    return out;
}
