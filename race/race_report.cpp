/*
 * Runs a race with AI racers alone and records how it ended. The options are kept until a scene's
 * race manager exists, then written into it once, ahead of the race set-up. A check after each
 * frame then starts the countdown, notes when a racer finishes or is knocked out, and ends the run
 * when nobody is still racing or the game-time limit has passed. Ending takes a snapshot of the
 * racers in finishing order, and the racer list in the JSON comes from that snapshot, so it is
 * empty until then.
 */
#include "race/race_report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/race_setup.h"
#include "race/race_ui.h"
#include "race/racer_body.h"
#include "race/statistics.h"

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // JSON forbids raw control characters in strings, so they are dropped. Without the cast, a
        // signed char would make UTF-8 bytes from 0x80 up negative, and they would be dropped as
        // well.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// Fixed notation always writes six decimals, so the trimming stops at the point at the latest and
// never eats zeros of the whole part: 12.5 goes from "12.500000" to "12.5", and 100 from
// "100.000000" to "100".
std::string jsonNumber(double v) {
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(v)) return "null";
    std::ostringstream s;
    s.precision(6);
    s << std::fixed << v;
    std::string t = s.str();
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

bool finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::optional<RaceType> RaceReport::parseType(const std::string& name) { return parseRaceType(name); }

std::optional<AiDifficulty> RaceReport::parseDifficulty(const std::string& name) {
    if (name == "Medium") return AiDifficulty::Meduim;
    return parseAiDifficulty(name);
}

void RaceReport::configure(const RaceReportOptions& options) {
    options_ = options;
    armed_ = true;
    // A second call replaces the options but must not register a second listener.
    if (listener_ >= 0) return;
    // A scene already loaded (tests) is set up now, before its first frame.
    if (RaceManager* rm = RaceManager::instance.get()) apply(*rm, eng::SceneManager::activeSceneName());
    // The listener captures this, so the destructor has to remove it and the class cannot be
    // copied.
    listener_ = eng::SceneManager::addLoadedListener([this](const std::string& scene) {
        // A bare track (route, grid and timing but no race objects) gets a race of its own.
        if (RaceManager* rm = race_setup::ensureRaceManager()) {
            apply(*rm, scene);
        } else if (!applied_) {
            // A later scene without a race is no failure once the options have been applied to an
            // earlier one.
            failure_ = "scene \"" + scene + "\" has no race manager and no route, so it has no race to report";
            eng::log::error("race report: ", failure_);
            done_ = true;
        }
    });
}

RaceReport::~RaceReport() {
    if (listener_ >= 0) eng::SceneManager::removeLoadedListener(listener_);
}

void RaceReport::apply(RaceManager& rm, const std::string& scene) {
    // Only the first race manager gets the options; later scene loads leave theirs alone.
    if (!armed_ || applied_) return;
    // The scene's objects exist but none has had its first frame: the race set-up (race
    // type rules, spawning) still lies ahead and sees these values.
    applied_ = true;
    scene_ = scene;
    rm.aiOnly = true;
    if (options_.raceType) rm._raceType = *options_.raceType;
    // Zero is a real request here, a race without opponents, which is why "not set" is a negative
    // number.
    if (options_.opponents >= 0) rm.totalRacers = options_.opponents;
    if (options_.laps >= 0) rm.totalLaps = options_.laps;
    if (options_.difficulty) rm.aiDifficulty = *options_.difficulty;
    startTime_ = eng::Time::gameTime();
}

void RaceReport::watch() {
    if (done_) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    // Nobody presses the HUD's continue button: start the countdown as it would.
    if (!countdownAsked_ && !rm->raceStarted && !rm->startCountdown &&
        (rm->_raceState == RaceState::Help || rm->_raceState == RaceState::StartNitro || rm->_raceState == RaceState::StartingGrid)) {
        countdownAsked_ = true;
        if (RaceUI* ui = RaceUI::instance.get()) ui->StartCountDown(rm->countdownDelay);
        else rm->startSequence(rm->Countdown(rm->countdownDelay));
    }
    // The start time is taken once; -1 marks a race that has not started, and raceSeconds() then
    // gives 0.
    if (rm->raceStarted && raceStart_ < 0) raceStart_ = eng::Time::gameTime();

    // The racers are looked up again once a second (a scan of the whole scene), not every frame.
    if (racers_.empty() || ++sinceScan_ >= 60) {
        sinceScan_ = 0;
        racers_.clear();
        for (Statistics* s : eng::findObjectsOfType<Statistics>()) racers_.emplace_back(s);
    }
    // An empty list must not count as everybody being out, or the run could end before the racers
    // are spawned.
    bool allOut = !racers_.empty();
    for (const eng::Ref<Statistics>& ref : racers_) {
        Statistics* s = ref.get();
        if (!s) continue;
        const std::string& who = s->racerDetails.racerName.empty() ? s->name() : s->racerDetails.racerName;
        // Only the first bad value is kept, since one NaN soon spreads to other fields and racers.
        if (nan_.empty()) {
            if (!finite(s->transform().position())) nan_ = who + ".position";
            else if (!std::isfinite(racer_body::speed(s->gameObject()))) nan_ = who + ".velocity";
            else if (!std::isfinite(s->lapTimeCounter) || !std::isfinite(s->totalTimeCounter)) nan_ = who + ".timer";
            else if (const ProgressTracker* t = s->getComponent<ProgressTracker>(); t && !std::isfinite(t->progressDistance))
                nan_ = who + ".progressDistance";
        }
        const bool out = s->finishedRace || s->knockedOut;
        // A racer is recorded once, with the game time of the frame in which it was first seen
        // out; collect() sorts by these times.
        if (out && std::none_of(seen_.begin(), seen_.end(), [s](const Seen& e) { return e.racer == s; }))
            seen_.push_back({s, eng::Time::gameTime(), s->finishedRace});
        allOut = allOut && out;
    }
    const double now = eng::Time::gameTime();
    // This is tested before the limit, so a race that ends on the very frame the limit is reached
    // is not marked as timed out.
    if (allOut && rm->raceStarted) {
        done_ = true;
    } else if (now - startTime_ >= options_.timeLimit) {
        done_ = true;
        timedOut_ = true;
    }
    if (done_) {
        endTime_ = now;
        collect();
    }
}

