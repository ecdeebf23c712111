/*
 * Finds the content folder and loads templates, texts, data and typed assets from it. Paths given
 * by callers are checked and joined to the root in one place, resolve(). Templates and assets are
 * cached after a successful load, while texts and data are read afresh on each call. Changing the
 * root clears both caches, since their keys do not include the root.
 */
#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/json_value.h"
#include "engine/core/scene_loader.h"
#include "platform/log.h"

namespace eng {

namespace {
/// The content of an installed game (<prefix>/bin/truckrace beside <prefix>/share/truckrace/
/// content, as `cmake --install` lays it out), else the source tree's content folder.
std::string defaultRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two parent steps drop the file name and its folder: /opt/g/bin/game leads to /opt/g. The
        // build.json test then decides whether this really is an installed layout; otherwise the
        // folder fixed at build time is used.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share/truckrace/content";
        if (std::filesystem::is_regular_file(installed / "build.json", ec)) {
            log::info("content: the installed game's, ", installed.string());
            return installed.string();
        }
    }
    return TRUCKRACE_CONTENT_DIR;
}
std::string& root() {
    static std::string r = defaultRoot();
    return r;
}
std::map<std::string, TemplateRef>& templates() {
    static std::map<std::string, TemplateRef> t;
    return t;
}
// Holds the paths of templates whose loading is still in progress, which is how loadTemplate()
// notices a cycle.
std::set<std::string>& loading() {
    static std::set<std::string> l;
    return l;
}
struct AssetKind {
    const char* kind;
    Assets::Loader loader;
};
std::map<std::type_index, AssetKind>& loaders() {
    static std::map<std::type_index, AssetKind> l;
    return l;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& assetCache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> c;
    return c;
}
bool fileExists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

const std::string& Resources::contentRoot() { return root(); }
void Resources::setContentRoot(std::string dir) {
    root() = std::move(dir);
    clearCache();
}

// Judges the text alone, without touching the disk. Whole segments are compared, so "a..b/c"
// passes while "a/../b" is refused.
bool Resources::isSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part == ".") return false;
    return true;
}

// An empty result means the path was refused, so callers test for it before appending an
// extension.
std::string Resources::resolve(const std::string& path) {
    if (!isSafePath(path)) return {};
    return root() + "/" + path;
}

Resources::Kind Resources::kindOf(const std::string& path) {
    std::string base = resolve("resources/" + path);
    if (base.empty()) return Kind::Missing;
    // The order decides when several files share a base name: a template wins over a text, and
    // both win over a file with exactly that name.
    if (fileExists(base + ".template.json")) return Kind::Template;
    if (fileExists(base + ".txt")) return Kind::Text;
    if (fileExists(base)) return Kind::Other;
    return Kind::Missing;
}

// A missing file gives null without a log entry, while a bad path, a cycle or a file that cannot
// be read is logged. Failures are not cached, so a later call tries again.
TemplateRef Resources::loadTemplate(const std::string& path) {
    if (auto it = templates().find(path); it != templates().end()) return it->second;
    if (!isSafePath(path)) {
        log::error("template path \"", path, "\" is not a safe relative path");
        return nullptr;
    }
    std::string file = resolve("resources/" + path) + ".template.json";
    if (!fileExists(file)) return nullptr;
    if (loading().count(path)) {
        log::error("\"", file, "\": template includes itself");
        return nullptr;
    }
    loading().insert(path);
    std::string err;
    TemplateRef t;
    if (auto doc = readJsonFile(file, err)) t = SceneLoader::buildTemplate(*doc, file, path);
    else log::error("\"", file, "\": ", err);
    // Removed after a failed load too; otherwise the next attempt would be taken for a cycle.
    loading().erase(path);
    if (t) templates()[path] = t;
    return t;
}

std::optional<std::string> Resources::loadText(const std::string& path) {
    std::string file = resolve("resources/" + path);
    if (file.empty()) return std::nullopt;
    file += ".txt";
    // Binary mode keeps line endings exactly as they are in the file.
    std::ifstream f(file, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Unlike the loaders above, this takes a path relative to the content root itself, extension
// included. The error text is written only on failure.
std::optional<Value> Resources::loadData(const std::string& path, std::string& error) {
    const std::string file = resolve(path);
    if (file.empty()) {
        error = "data path \"" + path + "\" is not a safe relative path";
        return std::nullopt;
    }
    std::string why;
    std::optional<Value> v = readJsonFile(file, why);
    if (!v) error = file + ": " + why;
    return v;
}

void Resources::clearCache() {
    templates().clear();
    Assets::clear();
}

void Assets::registerLoader(std::type_index type, const char* kind, Loader loader) {
    loaders()[type] = {kind, std::move(loader)};
}

// The key pairs type with path, so one file loaded as two types gives two separate entries. A null
// result is passed on but not stored, which lets a later call retry.
std::shared_ptr<void> Assets::load(std::type_index type, const std::string& path) {
    auto key = std::make_pair(type, path);
    if (auto it = assetCache().find(key); it != assetCache().end()) return it->second;
    auto l = loaders().find(type);
    if (l == loaders().end()) {
        log::error("no loader for assets of type ", type.name(), " (path \"", path, "\")");
        return nullptr;
    }
    std::shared_ptr<void> a = l->second.loader(path);
    if (a) assetCache()[key] = a;
    return a;
}

// Drops only the cache's references: assets still held elsewhere live on, and the next load
// creates a new instance.
void Assets::clear() { assetCache().clear(); }

}  // namespace eng
