#pragma once
// A widget event (click, value changed): listeners added by code, which removeAllListeners()
// clears, and listeners wired in scene data, which it keeps.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng::ui {

template <typename... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    void addListener(Fn fn) { runtime_.push_back(std::move(fn)); }
    /// Removes the listeners added by code; scene-wired ones stay.
    void removeAllListeners() { runtime_.clear(); }
    /// A listener wired in scene data; `label` names it in dumps ("PageHandler.SelectLevel").
    void addPersistent(std::string label, Fn fn) { persistent_.push_back({std::move(label), std::move(fn)}); }
    int listenerCount() const { return static_cast<int>(runtime_.size() + persistent_.size()); }

    /// Scene-wired listeners first, then code listeners, each in the order added. A listener
    /// may add or remove listeners; the change applies from the next invoke.
    void invoke(Args... args) const {
        auto persistent = persistent_;
        auto runtime = runtime_;
        for (const auto& p : persistent) p.second(args...);
        for (const auto& f : runtime) f(args...);
    }

private:
    std::vector<std::pair<std::string, Fn>> persistent_;
    std::vector<Fn> runtime_;
};

}  // namespace eng::ui
