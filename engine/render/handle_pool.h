#pragma once
// Slots with generation counts behind the renderer's handles. A removed slot's generation is
// bumped, so old handles to it look up as null; slot 0 is never handed out.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/render_types.h"

namespace eng::render {

template <typename T, typename Tag>
class HandlePool {
public:
    using Id = Handle<Tag>;

    Id add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.alive = true;
        return {index, s.generation};
    }
    bool remove(Id id) {
        if (!get(id)) return false;
        Slot& s = slots_[id.index];
        s.alive = false;
        s.value = T{};
        ++s.generation;
        free_.push_back(id.index);
        return true;
    }
    T* get(Id id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        Slot& s = slots_[id.index];
        return (s.alive && s.generation == id.generation) ? &s.value : nullptr;
    }
    const T* get(Id id) const { return const_cast<HandlePool*>(this)->get(id); }
    /// Calls f(id, value) for every live slot in slot order.
    template <typename F>
    void forEach(F&& f) {
        for (uint32_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].alive) f(Id{i, slots_[i].generation}, slots_[i].value);
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::vector<uint32_t> free_;
};

}  // namespace eng::render
