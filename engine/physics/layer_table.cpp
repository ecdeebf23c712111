/*
 * Keeps 32 layer names and a symmetric collision matrix with one 32-bit row per layer.
 * setCollision writes both rows of a pair, so collides needs to read only one. Masks built from
 * names look them up at call time, so layers must be defined first.
 */
#include "engine/physics/layer_table.h"

#include "platform/log.h"

namespace eng::physics {

LayerTable::LayerTable() {
    names_[kDefault] = "Default";
    collides_.fill(0xFFFFFFFFu);
}

LayerTable LayerTable::standard() {
    LayerTable t;
    t.define(1, "TransparentFX");
    t.define(kIgnoreRaycast, "Ignore Raycast");
    t.define(4, "Water");
    t.define(5, "UI");
    t.define(kTrack, "Track");
    t.define(kIgnoreCollision, "IgnoreCollision");
    t.define(10, "Vehicle");
    t.define(11, "Trigger");
    t.setCollision(kIgnoreCollision, kDefault, false);
    t.setCollision(kIgnoreCollision, kIgnoreCollision, false);
    return t;
}

bool LayerTable::define(int index, std::string name) {
    if (!valid(index)) {
        log::error("Physics layers: layer index ", index, " for '", name, "' is outside 0..31");
        return false;
    }
    int existing = nameToLayer(name);
    // Defining a layer again under its own name passes. An empty name is never found in use, so it
    // can clear any layer.
    if (existing >= 0 && existing != index) {
        log::error("Physics layers: name '", name, "' is already layer ", existing);
        return false;
    }
    names_[size_t(index)] = std::move(name);
    return true;
}

int LayerTable::nameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::layerToName(int layer) const {
    static const std::string empty;
    return valid(layer) ? names_[size_t(layer)] : empty;
}

LayerMask LayerTable::mask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (auto n : names) {
        int l = nameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void LayerTable::setCollision(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) {
        log::error("Physics layers: layer pair (", a, ", ", b, ") is outside 0..31");
        return;
    }
    if (collide) {
        collides_[size_t(a)] |= 1u << b;
        collides_[size_t(b)] |= 1u << a;
    } else {
        // For layers 9 and 0, row 9 loses bit 0 and row 0 loses bit 9.
        collides_[size_t(a)] &= ~(1u << b);
        collides_[size_t(b)] &= ~(1u << a);
    }
}

bool LayerTable::collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (collides_[size_t(a)] >> b) & 1u;
}

LayerMask LayerTable::defaultRaycastMask() const {
    int ir = nameToLayer("Ignore Raycast");
    // With the name on layer 2 this is 0xFFFFFFFB; unnamed layers stay in the mask.
    return ir < 0 ? kAllLayers : ~(1u << ir);
}

}  // namespace eng::physics
