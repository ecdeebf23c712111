#pragma once
// Checked references to scene objects and components.
//
// A Ref<T> reads as empty once its target has been destroyed, so statics that outlive
// their scene (single instances) never dangle. Copying a Ref is cheap (one shared count).

#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

/// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    /// From a live object (or null). T must expose lifeToken().
    Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), token_(o.get() ? o.token() : nullptr) {}  // NOLINT

    /// The target, or null when unset or destroyed.
    T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
