#pragma once
// The ads facility behind platform/ads.h: the network backend, the adverts alive now, and the
// queue that carries the backend's events (from any thread) to the main thread, where they
// are delivered at the start of each frame's UI step.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <variant>

#include "engine/ads/ad_backend.h"
#include "engine/core/system.h"

namespace eng::ads {

class AdsFacility : public System {
public:
    static AdsFacility& get();

    /// Hooks the facility into the frame loop (idempotent).
    void install();
    /// Replaces the backend (null: an offline network with default settings).
    void setBackend(std::unique_ptr<AdBackend> backend);
    AdBackend& backend();
    /// Forgets every advert, queued event, listener and network setting (tests, shutdown);
    /// the backend stays.
    void reset();

    /// Any thread: an advert event, or work to run, on the main thread at the next delivery.
    void post(AdEventRecord event);
    void post(std::function<void()> work);
    /// Any thread: the app went to the background or came back.
    void notifyAppState(AppState state);
    /// Delivers what is queued now, in order (main thread). Events posted while delivering
    /// wait for the next delivery.
    void deliver();
    /// Events and work waiting for delivery.
    size_t queued() const;

    int order() const override { return -60; }
    void beginFrame() override { deliver(); }

    // ---- for platform/ads.h ----
    void track(const std::shared_ptr<Advert>& advert);
    void untrack(uint64_t id);
    std::shared_ptr<Advert> find(uint64_t id) const;
    /// Adverts created and not yet destroyed.
    size_t liveAdverts() const;
    uint64_t nextId() { return ++lastId_; }
    RequestConfiguration requestConfiguration;
    bool iosPause = false;
    bool initialized = false;
    AdEvent<AppState> appState;

private:
    AdsFacility() = default;
    void apply(const AdEventRecord& e);
    using Item = std::variant<AdEventRecord, std::function<void()>>;
    mutable std::mutex mutex_;  // the only lock: backends post from their own threads
    std::deque<Item> queue_;
    std::unordered_map<uint64_t, std::weak_ptr<Advert>> adverts_;
    std::unique_ptr<AdBackend> backend_;
    uint64_t lastId_ = 0;
    bool installed_ = false;
};

}  // namespace eng::ads
