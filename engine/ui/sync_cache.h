#pragma once
// What the UI's copy from the scene objects into the elements keeps between frames: the UI
// children of an object and the UI components on it, found again only when the scene's
// structure changed (objects or components created, destroyed or moved).

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eng {
class GameObject;
class RectTransform;
class UiBehaviour;
}  // namespace eng

namespace eng::ui {

class Node;
struct SyncContext;

struct SyncCache {
    uint64_t childrenEpoch = 0;
    std::vector<eng::RectTransform*> children;  // objects under it with a RectTransform, not canvases
    uint64_t partsEpoch = 0;
    std::vector<eng::UiBehaviour*> parts;       // the UI components on the object itself
};

/// Links the elements of `g`'s UI children under `parent` (laid out at `size`) in child order
/// and lays them out, top-down so that every parent is laid out before its children. Hidden
/// subtrees and objects that are canvases of their own are left alone.
void syncChildren(GameObject& g, Node& parent, Vec2 size, SyncCache& cache, const SyncContext& ctx);

}  // namespace eng::ui
