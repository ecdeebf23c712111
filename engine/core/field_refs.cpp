/*
 * Reads, writes, copies and fires the wired calls held in object fields, and keeps the table of
 * layer names. A wired call stores a target, a method name and perhaps an argument; the method is
 * looked up among the target's components at each invoke, so a wrong name shows up as a logged
 * error at that point. The layer functions share one table of 32 slots, in which an empty name
 * marks a free slot.
 */
#include "platform/field_refs.h"

#include "platform/log.h"
#include "platform/resources.h"

namespace eng {

namespace detail {

// False has two meanings: null is a valid "no reference" and reports nothing, while any other
// unusable value is reported through ctx. In both cases id is left alone.
bool readRefId(const Value& v, std::string& id, ReadContext& ctx) {
    if (v.isNull()) return false;
    if (v.isObject()) {
        const Value* r = v.find("ref");
        if (r && r->isString()) {
            id = r->asString();
            return true;
        }
    }
    ctx.error(describeExpected("reference {\"ref\": \"<id>\"}", v));
    return false;
}

Value writeRef(const GameObject* g, WriteContext& ctx) {
    if (!g) return Value();
    Value::Object o;
    o.emplace_back("ref", ctx.pathOf(g));
    return o;
}

TemplateRef loadTemplateField(const std::string& path, ReadContext& ctx) {
    TemplateRef t = Resources::loadTemplate(path);
    // The failure is reported but the empty reference is still returned, so the caller needs no
    // error path of its own.
    if (!t) ctx.error("template \"" + path + "\" cannot be loaded");
    return t;
}

}  // namespace detail

namespace {
bool callOn(const WiredCall& w, const CallArg& arg) {
    GameObject* g = w.target.get();
    if (!g) {
        log::error("wired call \"", w.method, "\": its target object is missing");
        return false;
    }
    // The first component that has the method and is not being destroyed gets the call, and its
    // result is final: later components with the same method are not tried.
    for (const auto& c : g->components()) {
        if (c->destroying()) continue;
        if (c->type().findMethod(w.method)) return c->call(w.method, arg);
    }
    log::error("wired call \"", w.method, "\" on \"", g->name(), "\": no component there has that method");
    return false;
}
CallArg argFromValue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Int: return static_cast<int>(v.asInt());
        case Value::Kind::Float: return static_cast<float>(v.asDouble());
        case Value::Kind::String: return v.asString();
        // Null, arrays and objects count as "no argument", which lets Action::invoke(dynamicArg)
        // fill in its own.
        default: return std::monostate{};
    }
}
Value argToValue(const CallArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return Value();
}
}  // namespace

void WiredCall::invoke() const { callOn(*this, arg); }
void WiredCall::invoke(const CallArg& a) const { callOn(*this, a); }

// Wired calls run before code listeners, each in list order. What a handler adds or removes takes
// effect from the next invoke.
void Action::invoke() const {
    auto w = wired;      // a handler may change the lists
    auto l = listeners;
    for (const auto& c : w) c.invoke();
    for (const auto& f : l) f();
}

void Action::invoke(const CallArg& dynamicArg) const {
    auto w = wired;
    auto l = listeners;
    // A stored argument wins over the dynamic one: invoked with 7, a call wired with 3 passes 3
    // and one wired without an argument passes 7. Listeners receive neither.
    for (const auto& c : w) c.invoke(std::holds_alternative<std::monostate>(c.arg) ? dynamicArg : c.arg);
    for (const auto& f : l) f();
}

void FieldTraits<Action>::read(const Value& v, Action& out, ReadContext& ctx) {
    if (v.isNull()) return;
    if (!v.isArray()) {
        ctx.error(detail::describeExpected("array of {target, method, arg}", v));
        return;
    }
    // Replaces the old calls with one blank slot per entry. A malformed entry is reported and
    // keeps its blank slot, so the other calls keep their positions; code listeners are untouched.
    out.wired.assign(v.asArray().size(), WiredCall{});
    for (size_t i = 0; i < out.wired.size(); ++i) {
        const Value& e = v.asArray()[i];
        const Value* target = e.find("target");
        const Value* method = e.find("method");
        if (!target || !method || !method->isString()) {
            ctx.error("wired call " + std::to_string(i) + " needs \"target\" and \"method\"");
            continue;
        }
        out.wired[i].method = method->asString();
        if (const Value* a = e.find("arg")) out.wired[i].arg = argFromValue(*a);
        FieldTraits<Ref<GameObject>>::read(*target, out.wired[i].target, ctx);
    }
}

Value FieldTraits<Action>::write(const Action& a, WriteContext& ctx) {
    Value::Array arr;
    for (const auto& w : a.wired) {
        Value::Object o;
        o.emplace_back("target", detail::writeRef(w.target.get(), ctx));
        o.emplace_back("method", w.method);
        // Leaving the key out makes read() restore "no argument", so a dynamic argument still gets
        // through after a round trip.
        if (!std::holds_alternative<std::monostate>(w.arg)) o.emplace_back("arg", argToValue(w.arg));
        arr.emplace_back(std::move(o));
    }
    return arr;
}

void FieldTraits<Action>::copy(const Action& src, Action& dst, CloneContext& ctx) {
    dst.wired = src.wired;
    // Set targets go through ctx.map instead of being kept as they are; null targets stay null.
    for (auto& w : dst.wired) w.target = w.target ? ctx.map(w.target.get()) : nullptr;
    dst.listeners.clear();  // code listeners belong to the original's owners
}

// ---------------------------------------------------------------- layers

namespace {
std::array<std::string, 32>& layerNames() {
    // Built on first use, so code that runs during static initialisation can already look up
    // layers.
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "Track";
        a[9] = "IgnoreCollision";
        a[10] = "Vehicle";
        a[11] = "Trigger";
        return a;
    }();
    return n;
}
}  // namespace

// Skipping free slots makes an empty name return -1 instead of the first free slot. If two layers
// share a name, the lower number wins.
int Layers::nameToLayer(std::string_view name) {
    for (int i = 0; i < 32; ++i)
        if (!layerNames()[static_cast<size_t>(i)].empty() && layerNames()[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string Layers::layerToName(int l) { return l >= 0 && l < 32 ? layerNames()[static_cast<size_t>(l)] : ""; }
// A number outside 0..31 is ignored, and an empty name frees the slot.
void Layers::define(int l, std::string name) {
    if (l >= 0 && l < 32) layerNames()[static_cast<size_t>(l)] = std::move(name);
}
uint32_t Layers::mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = nameToLayer(n);
        // With the initial names, "Water" and "UI" set bits 4 and 5, giving 48. Unknown names add
        // nothing, and the unsigned 1 keeps the shift valid for layer 31.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace eng
