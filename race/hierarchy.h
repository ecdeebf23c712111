#pragma once
// Walking a container's hierarchy the way the race set-up reads routes and grids.

#include <vector>

#include "platform/scene.h"

/// Every transform under `root` (children, their children and so on; not `root` itself),
/// depth-first in hierarchy order.
inline void collectDescendants(eng::Transform& root, std::vector<eng::Transform*>& out) {
    for (int k = 0; k < root.childCount(); ++k) {
        eng::Transform* c = root.child(k);
        out.push_back(c);
        collectDescendants(*c, out);
    }
}
inline std::vector<eng::Transform*> descendantsOf(eng::Transform* root) {
    std::vector<eng::Transform*> out;
    if (root) collectDescendants(*root, out);
    return out;
}
