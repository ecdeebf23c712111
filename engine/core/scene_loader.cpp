/*
 * Turns parsed scene or template data into detached object trees in two passes. The first walks
 * the entries depth first: it makes each object, sets its properties, adds or overrides its
 * components and then builds its children, while one LoadContext gathers ids, name paths and
 * unresolved object references. The second runs once all the roots exist and hands each reference
 * its target, so an entry may point to an object that comes later in the file. Faults inside an
 * entry are logged and passed over, except that a repeated id makes the whole build fail at the
 * end.
 */
#include "engine/core/scene_loader.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng {

namespace {

// State of one build call. The maps hold plain pointers to objects owned by the trees; moving a
// unique_ptr into a parent or the root list does not move the object itself, so they stay valid
// until the references are resolved.
class LoadContext final : public ReadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    void error(const std::string& message) override {
        ++errors;
        log::error(where(), ": ", message);
    }
    // The location text is taken now, because objectPath, component and field describe something
    // else by the time the reference is resolved.
    void deferObjectRef(const std::string& id, std::function<void(GameObject*)> apply) override {
        deferred.push_back({id, where(), std::move(apply)});
    }
    const std::string& file() const override { return file_; }

    // Empty parts are left out, so code that sets field or component must clear it afterwards, or
    // later messages would name the wrong place. Full form: "a.json": object "Track/Car",
    // component "Motor", field "speed".
    std::string where() const {
        if (!overrideWhere.empty()) return overrideWhere;
        std::string s = "\"" + file_ + "\"";
        if (!objectPath.empty()) s += ": object \"" + objectPath + "\"";
        if (!component.empty()) s += ", component \"" + component + "\"";
        if (!field.empty()) s += ", field \"" + field + "\"";
        return s;
    }

    struct Deferred {
        std::string id, where;
        std::function<void(GameObject*)> apply;
    };
    std::string file_;
    std::string objectPath, component, field;
    std::string overrideWhere;  // while resolving references: where the reference was read
    std::unordered_map<std::string, GameObject*> ids;
    std::unordered_map<std::string, GameObject*> paths;
    std::vector<Deferred> deferred;
    int errors = 0;
    // Makes build return false; the errors count alone does not.
    bool fatal = false;
};

// The keys buildObject handles itself. A new object key must be added here too, or it is reported
// as unknown even though it is read.
const std::unordered_set<std::string>& objectKeys() {
    static const std::unordered_set<std::string> k = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                                      "scale", "template", "components", "children"};
    return k;
}

// emplace keeps the first entry, so when two siblings share a name, a path reference finds the one
// registered first.
void registerPaths(GameObject& g, const std::string& path, LoadContext& ctx) {
    ctx.paths.emplace(path, &g);
    for (const auto& ch : g.children()) registerPaths(*ch, path + "/" + ch->name(), ctx);
}

// Applies one component entry to obj. fromTemplate lists the template's components not yet
// overridden, and each match is removed from it. With two Light components in the template and
// three Light entries, the first two entries override them in order and the third adds a new
// component.
void applyComponent(GameObject& obj, const Value& entry, LoadContext& ctx, std::vector<Component*>& fromTemplate) {
    ctx.component.clear();
    ctx.field.clear();
    const Value* type = entry.find("type");
    if (!entry.isObject() || !type || !type->isString()) {
        ctx.error("component entry needs a \"type\" string; skipped");
        return;
    }
    ctx.component = type->asString();
    const TypeInfo* info = TypeRegistry::find(type->asString());
    // A registered type without a create function cannot be instantiated, so it is treated like an
    // unknown one.
    if (!info || !info->create) {
        ctx.error("unknown component type; skipped");
        return;
    }
    // A template instance already carrying this type takes the values as overrides (each
    // component of the template once); otherwise the entry adds a component.
    Component* c = nullptr;
    for (auto it = fromTemplate.begin(); it != fromTemplate.end(); ++it)
        if (&(*it)->type() == info) {
            c = *it;
            fromTemplate.erase(it);
            break;
        }
    if (!c) c = obj.addComponent(*info);
    if (!c) return;
    for (const auto& [key, val] : entry.asObject()) {
        if (key == "type") continue;
        ctx.field = key;
        // Handled before the field lookup because it is the component's own switch; a reflected
        // field of the same name would not be reached.
        if (key == "enabled") {
            if (val.isBool()) c->setEnabled(val.asBool());
            else ctx.error(detail::describeExpected("bool", val));
            continue;
        }
        const FieldInfo* f = info->findField(key);
        if (!f) {
            ctx.error("unknown field; skipped");
            continue;
        }
        f->read(c, val, ctx);
    }
    ctx.field.clear();
    ctx.component.clear();
}

