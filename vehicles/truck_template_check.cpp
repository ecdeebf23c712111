/*
 * Reads a truck template as plain data, without building the truck, and gathers its measurements
 * together with a list of faults. readTruckTemplate first indexes the object tree by id and by
 * name, then follows the controller's references through that index to the wheels and colliders. A
 * fault is noted and reading goes on, so one pass can report several; a document that fails to
 * load or has no root object ends it early. The helpers return pointers into the loaded document,
 * which must outlive them.
 */
#include "vehicles/truck_template_check.h"

#include <filesystem>
#include <map>

#include "platform/resources.h"

namespace truck_check {

namespace {

constexpr const char* kPlayerWheels[] = {"frontRight", "frontLeft", "backRight", "backLeft", "backRight2", "backLeft2"};
// Each prefix yields two controller fields: "FL" stands for both "FL_Wheel", the drawn wheel, and
// "FL_WheelCollider".
constexpr const char* kAiWheels[] = {"FL", "FR", "RL", "RR"};

// Once a key is missing the pointer stays null through the remaining keys, so callers can chain
// lookups and test the result once.
const eng::Value* at(const eng::Value* v, std::initializer_list<const char*> keys) {
    for (const char* k : keys) v = v ? v->find(k) : nullptr;
    return v;
}

float number(const eng::Value* v, float fallback) { return v && v->isNumber() ? static_cast<float>(v->asDouble()) : fallback; }

// Anything but an array of exactly three elements gives the zero vector, and an element that is
// not a number counts as 0, in both cases without a fault.
eng::Vec3 vec(const eng::Value* a) {
    if (!a || !a->isArray() || a->asArray().size() != 3) return {};
    return {number(&a->asArray()[0], 0), number(&a->asArray()[1], 0), number(&a->asArray()[2], 0)};
}

// Points into the document instead of copying the object, so it must not be kept after
// readTruckTemplate returns.
struct Placed {
    const eng::Value* object;
    eng::Vec3 pos;  // root frame (the templates' parts are not turned)
};

// Walks the tree parent first and adds up positions on the way down: a child at (1, 0, 2) under a
// parent at (0, 1, 0) is placed at (1, 1, 2). Duplicates are treated differently by the two maps:
// a repeated id keeps the last object met, a repeated name the first.
void index(const eng::Value& object, eng::Vec3 parent, std::map<std::string, Placed>& byId, std::map<std::string, Placed>& byName) {
    const eng::Vec3 here = parent + vec(object.find("position"));
    if (const eng::Value* id = object.find("id"); id && id->isString()) byId[id->asString()] = {&object, here};
    if (const eng::Value* n = object.find("name"); n && n->isString()) byName.emplace(n->asString(), Placed{&object, here});
    if (const eng::Value* children = object.find("children"); children && children->isArray())
        for (const eng::Value& c : children->asArray()) index(c, here, byId, byName);
}

std::string nameOf(const eng::Value& object) {
    const eng::Value* n = object.find("name");
    return n && n->isString() ? n->asString() : std::string("?");
}

// A mesh field is a generated mesh ("mesh:...") or a file under the content folder.
std::string meshFault(const eng::Value& object) {
    // An empty result means no fault was found, and drawn relies on that.
    const eng::Value* renderer = componentOf(object, "MeshRenderer");
    if (!renderer) return "object \"" + nameOf(object) + "\": no MeshRenderer";
    const eng::Value* mesh = renderer->find("mesh");
    if (!mesh || !mesh->isString() || mesh->asString().empty()) return "object \"" + nameOf(object) + "\": MeshRenderer.mesh is not set";
    const std::string& m = mesh->asString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Generated meshes have no file to look for.
    if (m.rfind("mesh:", 0) == 0) return "";
    const std::string file = eng::Resources::resolve(m);
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as a missing file
    // instead of throwing.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return "object \"" + nameOf(object) + "\": MeshRenderer.mesh: no file " + m;
    return "";
}

}  // namespace

const eng::Value* componentOf(const eng::Value& object, const std::string& type) {
    const eng::Value* list = object.find("components");
    if (!list || !list->isArray()) return nullptr;
    // The first component of the type wins if an object has several.
    for (const eng::Value& c : list->asArray())
        if (const eng::Value* t = c.find("type"); t && t->isString() && t->asString() == type) return &c;
    return nullptr;
}

TruckTemplate readTruckTemplate(const std::string& path) {
    TruckTemplate t;
    // "PlayerVehicles/Ranger" becomes "resources/PlayerVehicles/Ranger.template.json".
    t.file = "resources/" + path + ".template.json";
    std::string error;
    const auto doc = eng::Resources::loadData(t.file, error);
    const eng::Value* root = doc ? doc->find("root") : nullptr;
    if (!root || !root->isObject()) {
        // Without a document the loader's own message is the fault; with one, the root is what is
        // missing.
        t.faults.push_back(doc ? t.file + ": no \"root\" object" : error);
        return t;
    }
    auto fault = [&](const std::string& what) { t.faults.push_back(t.file + ": " + what); };
    const std::string rootName = "object \"" + nameOf(*root) + "\": ";

    std::map<std::string, Placed> byId, byName;
    // Must come before any reference is followed, since a controller may point at an object
    // anywhere in the tree.
    index(*root, {}, byId, byName);
    // The object a controller field points at ({"ref": id}), or null with the fault logged.
    auto target = [&](const eng::Value* field, const std::string& where) -> const Placed* {
        const eng::Value* ref = field ? field->find("ref") : nullptr;
        if (!ref || !ref->isString()) {
            fault(where + " is not set");
            return nullptr;
        }
        auto it = byId.find(ref->asString());
        if (it == byId.end()) fault(where + ": no object with id \"" + ref->asString() + "\"");
        return it == byId.end() ? nullptr : &it->second;
    };
    // A null object adds no fault here, because target has already reported the reference that
    // failed.
    auto drawn = [&](const Placed* p, const std::string& where) {
        if (std::string f = p ? meshFault(*p->object) : ""; !f.empty()) fault(where + ": " + f);
    };

    // A Rigidbody without a numeric mass is read as mass 1, with no fault.
    if (const eng::Value* rb = componentOf(*root, "Rigidbody")) t.mass = number(rb->find("mass"), 1);
    else fault(rootName + "no Rigidbody");
    // The body's box: on the child "BodyCollider" (or, in older templates, on the root).
    const auto boxObject = byName.find("BodyCollider");
    // Once an object named "BodyCollider" exists the box must be on it; the root is not tried as a
    // second choice.
    const eng::Value* box = boxObject != byName.end() ? componentOf(*boxObject->second.object, "BoxCollider") : componentOf(*root, "BoxCollider");
    if (box) {
        // The centre is relative to the object that carries the box, so the child's place is
        // added: a child at (0, 1, 0) with centre (0, 0.5, 0) gives (0, 1.5, 0).
        t.boxCenter = vec(box->find("center")) + (boxObject != byName.end() ? boxObject->second.pos : eng::Vec3{});
        t.boxSize = vec(box->find("size"));
    } else {
        fault(boxObject != byName.end() ? "object \"BodyCollider\": no BoxCollider" : rootName + "no BoxCollider");
    }
    if (auto body = byName.find("Body"); body == byName.end()) fault("no object \"Body\"");
    else drawn(&body->second, "the body");

    // The player controller is tested first, so a template with both controllers is read as a
    // player truck.
    if (const eng::Value* control = componentOf(*root, "VehicleControl")) {
        const eng::Value* setting = at(control, {"carWheels", "setting"});
        for (const char* f : kPlayerWheels) {
            const std::string where = std::string("VehicleControl.carWheels.wheels.") + f;
            const Placed* w = target(at(control, {"carWheels", "wheels", f}), where);
            drawn(w, where);
            // Radius and travel come from the one setting shared by these wheels, and just the
            // position is the wheel's own. A wheel whose mesh is faulty is still recorded.
            if (w) t.wheels.push_back({where, w->pos, number(at(setting, {"Radius"}), 0), number(at(setting, {"Distance"}), 0)});
        }
        t.centreOfMass = vec(at(control, {"carSetting", "shiftCentre"}));
        t.centreOfMassField = "VehicleControl.carSetting.shiftCentre";
    } else if (const eng::Value* car = componentOf(*root, "Car_Controller")) {
        for (const char* w : kAiWheels) {
            const std::string mesh = std::string("Car_Controller.") + w + "_Wheel", collider = mesh + "Collider";
            drawn(target(car->find(std::string(w) + "_Wheel"), mesh), mesh);
            const Placed* c = target(car->find(std::string(w) + "_WheelCollider"), collider);
            const eng::Value* wc = c ? componentOf(*c->object, "WheelCollider") : nullptr;
            if (c && !wc) fault(collider + ": object \"" + nameOf(*c->object) + "\" has no WheelCollider");
            // Here each collider carries its own radius and travel. A wheel without a usable
            // collider is left out, so the list can be shorter than four.
            if (wc) t.wheels.push_back({collider, c->pos, number(wc->find("radius"), 0), number(wc->find("suspensionDistance"), 0)});
        }
        t.centreOfMass = vec(car->find("centerOfMass"));
        // The field name travels with the value so that a message about the centre of mass can
        // name the field it was read from.
        t.centreOfMassField = "Car_Controller.centerOfMass";
    } else {
        fault(rootName + "no VehicleControl (player truck) or Car_Controller (AI truck)");
    }
    return t;
}

}  // namespace truck_check
