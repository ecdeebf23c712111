// content_check: refuses content a player could not race, naming the file, the object or
// field and the rule broken:
//   content_check [--content DIR] [--measured FILE]
// Checks the truck and level catalogues, every track scene a level races (track_check.h) and
// every player and AI truck template (truck_check.h). Exit code 0 when all is well, 1 when
// anything is at fault, 2 on bad usage.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "tools/content_check/catalogue_check.h"
#include "tools/content_check/track_check.h"
#include "tools/content_check/truck_check.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: content_check [--content DIR] [--measured FILE]\n"
                 "  --content DIR    the content folder (default: the game's)\n"
                 "  --measured FILE  truck_stats' measurements (default: tools/trucks/measured_stats.json; \"\" skips)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = TRUCKRACE_CONTENT_DIR, measured = CONTENT_CHECK_MEASURED;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--content" || a == "--measured") && i + 1 < argc) (a == "--content" ? content : measured) = argv[++i];
        else if (a == "--help" || a == "-h") return usage(), 0;
        else {
            std::fprintf(stderr, "content_check: unknown argument %s\n", a.c_str());
            return usage(), 2;
        }
    }
    eng::log::setLevel(eng::log::Level::Error);
    eng::Resources::setContentRoot(content);
    std::vector<std::string> faults;
    auto add = [&](const std::vector<std::string>& f) { faults.insert(faults.end(), f.begin(), f.end()); };

    const content_check::Catalogues cat = content_check::checkCatalogues(measured);
    add(cat.faults);
    int k = 0;
    for (const auto& [scene, opponents] : cat.sceneOpponents) {
        std::fprintf(stderr, "content_check: [%d/%zu] %s\n", ++k, cat.sceneOpponents.size(), scene.c_str());
        add(content_check::checkTrack(scene, opponents));
    }
    std::vector<std::string> trucks = cat.truckTemplates;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(content + "/resources/AITrucks", ec)) {
        const std::string f = e.path().filename().string(), suffix = ".template.json";
        if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
            trucks.push_back("AITrucks/" + f.substr(0, f.size() - suffix.size()));
    }
    std::sort(trucks.begin() + static_cast<long>(cat.truckTemplates.size()), trucks.end());
    for (const std::string& t : trucks) add(content_check::checkTruck(t));

    for (const std::string& f : faults) std::fprintf(stderr, "error: %s\n", f.c_str());
    std::printf("content_check: %zu tracks, %zu trucks, the catalogues: %s\n", cat.sceneOpponents.size(), trucks.size(),
                faults.empty() ? "no faults" : (std::to_string(faults.size()) + " faults").c_str());
    return faults.empty() ? 0 : 1;
}