// Returns null only when the entry is not an object. Building a child overwrites ctx.objectPath,
// so the parent must set it again before it reports anything after its children.
std::unique_ptr<GameObject> buildObject(const Value& entry, const std::string& parentPath, LoadContext& ctx) {
    World& w = World::get();
    ctx.component.clear();
    ctx.field.clear();
    if (!entry.isObject()) {
        ctx.objectPath = parentPath;
        ctx.error("object entry is not an object; skipped");
        return nullptr;
    }
    const Value* nameV = entry.find("name");
    std::string name = nameV && nameV->isString() ? nameV->asString() : "GameObject";
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;

    std::unique_ptr<GameObject> obj;
    if (const Value* t = entry.find("template")) {
        if (!t->isString()) {
            ctx.field = "template";
            ctx.error(detail::describeExpected("template path", *t));
            ctx.field.clear();
        } else if (TemplateRef tr = Resources::loadTemplate(t->asString())) {
            obj = w.cloneTree(tr->root());
        } else {
            ctx.field = "template";
            ctx.error("template \"" + t->asString() + "\" cannot be loaded; an empty object stands in");
            ctx.field.clear();
        }
    }
    // Reached with no object when the entry names no template or the template could not be used.
    if (!obj) obj = w.newDetached(name);
    // A template copy also takes the entry's name, or the default one, so that its name agrees
    // with the path it is registered under.
    obj->setName(name);

    for (const auto& [key, val] : entry.asObject()) {
        if (!objectKeys().count(key)) {
            ctx.field = key;
            ctx.error("unknown object key; skipped");
            ctx.field.clear();
        }
    }
    // Reads an optional key into out and tells whether the key was present, not whether its value
    // was good. The pose variables below therefore start from the object's current values, and an
    // absent key leaves a template copy's pose untouched.
    auto readInto = [&](const char* key, auto& out) {
        if (const Value* v = entry.find(key)) {
            ctx.field = key;
            FieldTraits<std::decay_t<decltype(out)>>::read(*v, out, ctx);
            ctx.field.clear();
            return true;
        }
        return false;
    };
    std::string tag;
    if (readInto("tag", tag)) obj->setTag(tag);
    if (const Value* l = entry.find("layer")) {
        ctx.field = "layer";
        if (l->isString()) {
            int layer = Layers::nameToLayer(l->asString());
            if (layer < 0) ctx.error("unknown layer \"" + l->asString() + "\"");
            else obj->setLayer(layer);
        } else if (l->isInt()) {
            obj->setLayer(static_cast<int>(l->asInt()));
        } else {
            ctx.error(detail::describeExpected("layer name", *l));
        }
        ctx.field.clear();
    }
    bool active = true;
    if (readInto("active", active)) World::setActiveFlag(*obj, active);
    Vec3 p = obj->transform().localPosition();
    if (readInto("position", p)) obj->transform().setLocalPosition(p);
    Quat r = obj->transform().localRotation();
    if (readInto("rotation", r)) obj->transform().setLocalRotation(r);
    Vec3 s = obj->transform().localScale();
    if (readInto("scale", s)) obj->transform().setLocalScale(s);

    if (const Value* id = entry.find("id")) {
        if (!id->isString()) {
            ctx.field = "id";
            ctx.error(detail::describeExpected("string", *id));
            ctx.field.clear();
        } else if (!ctx.ids.emplace(id->asString(), obj.get()).second) {
            ctx.field = "id";
            ctx.error("duplicate id \"" + id->asString() + "\"");
            ctx.field.clear();
            // Building goes on after this, so further faults in the file are logged in the same
            // run; build throws the result away at the end.
            ctx.fatal = true;
        }
    }
    // Runs before the child entries are built, so it covers the object and any children copied
    // from its template. A "Car" entry under "Track" whose template has a child "Wheel" registers
    // "Track/Car" and "Track/Car/Wheel"; child entries register themselves in their own
    // buildObject call.
    registerPaths(*obj, path, ctx);

    if (const Value* comps = entry.find("components")) {
        if (!comps->isArray()) {
            ctx.field = "components";
            ctx.error(detail::describeExpected("array", *comps));
            ctx.field.clear();
        } else {
            std::vector<Component*> fromTemplate;
            // Without a template the list stays empty, so each entry adds a component, even when
            // two have the same type.
            if (entry.find("template"))
                for (const auto& c : obj->components()) fromTemplate.push_back(c.get());
            for (const auto& c : comps->asArray()) {
                ctx.objectPath = path;
                applyComponent(*obj, c, ctx, fromTemplate);
            }
        }
    }
    if (const Value* children = entry.find("children")) {
        if (!children->isArray()) {
            ctx.objectPath = path;
            ctx.field = "children";
            ctx.error(detail::describeExpected("array", *children));
            ctx.field.clear();
        } else {
            for (const auto& ch : children->asArray()) {
                if (auto child = buildObject(ch, path, ctx)) World::adoptChild(*obj, std::move(child));
            }
        }
    }
    return obj;
}

}  // namespace

