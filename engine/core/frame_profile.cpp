/*
 * Adds up frame-loop time in one process-wide tally and renders it as JSON. start() only arms the
 * profile; beginFrame() turns counting on, timedCall() then feeds addType() and addSystem(), and
 * endFrame() adds the length of the whole frame. Booked time also goes into one running sum, so
 * json() can give the unbooked rest to "engine". Area labels from claimTypes() are read only when
 * the report is made.
 */
#include "engine/core/frame_profile.h"

#include <cxxabi.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <vector>

#include "engine/core/system.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace eng {

namespace {

struct TypeSlot {
    const TypeInfo* type = nullptr;
    // Null until claimTypes() sets it; json() counts such a type under "other". The pointer is
    // kept, not the text, so the string must outlive the tally.
    const char* area = nullptr;
    double seconds = 0;
};

struct SystemSlot {
    std::string name, area;
    double seconds = 0, cpuSeconds = 0;
};

struct Tally {
    std::vector<TypeSlot> types;  // by TypeInfo::index
    // Keyed by address: two systems of one class have separate slots here and are merged by name
    // in json().
    std::map<const System*, SystemSlot> systems;
    long frames = 0;
    double seconds = 0, booked = 0;
};

Tally& tally() {
    static Tally t;
    return t;
}

double toSeconds(FrameProfile::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

TypeSlot& slotOf(const TypeInfo& t) {
    auto& types = tally().types;
    const auto i = static_cast<size_t>(t.index);
    // The table grows to the highest index met, which can leave gaps: slots with a null type that
    // json() skips.
    if (types.size() <= i) types.resize(i + 1);
    types[i].type = &t;
    return types[i];
}

// An engine system's area is its namespace: eng::physics::PhysicsSystem is "physics".
SystemSlot describe(const System& s) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence free as the deleter. If it fails, the
    // mangled name is used and the area stays "other".
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(typeid(s).name(), nullptr, nullptr, &status),
                                                  &std::free);
    SystemSlot slot;
    slot.name = status == 0 && d ? d.get() : typeid(s).name();
    slot.area = "other";
    for (const char* area : {"physics", "ui", "audio", "render"})
        if (slot.name.rfind(std::string("eng::") + area + "::", 0) == 0) slot.area = area;
    return slot;
}

}  // namespace

void FrameProfile::start(bool systemCpu) {
    started_ = true;
    systemCpu_ = systemCpu;
}

void FrameProfile::reset() {
    started_ = on_ = systemCpu_ = false;
    tally() = Tally{};
}

void FrameProfile::claimTypes(const char* area) {
    for (const TypeInfo* t : TypeRegistry::all()) {
        TypeSlot& s = slotOf(*t);
        // The first claim wins; a later call labels just the types that still have no area.
        if (!s.area) s.area = area;
    }
}

void FrameProfile::addType(const TypeInfo& type, Clock::duration d) {
    const double s = toSeconds(d);
    slotOf(type).seconds += s;
    tally().booked += s;
}

double FrameProfile::threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FrameProfile::addSystem(const System& system, Clock::duration d, double cpuSeconds) {
    auto& systems = tally().systems;
    auto it = systems.find(&system);
    if (it == systems.end()) it = systems.emplace(&system, describe(system)).first;
    const double s = toSeconds(d);
    it->second.seconds += s;
    it->second.cpuSeconds += cpuSeconds;
    tally().booked += s;
}

void FrameProfile::endFrame(Clock::duration whole) {
    ++tally().frames;
    tally().seconds += toSeconds(whole);
}

std::string FrameProfile::json() {
    const Tally& t = tally();
    nlohmann::ordered_json areas = nlohmann::ordered_json::object(), types = nlohmann::ordered_json::object(),
                           systems = nlohmann::ordered_json::object();
    for (const char* a : {"physics", "vehicles", "race", "ui", "audio", "render", "other"}) areas[a] = 0.0;
    // With 2.0 s of frames and 1.5 s booked, "engine" gets 0.5 s. A timed call inside another
    // would be booked twice and shrink this figure.
    areas["engine"] = t.seconds - t.booked;
    for (const TypeSlot& s : t.types) {
        if (!s.type || s.seconds <= 0) continue;
        types[s.type->name] = s.seconds;
        // The label has to be one of the keys set above: operator[] would add a null for a new
        // one, and get<double>() throws on null.
        areas[s.area ? s.area : "other"] = areas[s.area ? s.area : "other"].get<double>() + s.seconds;
    }
    for (const auto& [sys, s] : t.systems) {
        // C++17 evaluates the right side of an assignment first, so contains() is asked before
        // operator[] on the left adds the key.
        systems[s.name] = systems.contains(s.name) ? systems[s.name].get<double>() + s.seconds : s.seconds;
        areas[s.area] = areas[s.area].get<double>() + s.seconds;
    }
    nlohmann::ordered_json out;
    out["frames"] = t.frames;
    out["seconds"] = t.seconds;
    out["areas"] = std::move(areas);
    out["types"] = std::move(types);
    out["systems"] = std::move(systems);
    if (systemCpu_) {
        nlohmann::ordered_json cpu = nlohmann::ordered_json::object();
        for (const auto& [sys, s] : t.systems) cpu[s.name] = cpu.contains(s.name) ? cpu[s.name].get<double>() + s.cpuSeconds : s.cpuSeconds;
        out["systemsCpu"] = std::move(cpu);
    }
    return out.dump(1);
}

bool FrameProfile::write(const std::string& path) {
    std::ofstream f(path);
    f << json() << '\n';
    if (!f) {
        log::error("frame profile: cannot write \"", path, "\"");
        return false;
    }
    return true;
}

}  // namespace eng
