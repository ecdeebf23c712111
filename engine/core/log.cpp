/*
 * Filters messages by a global level, prints them to stderr through spdlog and then hands them to
 * the registered listeners. The level and the error count are atomics; one mutex guards the
 * listener map and is held during the callbacks. Capture is such a listener, gathering text and
 * counting errors while it lives.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <map>
#include <mutex>

namespace eng::log {
namespace {
std::atomic<Level> g_level{Level::Info};
std::atomic<long> g_errors{0};
std::mutex g_mutex;
std::map<int, Listener>& listeners() {
    static std::map<int, Listener> l;
    return l;
}
int g_nextId = 1;

spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("game", sink);
        lg->set_pattern("[%l] %v");
        // spdlog lets everything through, so g_level is the only filter.
        lg->set_level(spdlog::level::trace);
        return lg;
    }();
    return *l;
}
}  // namespace

void write(Level lvl, std::string_view message) {
    if (lvl < g_level.load() || lvl == Level::Off) return;
    if (lvl == Level::Error) ++g_errors;
    switch (lvl) {
        case Level::Debug: logger().debug("{}", message); break;
        case Level::Info: logger().info("{}", message); break;
        case Level::Warning: logger().warn("{}", message); break;
        default: logger().error("{}", message); break;
    }
    std::lock_guard lock(g_mutex);
    if (listeners().empty()) return;
    std::string line(message);
    // The mutex is not recursive, so a listener must not log a message that passes the level, nor
    // add or remove listeners.
    for (auto& [id, fn] : listeners()) fn(lvl, line);
}

void setLevel(Level l) { g_level = l; }
Level level() { return g_level.load(); }

bool parseLevel(std::string_view t, Level& out) {
    if (t == "debug") out = Level::Debug;
    else if (t == "info") out = Level::Info;
    else if (t == "warning" || t == "warn") out = Level::Warning;
    else if (t == "error") out = Level::Error;
    else if (t == "off") out = Level::Off;
    else return false;
    return true;
}

int addListener(Listener l) {
    std::lock_guard lock(g_mutex);
    int id = g_nextId++;
    listeners()[id] = std::move(l);
    return id;
}
void removeListener(int id) {
    std::lock_guard lock(g_mutex);
    listeners().erase(id);
}
long errorCount() { return g_errors.load(); }

Capture::Capture() {
    // The lambda holds this, so the object must stay at its address until the destructor
    // unregisters it.
    id_ = addListener([this](Level l, const std::string& s) {
        // Indexed by the level's value, so the order must match the enumerators of Level.
        static constexpr const char* names[] = {"debug", "info", "warning", "error", "off"};
        text_ += names[static_cast<int>(l)];
        text_ += ": ";
        text_ += s;
        text_ += '\n';
        if (l == Level::Error) ++errors_;
    });
}
Capture::~Capture() { removeListener(id_); }

}  // namespace eng::log
