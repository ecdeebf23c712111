#pragma once
// Field traits for references: objects, transforms, components, templates and wired calls.
// In scene data a reference is {"ref": "<object id or path>"}; a template is its resource
// path as a string; null leaves the field empty. Included by platform/scene.h.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace eng {

namespace detail {
/// The object id in {"ref": "..."}; false (after an error) for anything else but null.
bool readRefId(const Value& v, std::string& id, ReadContext& ctx);
Value writeRef(const GameObject* g, WriteContext& ctx);
TemplateRef loadTemplateField(const std::string& path, ReadContext& ctx);
}  // namespace detail

template <>
struct FieldTraits<Ref<GameObject>> {
    static void read(const Value& v, Ref<GameObject>& out, ReadContext& ctx) {
        std::string id;
        if (!detail::readRefId(v, id, ctx)) return;
        ctx.deferObjectRef(id, [&out](GameObject* g) { out = g; });
    }
    static Value write(const Ref<GameObject>& r, WriteContext& ctx) { return detail::writeRef(r.get(), ctx); }
    static void copy(const Ref<GameObject>& src, Ref<GameObject>& dst, CloneContext& ctx) {
        dst = src ? ctx.map(src.get()) : nullptr;
    }
};

template <>
struct FieldTraits<Ref<Transform>> {
    static void read(const Value& v, Ref<Transform>& out, ReadContext& ctx) {
        std::string id;
        if (!detail::readRefId(v, id, ctx)) return;
        ctx.deferObjectRef(id, [&out](GameObject* g) { out = g ? &g->transform() : nullptr; });
    }
    static Value write(const Ref<Transform>& r, WriteContext& ctx) {
        return detail::writeRef(r ? &r->gameObject() : nullptr, ctx);
    }
    static void copy(const Ref<Transform>& src, Ref<Transform>& dst, CloneContext& ctx) {
        dst = src ? &ctx.map(&src->gameObject())->transform() : nullptr;
    }
};

/// A component reference names the object; the first component of the field's type on it
/// is taken.
template <typename T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Value& v, Ref<T>& out, ReadContext& ctx) {
        std::string id;
        if (!detail::readRefId(v, id, ctx)) return;
        ReadContext* c = &ctx;
        ctx.deferObjectRef(id, [&out, c, id](GameObject* g) {
            if (!g) return;
            T* t = g->getComponent<T>();
            if (!t) c->error("object \"" + id + "\" has no " + T::staticType().name + " component");
            out = t;
        });
    }
    static Value write(const Ref<T>& r, WriteContext& ctx) {
        return detail::writeRef(r ? &r->gameObject() : nullptr, ctx);
    }
    static void copy(const Ref<T>& src, Ref<T>& dst, CloneContext& ctx) {
        dst = src ? static_cast<T*>(ctx.map(static_cast<Component*>(src.get()))) : nullptr;
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static void read(const Value& v, TemplateRef& out, ReadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return;
        }
        if (!v.isString()) {
            ctx.error(detail::describeExpected("template path", v));
            return;
        }
        out = detail::loadTemplateField(v.asString(), ctx);
    }
    static Value write(const TemplateRef& t, WriteContext&) { return t ? Value(t->path()) : Value(); }
    static void copy(const TemplateRef& src, TemplateRef& dst, CloneContext&) { dst = src; }
};

/// One handler wired in scene data: a method of a component on `target`, with an argument.
/// Data: {"target": {"ref": "id"}, "method": "SelectLevel", "arg": 3}. The first component
/// on the target that has the method is called.
struct WiredCall {
    Ref<GameObject> target;
    std::string method;
    CallArg arg;
    /// Calls it; logs an error naming the method when no component has it.
    void invoke() const;
    void invoke(const CallArg& overrideArg) const;
};

/// An ordered list of handlers (button clicks, value changes).
class Action {
public:
    std::vector<WiredCall> wired;                       // from scene data
    std::vector<std::function<void()>> listeners;       // added by code
    void addListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    void removeAllListeners() { listeners.clear(); }
    /// Runs the wired handlers (with their own arguments), then the code listeners.
    void invoke() const;
    /// As invoke(), giving wired handlers without an argument of their own `dynamicArg`.
    void invoke(const CallArg& dynamicArg) const;
};

template <>
struct FieldTraits<Action> {
    static void read(const Value& v, Action& out, ReadContext& ctx);
    static Value write(const Action& a, WriteContext& ctx);
    static void copy(const Action& src, Action& dst, CloneContext& ctx);
};

}  // namespace eng