void RaceReport::finish() {
    if (done_) return;
    done_ = true;
    timedOut_ = true;
    endTime_ = eng::Time::gameTime();
    collect();
}

void RaceReport::collect() {
    results_.clear();
    std::vector<Statistics*> racers = eng::findObjectsOfType<Statistics>();
    struct Row {
        Statistics* s;
        int group;  // 0 finished, 1 knocked out, 2 still racing
        double at;
    };
    std::vector<Row> rows;
    for (Statistics* s : racers) {
        auto it = std::find_if(seen_.begin(), seen_.end(), [s](const Seen& e) { return e.racer == s; });
        // The sort key depends on the group: finish time, negated knock-out time or current rank,
        // each ascending. With finishes at 90 and 95 s and knock-outs at 40 and 60 s, the keys 90,
        // 95, -60, -40 give places 1 to 4, so the last one knocked out comes first in its group.
        if (s->finishedRace) rows.push_back({s, 0, it != seen_.end() ? it->at : 0});
        else if (s->knockedOut) rows.push_back({s, 1, it != seen_.end() ? -it->at : 0});
        else rows.push_back({s, 2, static_cast<double>(s->rank)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.group != b.group ? a.group < b.group : a.at < b.at;
    });
    int pos = 0;
    for (const Row& r : rows) {
        RacerResult out;
        out.name = r.s->racerDetails.racerName.empty() ? r.s->name() : r.s->racerDetails.racerName;
        out.position = ++pos;
        out.finished = r.s->finishedRace;
        out.knockedOut = r.s->knockedOut;
        out.lapTimes = r.s->lapTimes;
        out.laps = static_cast<int>(r.s->lapTimes.size());
        if (!out.lapTimes.empty()) out.bestLap = *std::min_element(out.lapTimes.begin(), out.lapTimes.end());
        out.respawns = r.s->respawnCount;
        results_.push_back(std::move(out));
    }
}

std::string RaceReport::json() const {
    RaceManager* rm = RaceManager::instance.get();
    std::ostringstream o;
    // Before the options are applied there is no stored scene name, so the active scene's stands
    // in.
    o << "{\"scene\": " << jsonString(scene_.empty() ? eng::SceneManager::activeSceneName() : scene_);
    if (rm) {
        o << ", \"raceType\": " << jsonString(std::string(toString(rm->_raceType)));
        o << ", \"difficulty\": " << jsonString(std::string(toString(rm->aiDifficulty)));
        o << ", \"laps\": " << rm->totalLaps;
    }
    o << ", \"seconds\": " << jsonNumber(seconds()) << ", \"raceSeconds\": " << jsonNumber(raceSeconds());
    o << ", \"timeLimitReached\": " << (timedOut_ ? "true" : "false");
    o << ", \"nan\": " << (nan_.empty() ? "null" : jsonString(nan_));
    o << ", \"racers\": [";
    for (size_t k = 0; k < results_.size(); ++k) {
        const RacerResult& r = results_[k];
        o << (k ? ", " : "") << "{\"name\": " << jsonString(r.name) << ", \"position\": " << r.position
          << ", \"finished\": " << (r.finished ? "true" : "false") << ", \"knockedOut\": " << (r.knockedOut ? "true" : "false")
          << ", \"laps\": " << r.laps << ", \"lapTimes\": [";
        for (size_t j = 0; j < r.lapTimes.size(); ++j) o << (j ? ", " : "") << jsonNumber(r.lapTimes[j]);
        o << "], \"bestLap\": " << jsonNumber(r.bestLap) << ", \"respawns\": " << r.respawns << "}";
    }
    o << "]}";
    return o.str();
}
