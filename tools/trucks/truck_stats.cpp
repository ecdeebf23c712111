// truck_stats: drives every player truck headless on a flat test ground and writes what it
// measured (truck_stats_drive.h) as JSON, for tools/trucks/truck_catalogue.py to put into the
// catalogue:
//   truck_stats [--out FILE] [NAME...]
// Defaults: tools/trucks/measured_stats.json, every template under
// content/resources/PlayerVehicles/. Exit code 1 when a truck could not be measured.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/json_value.h"
#include "platform/log.h"
#include "tools/trucks/truck_stats_drive.h"

namespace {

// Rounds to three decimals: 1.23456 becomes 1234.56, then 1235, then 1.235.
double r3(double v) { return static_cast<double>(std::lround(v * 1000.0)) / 1000.0; }

}  // namespace

int main(int argc, char** argv) {
    std::string out = TRUCK_TOOLS_DIR "/measured_stats.json";
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The i + 1 < argc test leaves a trailing --out without a file name to the next branch,
        // which prints the usage and exits with 2.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: truck_stats [--out FILE] [NAME...]\n");
            return 2;
        } else names.push_back(a);
    }
    if (names.empty()) {
        namespace fs = std::filesystem;
        const std::string suffix = ".template.json";
        // With an error code the iterator does not throw: a folder that cannot be opened simply
        // gives no entries.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(TRUCKRACE_CONTENT_DIR "/resources/PlayerVehicles", ec)) {
            const std::string f = e.path().filename().string();
            // The strict size test drops a file called just ".template.json", which would leave an
            // empty truck name.
            if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(f.substr(0, f.size() - suffix.size()));
        }
        // Directory order is unspecified, so sorting keeps the order of the trucks in the JSON the
        // same from run to run.
        std::sort(names.begin(), names.end());
    }
    eng::log::setLevel(eng::log::Level::Error);
    // Has to come before the first measure call, since the templates are built from registered
    // components.
    truck_stats::registerAll();
    eng::Value::Object trucks;
    int failed = 0;
    for (const std::string& n : names) {
        const truck_stats::Measured m = truck_stats::measure(n);
        // A truck that fails is reported, counted and left out of the JSON; the rest are still
        // measured.
        if (!m.ok) {
            std::fprintf(stderr, "truck_stats: %s: %s\n", n.c_str(), m.error.c_str());
            ++failed;
            continue;
        }
        std::printf("%-9s top %5.1f km/h  0-100 %5.2f s  stop %5.1f m  lateral %4.2f m/s2  ->  %.3f %.3f %.3f %.3f\n", n.c_str(),
                    m.topSpeedKmh, m.zeroTo100s, m.stoppingM, m.lateralMps2, m.speed(), m.acceleration(), m.handling(), m.braking());
        trucks.emplace_back(n, eng::Value(eng::Value::Object{
                                   {"topSpeedKmh", eng::Value(r3(m.topSpeedKmh))},
                                   {"zeroTo100s", eng::Value(r3(m.zeroTo100s))},
                                   {"stoppingM", eng::Value(r3(m.stoppingM))},
                                   {"lateralMps2", eng::Value(r3(m.lateralMps2))},
                                   {"speed", eng::Value(r3(m.speed()))},
                                   {"acceleration", eng::Value(r3(m.acceleration()))},
                                   {"handling", eng::Value(r3(m.handling()))},
                                   {"braking", eng::Value(r3(m.braking()))}}));
    }
    std::ofstream f(out);
    f << eng::toJson(eng::Value(eng::Value::Object{{"comment", eng::Value("Written by tools/trucks/truck_stats: how each truck drove on the flat test ground.")},
                                                  {"trucks", eng::Value(std::move(trucks))}}),
                     1)
      << "\n";
    // A stream that failed to open stays failed through the write, so this one test covers both
    // cases.
    if (!f) {
        std::fprintf(stderr, "truck_stats: cannot write %s\n", out.c_str());
        return 1;
    }
    // The file has been written by now even when trucks failed; the exit code tells that it is
    // incomplete.
    return failed ? 1 : 0;
}
