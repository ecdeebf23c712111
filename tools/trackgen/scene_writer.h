#pragma once
// Turns a laid-out track into the two files the game reads: the scene
// (content/scenes/<Name>.scene.json) and the track data (content/tracks/<Name>.track.json).
//
// The scene is a list of sections, one root object each, in this order: Track (the runtime
// mesh builder), Route, Grid, Timing, Nitro, BrakeZones, Markers, Scenery, then the extra
// objects of the emit options (one entry each, e.g. {"template": "Race/RaceSystems"}).
// Ids other objects may reference: "track", "pathContainer", "spawnpointContainer",
// "timeTrialStartPoint", "finishLine", "finishPoint", "checkpointContainer",
// "levelHandler", "startObj", "finishObj".

#include <set>
#include <string>
#include <vector>

#include "platform/value.h"
#include "tools/trackgen/track_layout.h"

namespace trackgen {

/// What the emitted scenes may contain (tools/trackgen/scene_sections.json):
///   {"components": ["WaypointCircuit", ...],   component classes that exist in the game
///    "environment": {"type": "Environment", "field": "setting"},  the component that gives a
///                                               scene its setting's look (optional)
///    "extraObjects": [<object>, ...]}           appended to every track scene; the strings
///                                               "$NAME", "$LEVEL" and "$SETTING" are replaced
struct EmitOptions {
    std::set<std::string> components;
    std::vector<eng::Value> extraObjects;
    std::string environmentType, environmentField = "setting";
    /// Folder of the prop templates (content/resources/Props), to fall back for missing ones.
    std::string propsDir = TRUCKRACE_CONTENT_DIR "/resources/Props";
    bool has(const std::string& type) const { return components.count(type) > 0; }
};
/// The template a prop kind is placed with: Props/<kind> when it exists, else its stand-in
/// (a pine stands in for... a tree, a bush for a tree, desert and snow rocks for a rock), else
/// empty (the prop is left out). Each stand-in is reported once on stderr.
std::string propTemplate(const std::string& kind, const EmitOptions& options);
bool loadEmitOptions(const std::string& path, EmitOptions& out, std::vector<std::string>& errors);

eng::Value sceneValue(const TrackLayout& t, const EmitOptions& options);
eng::Value trackValue(const TrackLayout& t);

/// JSON text with one object member per line and number arrays kept on one line.
std::string formatJson(const eng::Value& v);

}  // namespace trackgen
