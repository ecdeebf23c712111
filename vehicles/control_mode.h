#pragma once
// Where the player truck takes its inputs from: the keyboard axes, or the on-screen buttons
// and the device tilt. There is no value 0.

#include <array>
#include <string_view>

#include "platform/reflect.h"

enum class ControlMode { simple = 1, touch = 2 };

template <>
struct eng::EnumNames<ControlMode> {
    static constexpr std::array<std::string_view, 3> names{"-", "simple", "touch"};
};
