/*
 * Carries calls from the game to an ad network and brings the network's answers back on the main
 * thread. An advert registers itself under a numeric id and passes load, show and destroy to the
 * backend with that id. The backend answers by posting records to a locked queue; once a frame
 * deliver() empties it, finds the advert by id, updates its flags and then calls its listeners.
 * The lock covers the queue alone, so the advert map, the flags and the settings belong to the
 * main thread.
 */
#include "engine/ads/ads_facility.h"

#include <array>

#include "engine/ads/offline_network.h"
#include "engine/core/world.h"
#include "platform/log.h"

namespace eng::ads {

namespace {
// Indexed by the value of AdFormat, in both directions, so the names must stand in the enum's
// order. A new format needs its name here, as the lookup in formatName has no bounds check.
constexpr std::array<std::string_view, 5> kFormatNames{"Interstitial", "Rewarded", "Banner", "AppOpen",
                                                       "RewardedInterstitial"};
}

std::string_view formatName(AdFormat f) { return kFormatNames[static_cast<size_t>(f)]; }

// The match is exact, including case; on false, out keeps its earlier value.
bool parseFormat(std::string_view name, AdFormat& out) {
    for (size_t i = 0; i < kFormatNames.size(); ++i)
        if (kFormatNames[i] == name) {
            out = static_cast<AdFormat>(i);
            return true;
        }
    return false;
}

// Being nested in Advert, it may write the private flags, which lets the facility update them
// without public setters on Advert.
struct Advert::Access {
    static void apply(Advert& a, const AdEventRecord& e) {
        using K = AdEventRecord::Kind;
        switch (e.kind) {
            case K::Loaded: a.loaded_ = true; break;
            case K::FailedToLoad: a.loaded_ = false; break;
            // A banner becomes showing here, when the network reports it; for the other formats
            // show() has already set both flags.
            case K::Opening:
                a.showing_ = true;
                a.shown_ = true;
                break;
            case K::Closed:
            case K::FailedToShow:
                a.showing_ = false;
                if (a.format() != AdFormat::Banner) a.loaded_ = false;  // a full-screen advert shows once
                break;
            // Impressions, rewards and payments leave the flags as they are and merely reach the
            // listeners.
            default: break;
        }
    }
};

AdsFacility& AdsFacility::get() {
    // Lives for the process: adverts held by statics may be destroyed after main returns.
    static AdsFacility& f = *new AdsFacility;
    return f;
}

void AdsFacility::install() {
    if (installed_) return;
    installed_ = true;
    World::get().addSystem(this);
}

// Adverts that already exist are not handed to the new backend: they keep their ids and flags, but
// it has been told nothing about them.
void AdsFacility::setBackend(std::unique_ptr<AdBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<OfflineNetwork>();
}

// Created on first use, so an advert can be loaded without a setBackend() call before it.
AdBackend& AdsFacility::backend() {
    if (!backend_) backend_ = std::make_unique<OfflineNetwork>();
    return *backend_;
}

void AdsFacility::reset() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    // destroy() erases the advert from adverts_, which would break a loop running over that map,
    // so strong references are gathered first. lastId_ is not reset: ids are not reused, and a
    // late event for an old advert finds nothing.
    std::vector<std::shared_ptr<Advert>> live;
    for (auto& [id, weak] : adverts_)
        if (auto a = weak.lock()) live.push_back(std::move(a));
    for (auto& a : live) a->destroy();
    adverts_.clear();
    requestConfiguration = {};
    iosPause = false;
    initialized = false;
    appState.clear();
}

void AdsFacility::post(AdEventRecord event) {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(event));
}

void AdsFacility::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(work));
}

void AdsFacility::notifyAppState(AppState state) {
    // Queued as work, so the listeners run on the main thread and in order with the advert events
    // posted around it.
    post([this, state] { appState.invoke(state); });
}

size_t AdsFacility::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void AdsFacility::deliver() {
    std::deque<Item> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue in one swap lets the items run with the lock released; a listener
        // that posts would otherwise block on the mutex its own thread holds. With three items
        // queued, if the second posts another, this call runs three and the fourth waits for the
        // next.
        batch.swap(queue_);
    }
    for (auto& item : batch) {
        if (auto* work = std::get_if<std::function<void()>>(&item)) {
            if (*work) (*work)();
        } else {
            apply(std::get<AdEventRecord>(item));
        }
    }
}

void AdsFacility::apply(const AdEventRecord& e) {
    std::shared_ptr<Advert> ad = find(e.advert);  // held while its listeners run
    if (!ad || ad->isDestroyed()) return;         // destroyed adverts hear nothing more
    using K = AdEventRecord::Kind;
    // The flags change before the listeners run: an onAdLoaded listener sees a loaded advert, and
    // a show() made from onAdClosed keeps the showing flag it sets.
    Advert::Access::apply(*ad, e);
    switch (e.kind) {
        case K::Loaded: ad->onAdLoaded.invoke(); break;
        case K::FailedToLoad: ad->onAdFailedToLoad.invoke(e.error); break;
        case K::Opening: ad->onAdOpening.invoke(); break;
        case K::Impression: ad->onAdImpressionRecorded.invoke(); break;
        case K::EarnedReward: ad->onUserEarnedReward.invoke(e.reward); break;
        case K::Closed: ad->onAdClosed.invoke(); break;
        case K::FailedToShow: ad->onAdFailedToShow.invoke(e.error); break;
        case K::Paid: ad->onAdPaid.invoke(e.value); break;
    }
}

