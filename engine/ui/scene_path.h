#pragma once
// "Parent/Child/Object" names for log lines about UI objects.

#include <string>

#include "platform/scene.h"

namespace eng::ui {

inline std::string objectPath(const GameObject& g) {
    std::string p = g.name();
    for (const GameObject* o = g.parent(); o; o = o->parent()) p = o->name() + "/" + p;
    return p;
}

}  // namespace eng::ui
