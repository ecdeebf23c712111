/*
 * Keeps a table of racers sorted by progress and turns its order into positions. RefreshRacerCount
 * collects the live trackers and sizes the table, onFrame refills and sorts the live entries, and
 * SetCarRank writes the resulting positions into Statistics on a slower timer. The next onFrame
 * reads those positions back to break ties. Until the first refresh currentRacers is 0, so the
 * other two have nothing to work on, and both stop once the race is completed.
 */
#include "race/rank_manager.h"

#include <algorithm>

#include "race/drift_point_controller.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/statistics.h"

eng::Ref<RankManager> RankManager::instance;

// The string must match the one onFirstFrame passes to invokeRepeating.
void RankManager::reflect(eng::FieldList<RankManager>& r) { r.method("SetCarRank", &RankManager::SetCarRank); }

void RankManager::onCreate() { instance = this; }

void RankManager::onFirstFrame() { invokeRepeating("SetCarRank", 0.1f, 0.5f); }

void RankManager::RefreshRacerCount() {
    std::vector<Statistics*> all = eng::findObjectsOfType<Statistics>();
    totalRacers = static_cast<int>(all.size());
    // Racers leaving now, and those already out (the entries past the live ones).
    std::vector<eng::Ref<eng::GameObject>> out;
    // Drops references that have gone null, so currentRacers counts only trackers that still
    // exist.
    std::erase_if(racerStats, [](const eng::Ref<ProgressTracker>& t) { return !t; });
    for (Statistics* s : all) {
        ProgressTracker* t = s->getComponent<ProgressTracker>();
        // Such a racer still counts in totalRacers but is never ranked.
        if (!t) continue;
        auto it = std::find_if(racerStats.begin(), racerStats.end(), [t](const eng::Ref<ProgressTracker>& r) { return r.get() == t; });
        if (s->knockedOut) {
            if (it != racerStats.end()) {
                racerStats.erase(it);
                out.emplace_back(&s->gameObject());
            }
        } else if (it == racerStats.end()) {
            racerStats.emplace_back(t);
        }
    }
    // currentRacers still holds the count of the previous refresh here, so this walks the old tail
    // in its old order; it must run before the count is updated. Racers leaving now are already in
    // the list, which puts them ahead.
    for (size_t k = static_cast<size_t>(std::max(0, currentRacers)); k < racerRanks.size(); ++k) {
        eng::GameObject* g = racerRanks[k].racer.get();
        if (!g) continue;
        Statistics* s = g->getComponent<Statistics>();
        if (s && s->knockedOut && std::find(out.begin(), out.end(), racerRanks[k].racer) == out.end()) out.push_back(racerRanks[k].racer);
    }
    currentRacers = static_cast<int>(racerStats.size());
    // The list is cut to the racer count. Entries past the live racers hold the racers that
    // are out, the latest first, so a frozen entry is never sorted among the live ones (it
    // would take a live racer's position and leave that racer unranked).
    racerRanks.resize(static_cast<size_t>(std::max(totalRacers, currentRacers)));
    // With 6 racers and 2 of them out, currentRacers is 4 and entries 4 and 5 hold the two, the
    // latest at 4.
    for (size_t k = static_cast<size_t>(currentRacers), j = 0; k < racerRanks.size(); ++k, ++j) {
        racerRanks[k] = Ranker{};
        if (j < out.size()) {
            racerRanks[k].racer = out[j];
            if (Statistics* s = out[j]->getComponent<Statistics>()) racerRanks[k].speedRecord = s->speedRecord;
            if (ProgressTracker* t = out[j]->getComponent<ProgressTracker>()) racerRanks[k].raceCompletion = t->raceCompletion;
        }
    }
}

void RankManager::onFrame() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm || rm->raceCompleted) return;
    const int n = std::min<int>(currentRacers, static_cast<int>(std::min(racerRanks.size(), racerStats.size())));
    for (int k = 0; k < n; ++k) {
        ProgressTracker* t = racerStats[static_cast<size_t>(k)].get();
        if (!t) continue;
        Statistics* s = t->getComponent<Statistics>();
        Ranker& e = racerRanks[static_cast<size_t>(k)];
        e.racer = &t->gameObject();
        // Of two equal completions, rank 1 loses 0.0001 and rank 2 loses 0.0002, so the racer
        // already ahead stays ahead.
        e.raceCompletion = t->raceCompletion - static_cast<float>(s ? s->rank : 0) / 10000.0f;
        e.speedRecord = s ? s->speedRecord : 0;
    }
    // Speed records carry no such tie-break: equal ones keep the order of racerStats, from which
    // the entries are refilled each frame.
    const bool bySpeed = rm->_raceType == RaceType::SpeedTrap;
    // Only the live entries are sorted; entries past currentRacers are cleared on refresh.
    std::stable_sort(racerRanks.begin(), racerRanks.begin() + n, [bySpeed](const Ranker& a, const Ranker& b) {
        return bySpeed ? a.speedRecord > b.speedRecord : a.raceCompletion > b.raceCompletion;
    });
}

void RankManager::SetCarRank() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm || rm->raceCompleted) return;
    const int n = std::min<int>(currentRacers, static_cast<int>(racerRanks.size()));
    for (int r = 1; r <= n; ++r) {
        eng::GameObject* racer = racerRanks[static_cast<size_t>(r - 1)].racer.get();
        if (!racer) continue;
        Statistics* s = racer->getComponent<Statistics>();
        if (!s) continue;
        if (rm->_raceType == RaceType::Drift) {
            DriftPointController* d = racer->getComponent<DriftPointController>();
            const float pts = d ? d->totalDriftPoints : 0;
            // Drift positions come from point thresholds, not from the sorted order, so several
            // racers can share one. With limits of 3000, 2000 and 1000, a racer with 2500 points
            // gets 2.
            s->rank = pts >= rm->goldDriftPoints ? 1 : pts >= rm->silverDriftPoints ? 2 : pts >= rm->bronzeDriftPoints ? 3 : 4;
        } else {
            s->rank = r;
        }
    }
}
