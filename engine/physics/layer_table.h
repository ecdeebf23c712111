#pragma once
// Named physics layers (0..31) and the layer collision matrix.
//
// The project's standard table (the same numbers as eng::Layers in the core): "Default" 0,
// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, "Track" 8 (drivable ground: track
// meshes and terrain), "IgnoreCollision" 9, "Vehicle" 10, "Trigger" 11. "IgnoreCollision" touches neither
// "Default" nor itself, but still touches "Track", so a knocked-out or respawning truck (its
// parts moved to "IgnoreCollision") drives on the ground and passes through every other racer.
// Track ground must therefore sit on "Track", not "Default".

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/physics/physics_types.h"

namespace eng::physics {

class LayerTable {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kTrack = 8;
    static constexpr int kIgnoreCollision = 9;

    /// Only "Default" named; every pair collides.
    LayerTable();
    /// The project's table (see above).
    static LayerTable standard();

    /// Names layer `index`; false (and a log line) for an index out of 0..31 or a name in use.
    bool define(int index, std::string name);
    /// Layer index of `name`, or -1 when no layer has that name.
    int nameToLayer(std::string_view name) const;
    /// Name of a layer, empty when unnamed or out of range.
    const std::string& layerToName(int layer) const;
    /// Mask of the named layers; unknown names are skipped.
    LayerMask mask(std::initializer_list<std::string_view> names) const;

    void setCollision(int a, int b, bool collide);
    bool collides(int a, int b) const;
    /// Every layer except "Ignore Raycast" (when that name exists).
    LayerMask defaultRaycastMask() const;

    static constexpr bool valid(int layer) { return layer >= 0 && layer < kCount; }

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> collides_;  // bit b of row a: layers a and b touch
};

}  // namespace eng::physics
