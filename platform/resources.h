#pragma once
// Resources by path: templates, text, and assets of the other facilities (meshes, clips,
// sprites...). Paths are relative to the content folder, use '/', and may not leave it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "platform/reflect.h"
#include "platform/scene.h"

namespace eng {

class Resources {
public:
    enum class Kind { Missing, Template, Text, Other };
    /// What lies at `path` (without extension), e.g. "PlayerVehicles/Truck1" or "RacerNames".
    static Kind kindOf(const std::string& path);
    /// A template by path, loaded once and cached. Null (and a logged error naming the file)
    /// when missing or malformed.
    static TemplateRef loadTemplate(const std::string& path);
    /// A text resource by path, or empty when missing (no log; callers decide).
    static std::optional<std::string> loadText(const std::string& path);
    /// A JSON data file by its path under the content folder ("catalogues/trucks.json"),
    /// parsed; read again on every call (no cache). Empty when the path is unsafe, the file is
    /// missing or its text is not JSON: `error` then names the file and the problem ("line L,
    /// column C: ..." for a syntax error). Nothing is logged; callers decide.
    static std::optional<Value> loadData(const std::string& path, std::string& error);
    /// The content folder (set with --content-dir).
    static const std::string& contentRoot();
    static void setContentRoot(std::string dir);
    /// True when `path` is a safe relative path (no "..", no absolute, no backslash).
    static bool isSafePath(const std::string& path);
    /// Full file name for a content-relative path; empty when unsafe.
    static std::string resolve(const std::string& path);
    /// Drops every cached template and asset.
    static void clearCache();
};

/// Loaders for asset kinds that other facilities own. An asset type T declares
/// `static constexpr const char* kAssetKind = "...";`.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& path)>;
    static void registerLoader(std::type_index type, const char* kind, Loader loader);
    /// Cached by (type, path). Null when no loader or the loader fails.
    static std::shared_ptr<void> load(std::type_index type, const std::string& path);
    template <typename T>
    static std::shared_ptr<T> load(const std::string& path) {
        return std::static_pointer_cast<T>(load(typeid(T), path));
    }
    template <typename T>
    static void registerLoader(std::function<std::shared_ptr<T>(const std::string&)> f) {
        registerLoader(typeid(T), T::kAssetKind, [f](const std::string& p) { return std::static_pointer_cast<void>(f(p)); });
    }
    static void clear();
};

/// A field that names an asset by path: {"field": "sounds/countdown.wav"}.
template <typename T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;
    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
};

template <typename T>
struct FieldTraits<AssetRef<T>> {
    static void read(const Value& v, AssetRef<T>& out, ReadContext& ctx) {
        if (v.isNull()) {
            out = {};
            return;
        }
        if (!v.isString()) {
            ctx.error(detail::describeExpected(T::kAssetKind, v));
            return;
        }
        out.path = v.asString();
        out.asset = Assets::load<T>(out.path);
        if (!out.asset) ctx.error(std::string("cannot load ") + T::kAssetKind + " \"" + out.path + "\"");
    }
    static Value write(const AssetRef<T>& a, WriteContext&) { return a.path.empty() ? Value() : Value(a.path); }
    static void copy(const AssetRef<T>& src, AssetRef<T>& dst, CloneContext&) { dst = src; }
};

}  // namespace eng
