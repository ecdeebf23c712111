#include "app/game_registry.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/flag_checks.h"
#include "audio/register_audio.h"
#include "engine/ads/ads_setup.h"
#include "engine/app/demo_components.h"
#include "platform/ui.h"
#include "engine/app/app_hooks.h"
#include "engine/audio/audio_setup.h"
#include "engine/core/frame_profile.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "engine/render/render_system.h"
#include "platform/render.h"
#include "platform/log.h"
#include "platform/store.h"
#include "state/save_keys.h"
#include "race/race_report.h"
#include "race/register_race.h"
#include "race/register_race_hud.h"
#include "race/track/track_components.h"
#include "frontend/register_frontend.h"
#include "monetisation/register_monetisation.h"
#include "tools/driver_link/driver_link.h"
#include "tools/store_crash/save_writer.h"
#include "vehicles/player_registry.h"
#include "vehicles/vehicles_registry.h"

namespace truckrace {

namespace {

// The headless race report: --race-type etc. run the scene's race with AI racers only and
// print its result as JSON on stdout.
struct RaceReportCli {
    std::string raceType, difficulty;
    int opponents = -1, laps = -1;
    double timeLimit = 3600;
    bool requested = false;
    std::unique_ptr<RaceReport> report;
    std::string frameProfile;  // file for the frame loop's time by area, type and system
};
RaceReportCli& raceCli() {
    // Lives for the process: the report unhooks from the scene manager, whose statics may
    // already be gone at exit.
    static RaceReportCli& c = *new RaceReportCli;
    return c;
}

// --pref KEY=VALUE (hidden): saved keys written before the first scene loads, for scripted
// screenshots and benchmarks that start a race without the menus. A whole number is saved
// as an int, anything else as a string.
std::vector<std::string>& prefs() {
    static std::vector<std::string> p;
    return p;
}

bool wholeNumber(const std::string& s) {
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i >= s.size() || s.size() - i > 9) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void writePrefs() {
    for (const std::string& p : prefs()) {
        size_t eq = p.find('=');
        if (eq == std::string::npos || eq == 0) {
            eng::log::error("--pref \"", p, "\": expected KEY=VALUE; nothing saved for it");
            continue;
        }
        std::string key = p.substr(0, eq), value = p.substr(eq + 1);
        bool ok = wholeNumber(value) ? eng::Store::setInt(key, std::stoi(value)) : eng::Store::setString(key, value);
        if (!ok) eng::log::error("--pref: could not save \"", key, "\"");
    }
}

}  // namespace

void addGameOptions(CLI::App& cli) {
    auto& c = raceCli();
    cli.add_flag("--race-report", c.requested, "Run the scene's race with AI racers only and print its result as JSON");
    cli.add_option("--race-type", c.raceType, "Race report: Circuit, LapKnockout, Checkpoints, Elimination, SpeedTrap, ...")
        ->check(CLI::Validator(
            [](std::string& s) { return RaceReport::parseType(s) ? std::string() : "\"" + s + "\" is not a race type"; },
            "RACE TYPE"));
    cli.add_option("--opponents", c.opponents, "Race report: number of AI racers")->check(CLI::Range(1, 64));
    cli.add_option("--laps", c.laps, "Race report: laps")->check(CLI::Range(1, 1000));
    cli.add_option("--difficulty", c.difficulty, "Race report: AI difficulty (Easy, Meduim, Hard, Custom)")
        ->check(CLI::Validator(
            [](std::string& s) { return RaceReport::parseDifficulty(s) ? std::string() : "\"" + s + "\" is not a difficulty"; },
            "DIFFICULTY"));
    cli.add_option("--time-limit", c.timeLimit, "Race report: game seconds after which the race is called off")
        ->check(positiveNumber());
    cli.add_option("--frame-profile", c.frameProfile,
                   "Write where the frame loop's time went (by area, component type and system) as JSON to this file");
    addSaveWriterOptions(cli);  // hidden debug flags of the crash test
    cli.add_option("--pref", prefs(), "Save KEY=VALUE before the first scene (throwaway --data-dir only)")->group("");
    addDriverLinkOptions(cli);  // hidden: the play-through test's link
}

void registerGame(const eng::AppConfig& cfg) {
    using eng::FrameProfile;
    eng::registerDemoComponents();
    FrameProfile::claimTypes("other");
    eng::registerUiComponents();
    FrameProfile::claimTypes("ui");
    eng::registerPhysicsComponents();
    FrameProfile::claimTypes("physics");
    eng::registerRenderComponents();
    FrameProfile::claimTypes("render");
    eng::render::addRenderAppHook();
    writePrefs();
    // The player's saved quality level; the renderer applies it when it starts.
    if (eng::Store::hasKey(savekeys::kGraphicLevel)) eng::Quality::set(eng::Store::getInt(savekeys::kGraphicLevel));
    eng::registerAudioComponents();
    eng::audio::addAudioAppHook();
    registerGameAudioComponents();
    FrameProfile::claimTypes("audio");
    registerRaceComponents();
    FrameProfile::claimTypes("race");
    registerRaceHudComponents();
    FrameProfile::claimTypes("ui");
    registerVehicleComponents();
    registerPlayerVehicleComponents();
    FrameProfile::claimTypes("vehicles");
    race::registerTrackComponents();
    FrameProfile::claimTypes("race");
    registerMonetisationComponents();
    eng::ads::addAdsAppHook();
    registerFrontendComponents();
    FrameProfile::claimTypes("other");
    addSaveWriterHook();
    addDriverLinkHook();
    auto& c = raceCli();
    if (!c.frameProfile.empty()) {
        FrameProfile::start(!cfg.headless);  // in a window the GL driver's threads share the cores
        eng::AppHooks::add({"frame profile", nullptr, [path = c.frameProfile] { FrameProfile::write(path); }, nullptr});
    }
    if (c.requested || !c.raceType.empty() || c.opponents >= 0 || c.laps >= 0 || !c.difficulty.empty()) {
        RaceReportOptions o;  // the names were checked while parsing the command line
        if (!c.raceType.empty()) o.raceType = RaceReport::parseType(c.raceType);
        if (!c.difficulty.empty()) o.difficulty = RaceReport::parseDifficulty(c.difficulty);
        o.opponents = c.opponents;
        o.laps = c.laps;
        o.timeLimit = c.timeLimit;
        c.report = std::make_unique<RaceReport>();
        c.report->configure(o);
    }
}

void afterFrame(const eng::AppConfig&) {
    if (raceCli().report) raceCli().report->watch();
}
bool finished() { return raceCli().report && raceCli().report->done(); }
int report(const eng::AppConfig&) {
    RaceReport* r = raceCli().report.get();
    if (!r) return 0;
    if (!r->failure().empty()) {
        std::fprintf(stderr, "truckrace: --race-report: %s\n", r->failure().c_str());
        return 2;
    }
    r->finish();
    std::printf("%s\n", r->json().c_str());
    std::fflush(stdout);
    return r->nanSeen().empty() ? 0 : 1;
}

}  // namespace truckrace