// The map holds weak pointers, so tracking does not keep an advert alive; its owner does.
void AdsFacility::track(const std::shared_ptr<Advert>& advert) { adverts_[advert->id()] = advert; }
void AdsFacility::untrack(uint64_t id) { adverts_.erase(id); }

size_t AdsFacility::liveAdverts() const {
    size_t n = 0;
    for (const auto& [id, weak] : adverts_)
        if (auto a = weak.lock(); a && !a->isDestroyed()) ++n;
    return n;
}

// Null both for an unknown id and for an advert whose last owner has let go.
std::shared_ptr<Advert> AdsFacility::find(uint64_t id) const {
    auto it = adverts_.find(id);
    return it == adverts_.end() ? nullptr : it->second.lock();
}

// ---------------------------------------------------------------- platform/ads.h


std::shared_ptr<Advert> Advert::create(Def def) {
    std::shared_ptr<Advert> a(new Advert(std::move(def)));
    // Done here and not in the constructor, because the weak pointer can be made only once a
    // shared pointer owns the advert.
    AdsFacility::get().track(a);
    return a;
}

// Ids start at 1, so a record left at its default advert of 0 matches none.
Advert::Advert(Def def) : def_(std::move(def)), id_(AdsFacility::get().nextId()) {}

Advert::~Advert() { destroy(); }

void Advert::load(const AdRequest& request) {
    if (destroyed_) {
        log::warning("ads: load of destroyed ", formatName(format()), " advert ", id_, " ignored");
        return;
    }
    // An advert being fetched again counts as not loaded until its Loaded event is delivered.
    loaded_ = false;
    AdsFacility::get().backend().load(id_, def_, request);
}

void Advert::show() {
    if (destroyed_) {
        log::warning("ads: show of destroyed ", formatName(format()), " advert ", id_, " ignored");
        return;
    }
    if (def_.format != AdFormat::Banner) showing_ = shown_ = true;  // until closed or failed to show
    AdsFacility::get().backend().show(id_, def_);
}

// Runs once, whether called by the owner, by reset() or by the destructor. Clearing the listeners
// also releases whatever they captured, and events still queued for this id are dropped in
// apply().
void Advert::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = showing_ = false;
    onAdLoaded.clear();
    onAdFailedToLoad.clear();
    onAdOpening.clear();
    onAdClosed.clear();
    onAdImpressionRecorded.clear();
    onAdFailedToShow.clear();
    onAdPaid.clear();
    onUserEarnedReward.clear();
    auto& f = AdsFacility::get();
    f.backend().destroy(id_);
    f.untrack(id_);
}

void MobileAds::setiOSAppPauseOnBackground(bool pause) { AdsFacility::get().iosPause = pause; }
bool MobileAds::iOSAppPauseOnBackground() { return AdsFacility::get().iosPause; }
void MobileAds::setRequestConfiguration(RequestConfiguration config) {
    AdsFacility::get().requestConfiguration = std::move(config);
}
const RequestConfiguration& MobileAds::requestConfiguration() { return AdsFacility::get().requestConfiguration; }

void MobileAds::initialize(std::function<void()> onComplete) {
    auto& f = AdsFacility::get();
    f.backend().initialize([&f, done = std::move(onComplete)] {
        // The backend may report from any thread, so the flag and the callback go through the
        // queue: initialized() stays false until the next delivery, even if the network is ready
        // at once.
        f.post([&f, done] {
            f.initialized = true;
            if (done) done();
        });
    });
}

bool MobileAds::initialized() { return AdsFacility::get().initialized; }

void MobileAds::openAdInspector(std::function<void(const std::optional<AdError>&)> done) {
    auto& f = AdsFacility::get();
    f.backend().openInspector([&f, done = std::move(done)](const std::optional<AdError>& e) {
        // The error is captured by value, since the backend's reference need not last until
        // delivery.
        f.post([done, e] {
            if (done) done(e);
        });
    });
}

// Work is queued even when the caller is already on the main thread, so it never runs inside this
// call.
void MobileAds::runOnMainThread(std::function<void()> work) { AdsFacility::get().post(std::move(work)); }

// The returned id is what unsubscribe() takes; reset() drops these listeners as well.
int AppStateEventNotifier::subscribe(std::function<void(AppState)> listener) {
    return AdsFacility::get().appState.add(std::move(listener));
}
void AppStateEventNotifier::unsubscribe(int id) { AdsFacility::get().appState.remove(id); }

}  // namespace eng::ads