bool SceneLoader::build(const Value& doc, const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots,
                        const char* listKey) {
    LoadContext ctx(file);
    const Value* list = doc.find(listKey);
    if (!list || !list->isArray()) {
        ctx.error(std::string("the file needs an array \"") + listKey + "\"");
        return false;
    }
    for (const auto& entry : list->asArray()) {
        if (auto obj = buildObject(entry, "", ctx)) roots.push_back(std::move(obj));
    }
    ctx.objectPath.clear();
    ctx.component.clear();
    ctx.field.clear();
    // Ids are tried before paths, so an id that reads like a path wins. A reference without a
    // target still has its callback run, with null.
    for (auto& d : ctx.deferred) {
        GameObject* target = nullptr;
        if (auto it = ctx.ids.find(d.id); it != ctx.ids.end()) target = it->second;
        else if (auto pit = ctx.paths.find(d.id); pit != ctx.paths.end()) target = pit->second;
        if (!target) {
            ++ctx.errors;
            log::error(d.where, ": dangling reference \"", d.id, "\"; left empty");
        }
        // Errors raised inside the callback then name the place where the reference was read.
        ctx.overrideWhere = d.where;
        d.apply(target);
        ctx.overrideWhere.clear();
    }
    // Checked after the references so that dangling ones are logged as well. Clearing destroys all
    // the objects built, so the caller gets no partial scene.
    if (ctx.fatal) {
        log::error("\"", file, "\": load failed");
        roots.clear();
        return false;
    }
    return true;
}

// Wraps the root in a one-entry object list to reuse build, so ids, paths and references work as
// in a scene but reach only within this template. A root that is not an object builds successfully
// to an empty list, hence the second check.
TemplateRef SceneLoader::buildTemplate(const Value& doc, const std::string& file, const std::string& path) {
    LoadContext ctx(file);
    const Value* root = doc.find("root");
    if (!root) {
        ctx.error("a template file needs an object \"root\"");
        return nullptr;
    }
    Value wrapped = Value::Object{};
    wrapped.set("objects", Value::Array{*root});
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!build(wrapped, file, roots, "objects") || roots.empty()) return nullptr;
    return std::make_shared<Template>(path, std::move(roots.front()));
}

}  // namespace eng
