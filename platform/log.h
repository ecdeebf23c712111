#pragma once
// The development log: plain text lines with a level. Not shown to the player.
//   eng::log::info("Racer ", name, " finished in ", time, " s");
// Error lines are for configuration faults (name the file, object and field at fault).

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// Writes one line at `level` (dropped when below the threshold).
void write(Level level, std::string_view message);
/// Lines below `level` are dropped. Default Info.
void setLevel(Level level);
Level level();
/// Parses "debug", "info", "warning"/"warn", "error", "off"; false when unknown.
bool parseLevel(std::string_view text, Level& out);

/// Observes every line written at or above the threshold (tests use it). Returns an id.
using Listener = std::function<void(Level, const std::string&)>;
int addListener(Listener listener);
void removeListener(int id);
/// Number of error lines written since start (the soak test checks it stays 0).
long errorCount();

template <typename... Args>
std::string concat(const Args&... args) {
    std::ostringstream s;
    (s << ... << args);
    return s.str();
}
template <typename... Args>
void debug(const Args&... a) {
    if (level() <= Level::Debug) write(Level::Debug, concat(a...));
}
template <typename... Args>
void info(const Args&... a) {
    if (level() <= Level::Info) write(Level::Info, concat(a...));
}
template <typename... Args>
void warning(const Args&... a) {
    if (level() <= Level::Warning) write(Level::Warning, concat(a...));
}
template <typename... Args>
void error(const Args&... a) {
    write(Level::Error, concat(a...));
}

/// Collects lines while alive; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int errors() const { return errors_; }
    void clear() { text_.clear(); errors_ = 0; }

private:
    int id_;
    std::string text_;
    int errors_ = 0;
};

}  // namespace eng::log
