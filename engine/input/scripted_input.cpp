/*
 * Reads a text script of timed input events and plays it into an InputSystem. parseScript() turns
 * each line into a ScriptEvent, skips and counts bad ones, and sorts the rest by time. poll() then
 * advances a clock by the frame time and hands every event that has come due to apply(), with
 * next_ marking the first one not yet played. Taps and clicks queue their release for the
 * following poll. In live mode, lines appended to the file are merged into the unplayed events.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <SDL.h>

#include "engine/core/appended_lines.h"
#include "platform/log.h"

namespace eng::input {
namespace {

// The results are views into `s`, so the text must outlive them. A carriage return counts as a
// blank, which makes files with Windows line ends parse the same.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool toDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    // std::from_chars doesn't accept a leading plus, so it is dropped here.
    if (s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up, so "1.5x" is refused. from_chars also accepts "inf" and
    // "nan", hence the check for a finite result.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool toFloat(std::string_view s, float& out) {
    double d;
    // The bound keeps the conversion to float within range. It is tested on the double, before any
    // precision is lost.
    if (!toDouble(s, d) || std::fabs(d) > 1e7) return false;
    out = static_cast<float>(d);
    return true;
}

bool toInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Everything after the first `n` words of `line`, trimmed.
std::string restAfter(std::string_view line, size_t n) {
    // Works on the original line and not on the split words, so runs of blanks inside the rest
    // survive: after two words, "1 text a  b" gives "a  b" with both spaces.
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string_view r = line.substr(i);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\r' || r.back() == '\t')) r.remove_suffix(1);
    return std::string(r);
}

// Parses one non-empty line (comment already removed) into `e`; returns an error text or "".
std::string parseLine(std::string_view line, ScriptEvent& e) {
    auto w = words(line);
    // Every line needs a time and an event name, so w[0] and w[1] exist below. Each branch then
    // checks the word count before it reads further words.
    if (w.size() < 2) return "expected \"t=<seconds> <event> ...\"";
    std::string_view t = w[0];
    // The prefix is optional: "t=0.5 back" and "0.5 back" mean the same.
    if (t.starts_with("t=")) t.remove_prefix(2);
    if (!toDouble(t, e.time) || e.time < 0) return "bad time \"" + std::string(w[0]) + "\"";
    std::string_view kind = w[1];
    auto need = [&](size_t n) { return w.size() == n; };
    // Leaves `down` untouched and returns false for any other word, which lets each caller give
    // its own error text.
    auto downUp = [&](std::string_view s, bool& down) {
        if (s == "down") { down = true; return true; }
        if (s == "up") { down = false; return true; }
        return false;
    };
    if (kind == "key") {
        if (!need(4)) return "expected \"key down|up|tap <Key>\"";
        auto k = parseKey(w[3]);
        if (!k) return "unknown key \"" + std::string(w[3]) + "\"";
        e.key = *k;
        if (w[2] == "tap") { e.kind = ScriptEvent::Kind::KeyTap; return ""; }
        e.kind = ScriptEvent::Kind::Key;
        if (!downUp(w[2], e.down)) return "expected down, up or tap, got \"" + std::string(w[2]) + "\"";
        return "";
    }
    if (kind == "axis") {
        if (!need(4)) return "expected \"axis <Name> <value>\"";
        e.kind = ScriptEvent::Kind::Axis;
        // The name isn't checked against the axis table, so a misspelt one still parses as a good
        // line.
        e.text = std::string(w[2]);
        if (!toFloat(w[3], e.value.x)) return "bad axis value \"" + std::string(w[3]) + "\"";
        return "";
    }
    if (kind == "button") {
        if (!need(4)) return "expected \"button down|up|tap <PadButton>\"";
        e.kind = ScriptEvent::Kind::PadButton;
        // A tap has a kind of its own and needs no `down` value; apply() makes a press and a later
        // release out of it.
        if (w[2] == "tap") e.kind = ScriptEvent::Kind::PadTap;
        else if (!downUp(w[2], e.down)) return "expected down, up or tap";
        auto b = parsePadButton(w[3]);
        if (!b) return "unknown controller button \"" + std::string(w[3]) + "\"";
        e.index = static_cast<int>(*b);
        return "";
    }
    if (kind == "stick") {
        if (!need(4)) return "expected \"stick <PadAxis> <value>\"";
        e.kind = ScriptEvent::Kind::PadStick;
        auto a = parsePadAxis(w[2]);
        if (!a) return "unknown controller axis \"" + std::string(w[2]) + "\" (LeftX LeftY RightX RightY TriggerLeft TriggerRight)";
        e.index = static_cast<int>(*a);
        if (!toFloat(w[3], e.value.x) || std::fabs(e.value.x) > 1) return "stick value must be -1..1";
        return "";
    }
    if (kind == "mouse") {
        if (w.size() >= 3 && w[2] == "move") {
            if (!need(5)) return "expected \"mouse move <x> <y>\"";
            e.kind = ScriptEvent::Kind::MouseMove;
            if (!toFloat(w[3], e.value.x) || !toFloat(w[4], e.value.y)) return "bad position";
            return "";
        }
        if (!need(4)) return "expected \"mouse move <x> <y>\" or \"mouse down|up <button>\"";
        e.kind = ScriptEvent::Kind::MouseButton;
        if (!downUp(w[2], e.down)) return "expected move, down or up";
        if (!toInt(w[3], e.index) || e.index < 0 || e.index > 2) return "mouse button must be 0, 1 or 2";
        return "";
    }
    if (kind == "click") {
        if (!need(4)) return "expected \"click <x> <y>\"";
        e.kind = ScriptEvent::Kind::Click;
        if (!toFloat(w[2], e.value.x) || !toFloat(w[3], e.value.y)) return "bad position";
        return "";
    }
    if (kind == "touch") {
        if (!need(6)) return "expected \"touch <finger> down|move|up <x> <y>\"";
        e.kind = ScriptEvent::Kind::Touch;
        if (!toInt(w[2], e.index) || e.index < 0 || e.index > 63) return "finger must be 0..63";
        if (w[3] == "down") e.phase = TouchPhase::Began;
        else if (w[3] == "move") e.phase = TouchPhase::Moved;
        else if (w[3] == "up") e.phase = TouchPhase::Ended;
        else return "expected down, move or up";
        if (!toFloat(w[4], e.value.x) || !toFloat(w[5], e.value.y)) return "bad position";
        return "";
    }
    if (kind == "tilt") {
        if (w.size() != 3 && w.size() != 5) return "expected \"tilt <x> [<y> <z>]\"";
        e.kind = ScriptEvent::Kind::Tilt;
        // Lying flat is the default, so "tilt 0.3" gives (0.3, 0, -1). Either x alone or all three
        // values are accepted.
        e.value = {0, 0, -1};
        if (!toFloat(w[2], e.value.x)) return "bad tilt";
        if (w.size() == 5 && (!toFloat(w[3], e.value.y) || !toFloat(w[4], e.value.z))) return "bad tilt";
        return "";
    }
    if (kind == "back") {
        if (!need(2)) return "\"back\" takes no values";
        e.kind = ScriptEvent::Kind::Back;
        return "";
    }
    if (kind == "text") {
        e.kind = ScriptEvent::Kind::Text;
        // Comments were cut off before this, so the typed text can't contain a '#'. Blanks at its
        // ends are trimmed.
        e.text = restAfter(line, 2);
        return "";
    }
    if (kind == "pad") {
        // Tests for at least four words, not exactly four, because a controller name may itself
        // contain spaces.
        if (w.size() >= 4 && w[2] == "add") {
            e.kind = ScriptEvent::Kind::PadAdd;
            if (!toInt(w[3], e.index)) return "bad controller id";
            e.text = restAfter(line, 4);
            if (e.text.empty()) e.text = "Scripted controller";
            return "";
        }
        if (need(4) && w[2] == "remove") {
            e.kind = ScriptEvent::Kind::PadRemove;
            if (!toInt(w[3], e.index)) return "bad controller id";
            return "";
        }
        return "expected \"pad add <id> [name]\" or \"pad remove <id>\"";
    }
    return "unknown event \"" + std::string(kind) + "\"";
}

}  // namespace

Script parseScript(std::string_view text, const std::string& source) {
    Script s;
    int lineNo = 0;
    size_t pos = 0;
    // The bound includes text.size() so that an empty last line is still visited. The loop ends
    // through the breaks, once `end` has reached the end of the text.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Cuts the comment before anything else looks at the line, so a line holding only a
        // comment counts as blank and not as an error.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (words(line).empty()) {
            if (end == text.size()) break;
            continue;
        }
        // "live" stands alone without a time and works on any line of the script.
        if (auto w = words(line); w.size() == 1 && w[0] == "live") {
            s.live = true;
            if (end == text.size()) break;
            continue;
        }
        ScriptEvent e;
        e.line = lineNo;
        std::string err = parseLine(line, e);
        if (!err.empty()) {
            ++s.errors;
            log::error(source, ":", lineNo, ": ", err, "; line skipped");
        } else {
            s.events.push_back(std::move(e));
        }
        if (end == text.size()) break;
    }
    // The sort must be stable: events with equal times keep their order in the file, so a "down"
    // written before an "up" at the same time is played first. Lines needn't be in time order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return s;
}

Script loadScript(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        log::error(path, ": cannot open the input script; playing without input");
        // A file that can't be opened gives an empty script with one error, not a failure the
        // caller must handle.
        return Script{.errors = 1};
    }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    Script s = parseScript(text, path);
    s.consumed = text.size();
    if (!s.live) return s;
    // A live script's writer may be half way through its last line: that line is read on a
    // later poll, whole.
    const size_t nl = text.rfind('\n');
    // Length up to and including the last newline. For "live\n1 ba" the newline is at 4, so 5
    // characters count as read and "1 ba" waits; with no newline at all nothing does.
    const size_t whole = nl == std::string::npos ? 0 : nl + 1;
    if (whole == text.size()) return s;
    Script part = parseScript(std::string_view(text).substr(0, whole), path);
    // Set by hand because the "live" word may have stood in the unfinished line that was just left
    // out.
    part.live = true;
    part.consumed = whole;
    return part;
}

// `offset` is the number of bytes already parsed; starting lower would play those events a second
// time.
void ScriptedInputBackend::followFile(std::string path, size_t offset) {
    livePath_ = std::move(path);
    liveOffset_ = offset;
}

void ScriptedInputBackend::readLive() {
    const std::string more = readAppendedLines(livePath_, liveOffset_);
    if (more.empty()) return;  // gone for now, or no whole new line yet
    Script s = parseScript(more, livePath_);
    for (ScriptEvent& e : s.events) {
        // A line may arrive after its time has passed. With the clock at 2.5 an event for 1.0 is
        // moved to 2.5, so it plays in this poll and can't sort ahead of events already played.
        e.time = std::max(e.time, clock_);
        // The search starts at next_, so played events keep their places and the index stays
        // valid. upper_bound puts the new event behind those with the same time, which keeps the
        // order of arrival.
        auto at = std::upper_bound(script_.events.begin() + static_cast<std::ptrdiff_t>(next_), script_.events.end(), e.time,
                                   [](double t, const ScriptEvent& x) { return t < x.time; });
        script_.events.insert(at, std::move(e));
    }
}

void ScriptedInputBackend::apply(InputSystem& sink, const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    switch (e.kind) {
        case K::Key: sink.keyEvent(e.key, e.down); break;
        case K::KeyTap:
            sink.keyEvent(e.key, true);
            // The release waits for the next poll so that the key reads as held for one whole
            // frame. Released at once, it would show `down` and `up` but never `held`.
            deferred_.push_back({.kind = K::Key, .down = false, .key = e.key});
            break;
        case K::Axis: sink.axisOverride(e.text, e.value.x); break;
        case K::PadButton:
            openPad(sink);
            sink.padButton(0, static_cast<PadButton>(e.index), e.down);
            break;
        case K::PadTap:
            openPad(sink);
            sink.padButton(0, static_cast<PadButton>(e.index), true);
            deferred_.push_back({.kind = K::PadButton, .down = false, .index = e.index});
            break;
        case K::PadStick:
            openPad(sink);
            sink.padAxis(0, static_cast<PadAxis>(e.index), e.value.x);
            break;
        case K::MouseMove: sink.mouseMove({e.value.x, e.value.y}); break;
        case K::MouseButton: sink.mouseButton(e.index, e.down); break;
        case K::Click:
            // The position is set before the press, so whoever sees the button go down also sees
            // the pointer at the click.
            sink.mouseMove({e.value.x, e.value.y});
            sink.mouseButton(0, true);
            deferred_.push_back({.kind = K::MouseButton, .down = false, .index = 0});
            break;
        case K::Touch: sink.touchEvent(e.index, e.phase, {e.value.x, e.value.y}); break;
        case K::Tilt: sink.tilt(e.value); break;
        case K::Back: sink.backEvent(); break;
        case K::Text: sink.textEvent(e.text); break;
        case K::PadAdd: sink.padConnected(e.index, e.text); break;
        case K::PadRemove: sink.padDisconnected(e.index); break;
    }
}

// Connects controller 0 before the first button or stick event, as the system ignores events for
// unknown ids; one added earlier by the script keeps its name. The flag makes this happen once, so
// a later "pad remove 0" isn't undone by the next button event.
void ScriptedInputBackend::openPad(InputSystem& sink) {
    if (!padOpen_ && sink.pads().count(0) == 0) sink.padConnected(0, "Scripted controller");
    padOpen_ = true;
}

void ScriptedInputBackend::poll(InputSystem& sink, float dt) {
    if (SDL_Window* win = followWindow_ ? SDL_GL_GetCurrentWindow() : nullptr) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(win, &w, &h);
        // Sizes of 0 are ignored, so the last good screen size stays in place.
        if (w > 0 && h > 0) sink.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
    }
    auto due = std::move(deferred_);
    // A moved-from vector has no guaranteed contents, so it is cleared explicitly. Releases queued
    // further down in this poll then wait for the next one.
    deferred_.clear();
    // Old releases come before new events, so a key tapped in two successive frames is let go and
    // pressed again instead of the second press being swallowed as a repeat.
    for (const auto& e : due) apply(sink, e);
    clock_ += dt;
    // Read after the clock has advanced and before the due events are played, so late lines take
    // effect in this same frame.
    if (!livePath_.empty()) readLive();
    // A small tolerance so that an event at t = n * frame time lands in that frame despite
    // the rounding of the accumulated clock.
    while (next_ < script_.events.size() && script_.events[next_].time <= clock_ + 1e-6)
        apply(sink, script_.events[next_++]);
}

}  // namespace eng::input
