#pragma once
// Reflection of component fields and methods.
//
// A component (or a plain data struct used inside one) declares its scene-settable fields
// once, in a static reflect() function:
//
//     static void reflect(eng::FieldList<Statistics>& r) {
//         r.field("registerDistance", &Statistics::registerDistance);
//         r.method("stopMovement", &Statistics::stopMovement);
//     }
//
// That one list serves the scene loader, template copies (clone) and the scene dump.
// Methods listed there can be called by name: delayed calls, sequences started by name,
// buttons wired in scene data and tween callbacks. An unknown name is a logged error.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/value.h"

namespace eng {

class GameObject;
class Component;

/// Argument of a call by name: none, int, float, bool or string.
using CallArg = std::variant<std::monostate, int, float, bool, std::string>;

/// Reports problems while reading fields and resolves references after a load.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Logs an error naming the file, object, component and field being read.
    virtual void error(const std::string& message) = 0;
    /// Resolves the object reference `id` once the whole file is loaded; `apply` receives
    /// the object, or null after an error naming the dangling id has been logged.
    virtual void deferObjectRef(const std::string& id, std::function<void(GameObject*)> apply) = 0;
    /// Source file, for messages.
    virtual const std::string& file() const = 0;
};

/// Maps originals to copies while cloning a tree; pointers outside the tree map to themselves.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual GameObject* map(GameObject* original) const = 0;
    virtual Component* map(Component* original) const = 0;
};

/// Names objects when writing references out (dumps).
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual std::string pathOf(const GameObject* object) const = 0;
};

/// How one field type is read from data, written out and copied into a clone.
/// Specialised below for scalars, maths types, strings, enums, vectors and reflected
/// structs, and in scene.h for references.
template <typename T, typename Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Value&, ReadContext&)> read;
    std::function<Value(const void* obj, WriteContext&)> write;
    std::function<void(const void* src, void* dst, CloneContext&)> copy;
};

struct MethodInfo {
    std::string name;
    /// Calls the method on `obj`; a sequence-returning method is started on the component.
    /// Returns false when the argument does not fit the method.
    std::function<bool(Component& obj, const CallArg& arg)> call;
};

