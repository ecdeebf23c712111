// Core runtime figures: scene load, template copy and the per-frame cost of idle components.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/json_value.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

using Clock = std::chrono::steady_clock;
// The steady clock cannot run backwards, so the result is never negative, and the double keeps
// fractions: 1,500 microseconds come back as 1.5.
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

/// A component with a truck-like spread of fields and no per-frame work.
class Idle : public eng::Component {
    ENG_COMPONENT(Idle)
public:
    float a = 1, b = 2, c = 3;
    int n = 4;
    std::string label = "idle";
    eng::Vec3 offset{};
    eng::Ref<eng::GameObject> target;
    std::vector<float> curve;
    // The strings here are the keys that objectValue writes. It fills in just "a", "label" and
    // "curve", so a key renamed on one side has to be renamed on the other.
    static void reflect(eng::FieldList<Idle>& r) {
        r.field("a", &Idle::a).field("b", &Idle::b).field("c", &Idle::c).field("n", &Idle::n);
        r.field("label", &Idle::label).field("offset", &Idle::offset).field("target", &Idle::target);
        r.field("curve", &Idle::curve);
    }
};

// Builds one object with one Idle and recurses a single level, since children are made with a
// count of 0. For example, objectValue(3, 4) gives Object3 with a = 1.5 and children Object300 to
// Object303. Names can repeat within a scene: the first child of Object1 is Object100, and so is
// root 100.
eng::Value objectValue(int i, int children) {
    eng::Value::Object o;
    o.emplace_back("name", "Object" + std::to_string(i));
    o.emplace_back("position", eng::Value::Array{eng::Value(i * 1.0), eng::Value(0.0), eng::Value(2.0)});
    eng::Value::Object comp;
    comp.emplace_back("type", "Idle");
    comp.emplace_back("a", i * 0.5);
    comp.emplace_back("label", "object " + std::to_string(i));
    comp.emplace_back("curve", eng::Value::Array{eng::Value(0.0), eng::Value(1.0), eng::Value(0.5)});
    o.emplace_back("components", eng::Value::Array{eng::Value(std::move(comp))});
    eng::Value::Array ch;
    for (int k = 0; k < children; ++k) ch.push_back(objectValue(i * 100 + k, 0));
    // "children" must stay the last entry, even when empty, because the template section of main
    // reaches it with back().
    o.emplace_back("children", std::move(ch));
    return o;
}

// Takes a copy, so sorting leaves the caller's samples in order. It needs at least one sample. An
// even count gives the upper of the two middle values: 200 samples yield the 101st smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The operator and target are only printed beside the value; nothing is compared here, and a
// missed target does not change the exit code.
void report(const char* name, double value, const char* unit, const char* op, double target) {
    std::printf("BENCH %s %.4f %s %s %g\n", name, value, unit, op, target);
}

}  // namespace

int main() {
    eng::log::setLevel(eng::log::Level::Warning);
    eng::registerComponent<Idle>();
    eng::SceneRuntime::install();
    auto& world = eng::World::get();

    // 1. Load of a 2,000-object scene from a file (400 roots with 4 children each).
    eng::Value::Array roots;
    for (int i = 0; i < 400; ++i) roots.push_back(objectValue(i, 4));
    eng::Value doc = eng::Value::Object{};
    doc.set("objects", std::move(roots));
    auto dir = std::filesystem::temp_directory_path() / "truckrace_core_bench";
    std::filesystem::create_directories(dir);
    std::string file = (dir / "Big.scene.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first timed read.
    std::ofstream(file) << eng::toJson(doc, -1);
    std::vector<double> loads;
    for (int rep = 0; rep < 9; ++rep) {
        // The clock starts before the file is read, so reading and parsing count as well as the
        // load. Freeing the parsed document falls outside, as v outlives the sample.
        auto t = Clock::now();
        std::string err;
        auto v = eng::readJsonFile(file, err);
        eng::SceneRuntime::loadFromValue(*v, "Big", file);
        loads.push_back(msSince(t));
    }
    size_t objects = world.activeObjects().size();
    std::printf("scene load: %zu objects, median %.2f ms\n", objects, median(loads));
    report("scene_load_2000_objects", median(loads), "ms", "<=", 20);

    // 2. Template copy of a 60-object truck-sized template (12 parts with 4 children each).
    eng::Value::Array parts;
    for (int i = 0; i < 11; ++i) parts.push_back(objectValue(i, 4));
    eng::Value rootObj = objectValue(999, 4);
    // The root stands in as the twelfth part: its own 4 children plus 11 parts of 5 objects, and
    // itself, make 60.
    for (auto& p : parts) rootObj.asObject().back().second.asArray().push_back(p);
    eng::Value tdoc = eng::Value::Object{};
    tdoc.set("root", rootObj);
    auto tmpl = eng::SceneLoader::buildTemplate(tdoc, "truck.template.json", "Bench/Truck");
    int count = 0;
    // A std::function captured by reference lets the lambda call itself; the root is counted too.
    std::function<void(const eng::GameObject&)> countTree = [&](const eng::GameObject& g) {
        ++count;
        for (auto& ch : g.children()) countTree(*ch);
    };
    countTree(tmpl->root());
    std::vector<double> copies;
    for (int rep = 0; rep < 200; ++rep) {
        auto t = Clock::now();
        eng::GameObject* g = eng::instantiate(tmpl, {0, 0, 0}, eng::Quat::identity());
        // The sample is taken before destroy and the frame that follows, so neither adds to the
        // copy time.
        copies.push_back(msSince(t));
        eng::destroy(g);
        world.frame(1.0f / 60);
    }
    std::printf("template copy: %d objects, median %.4f ms\n", count, median(copies));
    report("template_copy_60_objects", median(copies), "ms", "<=", 0.2);

    // 3. Per-frame overhead of 1,000 idle components.
    std::string err;
    eng::Value::Array idle;
    for (int i = 0; i < 1000; ++i) idle.push_back(objectValue(i, 0));
    eng::Value idoc = eng::Value::Object{};
    idoc.set("objects", std::move(idle));
    eng::SceneRuntime::loadFromValue(idoc, "Idle", "idle.scene.json");
    // One untimed frame keeps any work particular to the first frame after the load out of the
    // average.
    world.frame(1.0f / 60);
    const int frames = 2000;
    auto t = Clock::now();
    for (int i = 0; i < frames; ++i) world.frame(1.0f / 60);
    // This is a mean, so a single slow frame is spread over all 2,000. It covers everything
    // world.frame does, with no empty-world baseline subtracted.
    double perFrame = msSince(t) / frames;
    std::printf("1000 idle components: %.4f ms per frame\n", perFrame);
    report("frame_overhead_1000_idle", perFrame, "ms", "<=", 0.1);
    world.clearAll();
    std::filesystem::remove_all(dir);
    return 0;
}
