#pragma once
// Marks a child of a truck as a fixed view of the chase camera, with the mode it is seen in.

#include <array>
#include <string_view>

#include "platform/scene.h"

enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

template <>
struct eng::EnumNames<CameraMode> {
    static constexpr std::array<std::string_view, 3> names{"Chase", "Fixed", "FirstPerson"};
};

class ChildCameraPosition : public eng::Component {
    ENG_COMPONENT(ChildCameraPosition)
public:
    CameraMode mode = CameraMode::Fixed;
    static void reflect(eng::FieldList<ChildCameraPosition>& r) { r.field("mode", &ChildCameraPosition::mode); }
};
