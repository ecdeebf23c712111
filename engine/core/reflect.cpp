/*
 * Keeps the table of types by name and turns JSON-like values into typed fields and back. Struct
 * reading looks up each key in the type's field list and lets that field read its own value,
 * reporting problems through the ReadContext instead of throwing. Quaternions get their own reader
 * and writer, built on the shared float-array helpers.
 */
#include "platform/reflect.h"

#include <map>
#include <mutex>

#include "platform/log.h"
#include "platform/scene.h"

namespace eng {

namespace {
// Being a function-local static, the map is built on first use, so types can register during
// static initialization in any order. The transparent comparison lets find() search by string_view
// without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

// The pointer is stored, not the TypeInfo, which must therefore outlive the registry's use. A
// second type with the same name replaces the first.
void TypeRegistry::add(const TypeInfo* t) { registry()[t->name] = t; }

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : registry()) out.push_back(t);
    return out;
}

namespace detail {

int nextTypeIndex() {
    static int next = 1;
    return next++;
}

std::string describeExpected(const char* expected, const Value& got) {
    return std::string("expected ") + expected + ", got " + got.kindName();
}

// Elements are written as they are read, so a bad third element leaves the first two already in
// out. Callers must use out only when the result is true.
bool readFloats(const Value& v, float* out, int n, ReadContext& ctx, const char* what) {
    if (!v.isArray() || static_cast<int>(v.asArray().size()) != n) {
        ctx.error(std::string("expected ") + what + " as an array of " + std::to_string(n) + " numbers, got " +
                  v.kindName());
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const Value& e = v.asArray()[static_cast<size_t>(i)];
        if (!e.isNumber()) {
            ctx.error(std::string("expected ") + what + " element " + std::to_string(i) + " to be a number");
            return false;
        }
        out[i] = static_cast<float>(e.asDouble());
    }
    return true;
}

Value writeFloats(const float* in, int n) {
    Value::Array a;
    for (int i = 0; i < n; ++i) a.emplace_back(static_cast<double>(in[i]));
    return a;
}

void readStructFields(const TypeInfo& info, void* obj, const Value& v, ReadContext& ctx) {
    if (!v.isObject()) {
        ctx.error(describeExpected("object", v));
        return;
    }
    // An unknown key is reported and the rest is still read. Fields that the value does not
    // mention keep what obj already held.
    for (const auto& [key, val] : v.asObject()) {
        const FieldInfo* f = info.findField(key);
        if (!f) {
            ctx.error("unknown field \"" + key + "\" of " + info.name);
            continue;
        }
        f->read(obj, val, ctx);
    }
}

}  // namespace detail

// Four numbers are x, y, z, w and are normalized; anything else is treated as three Euler angles
// in degrees, so a wrong length is reported as a bad rotation. On failure out is unchanged.
void FieldTraits<Quat>::read(const Value& v, Quat& out, ReadContext& ctx) {
    if (v.isArray() && v.asArray().size() == 4) {
        float f[4];
        if (detail::readFloats(v, f, 4, ctx, "quaternion")) out = Quat{f[0], f[1], f[2], f[3]}.normalized();
        return;
    }
    float e[3];
    if (detail::readFloats(v, e, 3, ctx, "rotation (euler degrees)")) out = Quat::euler(e[0], e[1], e[2]);
}

Value FieldTraits<Quat>::write(const Quat& q, WriteContext&) {
    float f[4] = {q.x, q.y, q.z, q.w};
    return detail::writeFloats(f, 4);
}

// The exception ends here: it is logged and not rethrown, so it does not reach the code that
// resumes the sequence.
void Sequence::promise_type::unhandled_exception() {
    log::error("a timed sequence threw an exception; it is stopped");
}

}  // namespace eng