/// Everything the engine knows about one reflected type.
struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for plain structs
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    /// Lower runs earlier within each lifecycle phase; ties keep scene order.
    int executionOrder = 0;
    /// Dense number of the type, for per-type tables.
    int index = 0;
    /// Which per-step calls the class itself overrides; the frame loop calls only those.
    bool overridesPhysicsStep = true, overridesFrame = true, overridesAfterFrame = true;
    /// isA[k]: whether this type is (derived from) the type numbered k: 0 not known yet,
    /// 1 yes, -1 no. Filled lazily by component lookups.
    mutable std::vector<signed char> isA;

    const FieldInfo* findField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* findMethod(std::string_view n) const {
        for (const auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

/// Registry of component types by name (scene files name them).
class TypeRegistry {
public:
    static void add(const TypeInfo* t);
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
};

namespace detail {
int nextTypeIndex();
template <typename T>
concept Reflected = requires { T::reflect; };
template <typename T>
concept HasOrder = requires { T::executionOrder; };
void startSequenceOn(Component& c, Sequence&& s);
bool callArgToFloat(const CallArg& a, float& out);
bool callArgToInt(const CallArg& a, int& out);
bool callArgToBool(const CallArg& a, bool& out);
bool callArgToString(const CallArg& a, std::string& out);

template <typename A>
bool convertArg(const CallArg& a, A& out) {
    if constexpr (std::is_same_v<A, float> || std::is_same_v<A, double>) {
        float f;
        if (!callArgToFloat(a, f)) return false;
        out = static_cast<A>(f);
        return true;
    } else if constexpr (std::is_same_v<A, bool>) {
        return callArgToBool(a, out);
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        int i;
        if (!callArgToInt(a, i)) return false;
        out = static_cast<A>(i);
        return true;
    } else if constexpr (std::is_same_v<A, std::string>) {
        return callArgToString(a, out);
    } else {
        static_assert(sizeof(A) == 0, "methods called by name take none, int, float, bool or string");
    }
}
}  // namespace detail

/// Builder handed to T::reflect().
template <typename T>
class FieldList {
public:
    explicit FieldList(TypeInfo& info) : info_(info) {}

    template <typename F, typename B>
    FieldList& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const Value& v, ReadContext& ctx) {
            FieldTraits<F>::read(v, static_cast<T*>(obj)->*member, ctx);
        };
        f.write = [member](const void* obj, WriteContext& ctx) {
            return FieldTraits<F>::write(static_cast<const T*>(obj)->*member, ctx);
        };
        f.copy = [member](const void* src, void* dst, CloneContext& ctx) {
            FieldTraits<F>::copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A method callable by name. Signatures: R(), R(A) with A one of int, float, bool,
    /// std::string (or an enum); R is void or Sequence.
    template <typename R, typename B, typename... A>
    FieldList& method(const char* name, R (B::*fn)(A...)) {
        static_assert(std::is_base_of_v<B, T>);
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        MethodInfo m;
        m.name = name;
        m.call = [fn](Component& c, const CallArg& arg) -> bool {
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                if constexpr (std::is_same_v<R, Sequence>) detail::startSequenceOn(c, (self.*fn)());
                else (self.*fn)();
                return true;
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                Arg value{};
                if (!detail::convertArg(arg, value)) return false;
                if constexpr (std::is_same_v<R, Sequence>) detail::startSequenceOn(c, (self.*fn)(value));
                else (self.*fn)(value);
                return true;
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

private:
    TypeInfo& info_;
};

/// Builds (once) the TypeInfo of a reflected struct or component type.
template <typename T>
const TypeInfo& typeInfoOf(const char* name) {
    static const TypeInfo* info = [name] {
        auto* t = new TypeInfo;  // lives for the process, like the type itself
        t->name = name;
        t->cppType = typeid(T);
        t->index = detail::nextTypeIndex();
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (detail::HasOrder<T>) t->executionOrder = T::executionOrder;
        if constexpr (std::is_base_of_v<Component, T>) {
            // &T::f names Component::f unless T or a base between them overrides it
            t->overridesPhysicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
            t->overridesFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
            t->overridesAfterFrame = !std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>;
        }
        if constexpr (detail::Reflected<T>) {
            FieldList<T> list(*t);
            T::reflect(list);
        }
        if constexpr (std::is_base_of_v<Component, T>) TypeRegistry::add(t);
        return t;
    }();
    return *info;
}

/// Inside a component class: gives it a name and its reflection.
#define ENG_COMPONENT(Class)                                                              \
public:                                                                                   \
    static const ::eng::TypeInfo& staticType() { return ::eng::typeInfoOf<Class>(#Class); } \
    const ::eng::TypeInfo& type() const override { return staticType(); }                 \
                                                                                          \
private:

/// Inside a plain data struct read from scene data.
#define ENG_STRUCT(Class) \
public:                   \
    static const ::eng::TypeInfo& staticType() { return ::eng::typeInfoOf<Class>(#Class); }

/// Makes a component type known to scene files by its name. Idempotent.
template <typename T>
void registerComponent() {
    (void)T::staticType();
}

// ---- Enum names: specialise EnumNames<E> with `static constexpr std::array names`. ----
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
std::string enumName(E e) {
    auto i = static_cast<size_t>(e);
    return i < EnumNames<E>::names.size() ? std::string(EnumNames<E>::names[i]) : std::to_string(i);
}
/// Exact, case-sensitive name lookup. False when unknown.
template <NamedEnum E>
bool parseEnum(std::string_view text, E& out) {
    for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (text == EnumNames<E>::names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

// ---- FieldTraits for values ----

namespace detail {
std::string describeExpected(const char* expected, const Value& got);
bool readFloats(const Value& v, float* out, int n, ReadContext& ctx, const char* what);
Value writeFloats(const float* in, int n);
}  // namespace detail

template <typename T>
struct FieldTraitsValueCopy {
    static void copy(const T& src, T& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldTraits<bool> : FieldTraitsValueCopy<bool> {
    static void read(const Value& v, bool& out, ReadContext& ctx) {
        if (v.isBool()) out = v.asBool();
        else if (v.isInt() && (v.asInt() == 0 || v.asInt() == 1)) out = v.asInt() == 1;
        else ctx.error(detail::describeExpected("bool", v));
    }
    static Value write(const bool& b, WriteContext&) { return b; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : FieldTraitsValueCopy<T> {
    static void read(const Value& v, T& out, ReadContext& ctx) {
        if (v.isInt()) out = static_cast<T>(v.asInt());
        else if (v.isNumber() && v.asDouble() == static_cast<double>(static_cast<int64_t>(v.asDouble())))
            out = static_cast<T>(v.asDouble());
        else ctx.error(detail::describeExpected("int", v));
    }
    static Value write(const T& i, WriteContext&) { return static_cast<int64_t>(i); }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : FieldTraitsValueCopy<T> {
    static void read(const Value& v, T& out, ReadContext& ctx) {
        if (v.isNumber()) out = static_cast<T>(v.asDouble());
        else ctx.error(detail::describeExpected("number", v));
    }
    static Value write(const T& f, WriteContext&) { return static_cast<double>(f); }
};

template <>
struct FieldTraits<std::string> : FieldTraitsValueCopy<std::string> {
    static void read(const Value& v, std::string& out, ReadContext& ctx) {
        if (v.isString()) out = v.asString();
        else ctx.error(detail::describeExpected("string", v));
    }
    static Value write(const std::string& s, WriteContext&) { return s; }
};

template <NamedEnum E>
struct FieldTraits<E> : FieldTraitsValueCopy<E> {
    static void read(const Value& v, E& out, ReadContext& ctx) {
        if (v.isString()) {
            if (!parseEnum(v.asString(), out)) ctx.error("unknown value \"" + v.asString() + "\"");
        } else if (v.isInt() && v.asInt() >= 0 &&
                   static_cast<size_t>(v.asInt()) < EnumNames<E>::names.size()) {
            out = static_cast<E>(v.asInt());
        } else {
            ctx.error(detail::describeExpected("enum name", v));
        }
    }
    static Value write(const E& e, WriteContext&) { return enumName(e); }
};

#define ENG_FLOATS_TRAITS(Type, N, ...)                                                   \
    template <>                                                                           \
    struct FieldTraits<Type> : FieldTraitsValueCopy<Type> {                               \
        static void read(const Value& v, Type& out, ReadContext& ctx) {                   \
            float f[N];                                                                   \
            if (detail::readFloats(v, f, N, ctx, #Type)) out = Type{__VA_ARGS__};         \
        }                                                                                 \
        static Value write(const Type& t, WriteContext&) {                                \
            const float* p = reinterpret_cast<const float*>(&t);                          \
            return detail::writeFloats(p, N);                                             \
        }                                                                                 \
    };
ENG_FLOATS_TRAITS(Vec2, 2, f[0], f[1])
ENG_FLOATS_TRAITS(Vec3, 3, f[0], f[1], f[2])
ENG_FLOATS_TRAITS(Vec4, 4, f[0], f[1], f[2], f[3])
ENG_FLOATS_TRAITS(Color, 4, f[0], f[1], f[2], f[3])
#undef ENG_FLOATS_TRAITS

/// Rotations are written as euler angles in degrees [x, y, z]; four numbers read as a quaternion.
template <>
struct FieldTraits<Quat> : FieldTraitsValueCopy<Quat> {
    static void read(const Value& v, Quat& out, ReadContext& ctx);
    static Value write(const Quat& q, WriteContext&);
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static void read(const Value& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.isArray()) {
            ctx.error(detail::describeExpected("array", v));
            return;
        }
        // Size first so deferred references can point at stable elements.
        out.assign(v.asArray().size(), T{});
        for (size_t i = 0; i < out.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldTraits<bool>::read(v.asArray()[i], b, ctx);
                out[i] = b;
            } else {
                FieldTraits<T>::read(v.asArray()[i], out[i], ctx);
            }
        }
    }
    static Value write(const std::vector<T>& in, WriteContext& ctx) {
        Value::Array a;
        a.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) a.push_back(FieldTraits<T>::write(in[i], ctx));
        return a;
    }
    static void copy(const std::vector<T>& src, std::vector<T>& dst, CloneContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                dst[i] = src[i];
            } else {
                FieldTraits<T>::copy(src[i], dst[i], ctx);
            }
        }
    }
};

/// Plain structs with a static reflect(): read and written as objects of their fields.
template <typename T>
struct FieldTraits<T, std::enable_if_t<detail::Reflected<T> && !std::is_base_of_v<Component, T>>> {
    static const TypeInfo& info() { return T::staticType(); }
    static void read(const Value& v, T& out, ReadContext& ctx);
    static Value write(const T& in, WriteContext& ctx) {
        Value::Object o;
        for (const auto& f : info().fields) o.emplace_back(f.name, f.write(&in, ctx));
        return o;
    }
    static void copy(const T& src, T& dst, CloneContext& ctx) {
        for (const auto& f : info().fields) f.copy(&src, &dst, ctx);
    }
};

namespace detail {
/// Reads the members of `v` into the reflected fields of `obj`, reporting unknown ones.
void readStructFields(const TypeInfo& info, void* obj, const Value& v, ReadContext& ctx);
}  // namespace detail

template <typename T>
void FieldTraits<T, std::enable_if_t<detail::Reflected<T> && !std::is_base_of_v<Component, T>>>::read(
    const Value& v, T& out, ReadContext& ctx) {
    detail::readStructFields(info(), &out, v, ctx);
}

}  // namespace eng
