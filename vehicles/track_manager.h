#pragma once
// References to a track's containers (speed traps, checkpoints, route, spawn points, play-area
// UI), kept for the track tools; no behaviour at run time.

#include "platform/scene.h"

class TrackManager : public eng::Component {
    ENG_COMPONENT(TrackManager)
public:
    eng::Ref<eng::GameObject> SpeedTrapObj, CheckPointObj, PathContainer, SpawnPointObj, PlayAreaUIObj;

    static void reflect(eng::FieldList<TrackManager>& r) {
        r.field("SpeedTrapObj", &TrackManager::SpeedTrapObj);
        r.field("CheckPointObj", &TrackManager::CheckPointObj);
        r.field("PathContainer", &TrackManager::PathContainer);
        r.field("SpawnPointObj", &TrackManager::SpawnPointObj);
        r.field("PlayAreaUIObj", &TrackManager::PlayAreaUIObj);
    }
};
