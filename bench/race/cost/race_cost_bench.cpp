// What a headless race costs, timed on the game binary itself (every system the app adds):
//   - CPU per truck per simulated second of `truckrace --headless --race-report` (8 AI racers,
//     3 laps, Hard, Circuit) on every track: the whole process minus a one-frame run of the
//     same race, so start-up and loading cancel;
//   - the peak resident memory of those races;
//   - the fixed cost of a frame, whatever the number of trucks: the frame cost of 1 and of 8
//     racers over the same simulated time, extended to 0 racers;
//   - the split by area (physics, vehicles, race, ui, audio, render, engine, other) from the
//     game's own frame profile (--frame-profile): of one race, in the same unit, and of a 1- and
//     an 8-racer run, as each area's fixed cost a frame and its cost a truck a frame.
// Usage: race_cost_bench [REPEATS [TRACKS]]   (the fixed cost is the median of REPEATS runs,
// default 3; each track's race runs once, and only the first TRACKS tracks when given)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFramesPerSecond = 60;  // the game's headless frame step is 1/60 s

using benchgame::median;
using benchgame::Run;

Run runGame(const std::vector<std::string>& args, const fs::path& outFile) { return benchgame::runGame(TRUCKRACE_BINARY, args, outFile); }

std::vector<std::string> raceArgs(const std::string& track, int opponents) {
    return {"--headless", "--race-report", "--scene", track, "--race-type", "Circuit", "--opponents", std::to_string(opponents),
            "--laps", "3", "--difficulty", "Hard", "--seed", "1", "--data-dir", ":memory:", "--log-level", "error"};
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Figure {
    bool ok = false;
    double cpu = 0;      // s, median of the races minus the one-frame run
    double seconds = 0;  // simulated
    int trucks = 0;
    long frames = 0;
    long rssKb = 0;      // largest of the races
    double msPerTruckPerSimSecond() const { return ok ? cpu * 1000.0 / (trucks * seconds) : -1; }
};

// Median CPU of `repeats` runs of `args` minus the median of as many one-frame runs, taken in
// turn so that a slow spell of the machine touches both alike.
Figure measure(const std::vector<std::string>& args, int repeats, const fs::path& dir) {
    Figure f;
    std::vector<double> full, one;
    for (int i = 0; i < repeats; ++i) {
        const Run base = runGame(plus(args, {"--frames", "1"}), dir / "one.json");
        const Run race = runGame(args, dir / "race.json");
        if (!base.ok || !race.ok) return f;
        one.push_back(base.cpu);
        full.push_back(race.cpu);
        f.rssKb = std::max(f.rssKb, race.rssKb);
        const auto j = nlohmann::json::parse(race.out, nullptr, false);
        if (j.is_discarded() || !j.contains("seconds")) {
            std::fprintf(stderr, "race report is not JSON: %.200s\n", race.out.c_str());
            return f;
        }
        f.seconds = j["seconds"].get<double>();
        f.trucks = static_cast<int>(j["racers"].size());
        f.frames = std::lround(f.seconds * kFramesPerSecond);
    }
    f.cpu = median(full) - median(one);
    f.ok = f.trucks > 0 && f.seconds > 0;
    return f;
}

std::vector<std::string> trackScenes(const fs::path& dir) {
    std::vector<std::string> out;
    const Run r = runGame({"--list-scenes"}, dir / "scenes.txt");
    std::istringstream in(r.out);
    std::string index, name;
    while (in >> index >> name)
        if (name.rfind("Track", 0) == 0) out.push_back(name);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    const int trackLimit = argc > 2 ? std::atoi(argv[2]) : 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path dir = fs::temp_directory_path() / ("race_cost_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<std::string> tracks = trackScenes(dir);
    if (tracks.empty()) {
        std::printf("no track scenes in the build list of %s\n", TRUCKRACE_BINARY);
        return 1;
    }
    int failures = 0;

    // 1. Every track, 8 racers, a whole race; peak memory over them. The figure of all tracks
    // together weighs each by its simulated time; the dearest track is named.
    long rssKb = 0;
    double cpu = 0, truckSeconds = 0, worst = 0;
    std::string worstTrack;
    int raced = 0;
    for (const std::string& t : tracks) {
        if (trackLimit > 0 && raced >= trackLimit) break;
        ++raced;
        const Figure f = measure(raceArgs(t, 8), 1, dir);
        failures += !f.ok;
        if (!f.ok) continue;
        rssKb = std::max(rssKb, f.rssKb);
        cpu += f.cpu;
        truckSeconds += f.trucks * f.seconds;
        if (f.msPerTruckPerSimSecond() > worst) worst = f.msPerTruckPerSimSecond(), worstTrack = t;
        std::printf("%s, %d AI trucks, 3 laps: %.1f s simulated in %.3f s of CPU (start-up taken off): %.4f ms per truck "
                    "per simulated s, peak %.1f MB\n",
                    t.c_str(), f.trucks, f.seconds, f.cpu, f.msPerTruckPerSimSecond(), static_cast<double>(f.rssKb) / 1024.0);
    }
    std::printf("dearest track: %s\n", worstTrack.c_str());
    std::printf("BENCH race_cost_all_tracks_ms_per_truck_per_sim_s %.4f ms <= 0.4\n",
                truckSeconds > 0 ? cpu * 1000.0 / truckSeconds : -1.0);
    std::printf("BENCH race_cost_dearest_track_ms_per_truck_per_sim_s %.4f ms <= 0.4\n", worst);
    std::printf("BENCH race_headless_peak_rss_mb %.1f MB <= 45\n", static_cast<double>(rssKb) / 1024.0);

    // 2. The fixed cost of a frame: 1 and 8 racers over the same simulated time.
    const std::vector<std::string> span = {"--seconds", "120"};
    const Figure one = measure(plus(raceArgs(tracks.front(), 1), span), repeats, dir);
    const Figure eight = measure(plus(raceArgs(tracks.front(), 8), span), repeats, dir);
    failures += !one.ok || !eight.ok;
    if (one.ok && eight.ok) {
        const double c1 = one.cpu * 1e6 / static_cast<double>(one.frames - 1);
        const double c8 = eight.cpu * 1e6 / static_cast<double>(eight.frames - 1);
        const double perTruck = (c8 - c1) / (eight.trucks - one.trucks);
        const double fixed = c1 - perTruck * one.trucks;
        std::printf("%s, 120 s: a frame costs %.1f us with %d racer and %.1f us with %d; %.2f us a truck\n", tracks.front().c_str(),
                    c1, one.trucks, c8, eight.trucks, perTruck);
        std::printf("BENCH race_fixed_frame_cost_us %.2f us <= 15\n", fixed);
    }

    // 2b. The same split by area: the game's frame profile of a 1- and an 8-racer run, each
    // area's cost a frame taken apart into its fixed part and its part per truck.
    const auto frameProfile = [&](int racers, const char* name) {
        const fs::path file = dir / name;
        const Run r = runGame(plus(plus(raceArgs(tracks.front(), racers), span), {"--frame-profile", file.string()}), dir / "p.json");
        std::ifstream in(file);
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!r.ok || j.is_discarded() || j.value("frames", 0L) <= 0) ++failures, j = nlohmann::json::object();
        return j;
    };
    const auto p1 = frameProfile(1, "profile1.json"), p8 = frameProfile(8, "profile8.json");
    if (!p1.empty() && !p8.empty()) {
        std::printf("%s, 120 s, by area (the game's frame profile): us a frame with no truck, and us a truck a frame\n",
                    tracks.front().c_str());
        double fixedSum = 0, truckSum = 0;
        for (const auto& [area, v] : p8["areas"].items()) {
            const double a1 = p1["areas"].value(area, 0.0) * 1e6 / p1["frames"].get<double>();
            const double a8 = v.get<double>() * 1e6 / p8["frames"].get<double>();
            const double perTruck = (a8 - a1) / 7, fixedPart = a1 - perTruck;
            fixedSum += fixedPart, truckSum += perTruck;
            std::printf("  %-9s %7.2f us fixed  %7.2f us a truck\n", area.c_str(), fixedPart, perTruck);
        }
        std::printf("  %-9s %7.2f us fixed  %7.2f us a truck (in the frame loop; the rest of the process is not "
                    "in the profile)\n", "all", fixedSum, truckSum);
    }

    // 3. Where a race's time goes, by area: the game's frame profile of one race. What the
    // profile does not place (the loop outside the frame, the race report) counts as other.
    const fs::path profile = dir / "profile.json";
    const Figure whole = measure(plus(raceArgs(tracks.front(), 8), {"--frame-profile", profile.string()}), 1, dir);
    std::ifstream pf(profile);
    const auto p = nlohmann::json::parse(pf, nullptr, false);
    failures += !whole.ok || p.is_discarded();
    if (whole.ok && !p.is_discarded()) {
        const double unit = 1000.0 / (whole.trucks * whole.seconds);
        // budgets that add up to the whole race's target
        const std::vector<std::pair<std::string, double>> budgets = {
            {"physics", 0.2}, {"vehicles", 0.1}, {"race", 0.04}, {"ui", 0.02}, {"audio", 0.01}, {"render", 0.01}};
        double placed = 0;
        std::printf("%s, frame profile of one race (%.3f s of CPU with the profile on):\n", tracks.front().c_str(), whole.cpu);
        for (const auto& [area, budget] : budgets) {
            const double s = p["areas"].value(area, 0.0);
            placed += s;
            std::printf("BENCH race_split_%s_ms_per_truck_per_sim_s %.4f ms <= %g\n", area.c_str(), s * unit, budget);
        }
        std::printf("BENCH race_split_other_ms_per_truck_per_sim_s %.4f ms <= 0.02\n", (whole.cpu - placed) * unit);
    }
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
