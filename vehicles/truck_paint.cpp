/*
 * Finds the renderers a PaintTarget names and reads or changes the material in its slot. For a
 * preview, look must run before paint, because restore can put back only what look recorded. For a
 * race, applySavedPaint finds the truck's record in the catalogue, reads the stored choices, and
 * passes each texture to paint. Renderers are searched for afresh on each call, so the one thing
 * carried between calls is the PaintLook the caller holds.
 */
#include "vehicles/truck_paint.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "state/save_keys.h"
#include "state/stored_value.h"
#include "vehicles/catalogue_record.h"

void PaintTarget::reflect(eng::FieldList<PaintTarget>& r) {
    r.field("renderers", &PaintTarget::renderers).field("slot", &PaintTarget::slot);
}

namespace truckpaint {

namespace {

bool named(const PaintTarget& target, const std::string& name) {
    for (const std::string& p : target.renderers)
        if (catalogue::nameMatches(p, name)) return true;
    return false;
}

/// The renderer's own material for `slot`, adding slots up to it.
eng::Material* slotMaterial(eng::MeshRenderer& r, int slot) {
    if (slot < 0 || r.materials.empty()) return nullptr;
    // A renderer with one material and a target slot of 1 gets one copy and then has two. The copy
    // is a new material object, so painting it leaves the slot it came from as it was.
    while (static_cast<int>(r.materials.size()) <= slot) {
        eng::AssetRef<eng::Material> extra;
        extra.asset = std::make_shared<eng::Material>(*r.materials.back().asset);
        r.materials.push_back(std::move(extra));
    }
    return r.materialArray()[static_cast<size_t>(slot)];
}

}  // namespace

std::vector<eng::MeshRenderer*> renderers(eng::GameObject& truck, const PaintTarget& target) {
    std::vector<eng::MeshRenderer*> out;
    // A renderer whose first material is unset is left out, and so is one with an empty list,
    // which lets look subtract one from the list size.
    for (eng::MeshRenderer* r : truck.getComponentsInChildren<eng::MeshRenderer>(true))
        if (named(target, r->gameObject().name()) && !r->materials.empty() && r->materials.front().asset) out.push_back(r);
    return out;
}

PaintLook look(eng::GameObject& truck, const PaintTarget& target) {
    PaintLook out;
    for (eng::MeshRenderer* r : renderers(truck, target)) {
        // A renderer may have fewer slots than the target names. With slot 1 and a single material
        // this reads slot 0, the one paint would copy, yet records slot 1, so restore writes to
        // the added slot and not to the original.
        const auto slot = static_cast<size_t>(std::min<int>(target.slot, static_cast<int>(r->materials.size()) - 1));
        const eng::Material* m = r->materials[slot].asset.get();
        if (m) out.slots.push_back({eng::Ref<eng::MeshRenderer>(r), target.slot, m->mainTexture, m->color});
    }
    return out;
}

bool paint(eng::GameObject& truck, const PaintTarget& target, const std::shared_ptr<eng::Texture>& texture) {
    bool any = false;
    for (eng::MeshRenderer* r : renderers(truck, target))
        if (eng::Material* m = slotMaterial(*r, target.slot)) {
            m->mainTexture = texture;
            m->color = eng::Color::white();
            any = true;
        }
    // True as soon as one slot was painted, even if other matching renderers were passed over.
    return any;
}

void restore(const PaintLook& look) {
    for (const PaintLook::Slot& s : look.slots)
        if (eng::MeshRenderer* r = s.renderer.get())
            if (eng::Material* m = slotMaterial(*r, s.slot)) {
                m->mainTexture = s.texture;
                m->color = s.color;
            }
}

std::shared_ptr<eng::Texture> loadTexture(const std::string& path) {
    return path.empty() ? nullptr : eng::Assets::load<eng::Texture>(path);
}

namespace {

// A member that is absent and one of another type both come back as an empty string.
std::string stringMember(const eng::Value& v, const char* key) {
    const eng::Value* m = v.find(key);
    return m && m->isString() ? m->asString() : std::string();
}

// The fallback is taken by value, so what the record fills in stays within this call.
PaintTarget targetMember(const eng::Value& v, const char* key, PaintTarget fallback, const std::string& where) {
    if (const eng::Value* m = v.find(key)) catalogue::readRecord(*m, fallback, where);
    return fallback;
}

/// Saved index `key` into a list of `size`, or -1 (absent, wrong type or out of range: logged).
int savedIndex(const std::string& key, size_t size) {
    std::optional<int> v = storedvalue::readInt(key);
    if (!v) return -1;
    // A list of 3 accepts 0, 1 and 2; an empty list accepts nothing.
    if (*v < 0 || static_cast<size_t>(*v) >= size) {
        eng::log::warning("saved \"", key, "\" = ", *v, " is outside the ", size, " items of the catalogue; skipped");
        return -1;
    }
    return *v;
}

}  // namespace

void applySavedPaint(eng::GameObject& truck, const std::string& templatePath, const std::string& truckCatalogue,
                     const std::string& customisationCatalogue) {
    // Keeps what follows the last slash, so "PlayerVehicles/Ranger" gives "Ranger". Without a
    // slash, rfind returns npos, adding one wraps to 0, and the whole path is kept.
    const std::string resource = templatePath.substr(templatePath.rfind('/') + 1);
    std::string why;
    std::optional<eng::Value> doc = eng::Resources::loadData(truckCatalogue, why);
    if (!doc) {
        eng::log::warning("truck paint: ", why, "; the truck keeps its template's paint");
        return;
    }
    const eng::Value::Array* trucks = catalogue::arrayMember(*doc, "trucks", truckCatalogue);
    if (!trucks) return;
    for (size_t i = 0; i < trucks->size(); ++i) {
        const eng::Value& t = (*trucks)[i];
        // The first record with this resource name decides: each path beyond this line ends in a
        // return, so later duplicates are not looked at.
        if (stringMember(t, "resourceName") != resource) continue;
        const std::string name = stringMember(t, "name");
        const std::string where = truckCatalogue + ": truck " + std::to_string(i) + " \"" + name + "\"";
        // The saved keys are built from the record's display name, not its resource name, so
        // changing that name in the catalogue loses touch with choices stored under the old one.
        const bool hasColour = eng::Store::hasKey(savekeys::currentBodyColor(name));
        const bool hasRim = eng::Store::hasKey(savekeys::currentRim(name));
        // Leaves before the customisation catalogue is loaded when there is no choice to look up.
        if (name.empty() || (!hasColour && !hasRim)) return;
        const PaintCatalogue items = loadPaintCatalogue(customisationCatalogue);
        // Each call stands alone: a colour that is skipped for a bad index or a missing texture
        // does not stop the rim from being tried.
        auto wear = [&](const std::string& key, const std::vector<VisualUpgrade>& list, const char* field, PaintTarget fallback) {
            const int k = savedIndex(key, list.size());
            if (k < 0) return;
            const VisualUpgrade& item = list[static_cast<size_t>(k)];
            std::shared_ptr<eng::Texture> tex = loadTexture(item.textureFor(name));
            if (!tex) {
                eng::log::warning(customisationCatalogue, ": \"", item.name, "\" has no texture for ", name, "; not worn");
                return;
            }
            // The truck's own record may say where the paint goes; the fallback applies when it
            // has no such member.
            paint(truck, targetMember(t, field, fallback, where), tex);
        };
        // Both calls are made even if just one key is stored, as savedIndex gives -1 for the
        // absent one and wear returns at once.
        wear(savekeys::currentBodyColor(name), items.bodyColors, "bodyPaint", PaintTarget::body());
        wear(savekeys::currentRim(name), items.rims, "rimPaint", PaintTarget::rims());
        eng::log::info("truck paint: ", name, " wears its saved colour and rim");
        return;
    }
}

}  // namespace truckpaint
