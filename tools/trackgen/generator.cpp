/*
 * Turns a description into a finished layout or a list of reasons why not. Given control points
 * get one attempt, while a seed gets up to 64 loops and the first to pass every step is returned.
 * Each attempt goes through its steps in a fixed order and stops at the first that fails.
 */
#include "tools/trackgen/generator.h"

#include <algorithm>

#include "tools/trackgen/track_checks.h"

namespace trackgen {

namespace {

std::optional<TrackLayout> fromControlPoints(const TrackDescription& desc, std::vector<P2> control,
                                             std::vector<std::string>& errors) {
    TrackLayout t;
    t.desc = desc;
    t.line = buildCentreline(control, kSampleSpacing, 12.0, desc.controlHeights);
    // A seed-shaped loop is scaled into the allowed length; given control points are kept as drawn.
    if (desc.controlPoints.empty() && (t.line.length < kMinLength || t.line.length > kMaxLength)) {
        // Length scales with the control points, so one rebuild is enough; the target lies 100 m
        // inside the limit that was missed.
        double target = std::clamp(t.line.length, kMinLength + 100.0, kMaxLength - 100.0);
        for (P2& p : control) p = p * (target / t.line.length);
        t.line = buildCentreline(control, kSampleSpacing);
    }
    // Reversed before the later steps, so they all work on the line as it will be driven.
    if (desc.reverse) t.line = reversed(t.line);
    shapeCrossSection(t);
    if (!checkRoute(t, errors)) return std::nullopt;
    if (!placeStartLine(t, errors)) return std::nullopt;
    if (!shapeElevation(t, errors)) return std::nullopt;
    placeObjects(t);
    if (!checkPlacements(t, errors)) return std::nullopt;
    return t;
}

}  // namespace

std::optional<TrackLayout> generate(const TrackDescription& desc, std::vector<std::string>& errors) {
    if (!desc.controlPoints.empty()) return fromControlPoints(desc, desc.controlPoints, errors);
    std::vector<std::string> last;
    for (uint64_t attempt = 0; attempt < 64; ++attempt) {
        // Only the final attempt's reasons reach the caller.
        last.clear();
        // Seed 1 tries 1000003 to 1000066 and seed 2 starts at 2000006, so neighbouring seeds
        // share no variants.
        auto cps = ellipseControlPoints(desc.seed * 1000003u + attempt, desc.shape.points, desc.shape.radiusX,
                                        desc.shape.radiusZ, desc.shape.jitter);
        if (auto t = fromControlPoints(desc, cps, last)) return t;
    }
    errors.push_back(desc.name + ": no drivable loop came from seed " + std::to_string(desc.seed) +
                     " in 64 tries; change the seed or soften \"shape\" (less jitter, more points). Last try:");
    errors.insert(errors.end(), last.begin(), last.end());
    return std::nullopt;
}

}  // namespace trackgen
