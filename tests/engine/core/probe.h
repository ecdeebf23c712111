/*
 * Records lifecycle calls as text, so that tests can compare their order with a plain list of
 * strings. Each callback appends "id.call" to one log shared by all probes, and the test reads and
 * empties that log. The reflected fields and methods let scene data fill a probe and let calls
 * reach it by name.
 */
#pragma once
// A component that writes every lifecycle call it gets into one shared log.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace test {

inline std::vector<std::string>& probeLog() {
    // Static inside an inline function: every source file that includes this header gets the same
    // log.
    static std::vector<std::string> l;
    return l;
}

class Probe : public eng::Component {
    ENG_COMPONENT(Probe)
public:
    std::string id = "?";
    eng::Ref<eng::GameObject> other;
    std::vector<int> numbers;
    int counter = 0;
    int addCalls = 0;  // Add calls, whatever their argument
    static void reflect(eng::FieldList<Probe>& r) {
        r.field("id", &Probe::id);
        r.field("other", &Probe::other);
        r.field("numbers", &Probe::numbers);
        r.field("counter", &Probe::counter);
        r.method("Ping", &Probe::Ping);
        r.method("Add", &Probe::Add);
    }
    void Ping() { log("ping"); }
    void Add(int n) {
        counter += n;
        ++addCalls;
    }
    void log(const std::string& what) { probeLog().push_back(id + "." + what); }
    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onFirstFrame() override { log("first"); }
    void onPhysicsStep() override { log("step"); }
    void onFrame() override { log("frame"); }
    void onAfterFrame() override { log("after"); }
    void onDestroy() override { log("destroy"); }
};

/// Runs before every Probe in each phase.
class EarlyProbe : public Probe {
    ENG_COMPONENT(EarlyProbe)
public:
    static constexpr int executionOrder = -10;
    static void reflect(eng::FieldList<EarlyProbe>& r) { r.field("id", &EarlyProbe::id); }
};

// Has to run before a scene naming these types is loaded.
inline void registerProbes() {
    eng::registerComponent<Probe>();
    eng::registerComponent<EarlyProbe>();
}

}  // namespace test
