#pragma once
// Checkpoint markers: trigger volumes under the race manager's checkpoint container.

#include <array>
#include <string_view>

#include "platform/scene.h"

enum class CheckpointType { Speedtrap = 0, TimeCheckpoint = 1 };
template <>
struct eng::EnumNames<CheckpointType> {
    static constexpr std::array<std::string_view, 2> names{"Speedtrap", "TimeCheckpoint"};
};

class Checkpoint : public eng::Component {
    ENG_COMPONENT(Checkpoint)
public:
    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10.0f;  // seconds a time checkpoint adds to the lap timer
    static void reflect(eng::FieldList<Checkpoint>& r) {
        r.field("checkpointType", &Checkpoint::checkpointType);
        r.field("timeToAdd", &Checkpoint::timeToAdd);
    }
};

/// Marks the object that holds the checkpoints.
class CheckpointContainer : public eng::Component {
    ENG_COMPONENT(CheckpointContainer)
};
