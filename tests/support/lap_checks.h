#pragma once
// Checks on the laps of a race report that every race test applies.

#include <string>

#include "race/race_report.h"

namespace test {

/// The laps of `r` that took more than twice its best lap ("lap 1: 231.9 s, best 47.4 s; "),
/// or empty. A racer held up that long was stuck without the stuck watch noticing.
inline std::string lapsOverTwiceBest(const RacerResult& r) {
    std::string out;
    for (size_t k = 0; k < r.lapTimes.size(); ++k)
        if (r.bestLap > 0 && r.lapTimes[k] > 2 * r.bestLap)
            out += "lap " + std::to_string(k + 1) + ": " + std::to_string(r.lapTimes[k]) + " s, best " + std::to_string(r.bestLap) + " s; ";
    return out;
}

}  // namespace test
