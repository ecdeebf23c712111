#pragma once
// One row of a track's reward table (indexed by finishing position minus 1).

#include <string>

#include "platform/reflect.h"

struct RaceRewards {
    ENG_STRUCT(RaceRewards)
    int currency = 0;           // currency paid
    std::string vehicleUnlock;  // saved key of a truck to unlock; empty for none
    std::string trackUnlock;    // saved key of a track to unlock; empty for none
    static void reflect(eng::FieldList<RaceRewards>& r) {
        r.field("currency", &RaceRewards::currency);
        r.field("vehicleUnlock", &RaceRewards::vehicleUnlock);
        r.field("trackUnlock", &RaceRewards::trackUnlock);
    }
};
