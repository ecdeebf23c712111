#pragma once
// Adverts: the calls the game makes to a mobile ads network and the events it gets back.
//
//   auto ad = eng::ads::Advert::create(eng::ads::AdFormat::Rewarded, unitId);
//   ad->onAdLoaded.add([] { ... });
//   ad->onUserEarnedReward.add([](const eng::ads::Reward& r) { ... });
//   ad->load(eng::ads::AdRequest::Builder().addKeyword("racing").build());
//   ...
//   if (ad->isLoaded()) ad->show();
//
// Delivery rules every backend keeps:
// - Every event reaches the game on the main thread, at the start of a frame's UI step,
//   never inside the call that caused it: code after show() or load() always runs first.
//   Backends may raise events on any thread; the facility queues them.
// - A destroyed advert gets no more events. Destroying is also what the advert's
//   destructor does.
// - A full-screen advert shows at most once. Its events come in this order: opening,
//   impression, (user earned reward: rewarded formats, only for an advert watched to its
//   end), closed; or failed to show instead of all of them.
//
// Behind it: the offline house-advert network on desktop (engine/ads), the mobile ads SDK on
// Android. Chosen at start-up; the game never sees which.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::ads {

/// Content file of the advert settings (units, store links, offline network), read by the
/// game's ads adapter and by the offline network.
inline constexpr const char* kSettingsFile = "config/ads.json";

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen, RewardedInterstitial };
/// "Interstitial", "Rewarded", "Banner", "AppOpen", "RewardedInterstitial".
std::string_view formatName(AdFormat format);
/// False when `name` is not one of the names above.
bool parseFormat(std::string_view name, AdFormat& out);

struct AdError {
    int code = 0;
    std::string message;
};
/// What an impression earned, as the network reports it (value in micros of the currency).
struct AdValue {
    std::string currencyCode;
    int64_t value = 0;
};
struct Reward {
    std::string type;
    double amount = 0;
};
enum class AppState { Background, Foreground };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdPosition { Top, Bottom };
/// Banner size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
};

/// Child-directed treatment left to the network.
inline constexpr int kChildDirectedUnspecified = -1;
/// Test device identifier that stands for every simulator.
inline constexpr std::string_view kSimulatorTestDevice = "SIMULATOR";

struct RequestConfiguration {
    int tagForChildDirectedTreatment = kChildDirectedUnspecified;
    std::vector<std::string> testDeviceIds;
};

/// One advert request. Every load takes a fresh one.
class AdRequest {
public:
    class Builder {
    public:
        Builder& addKeyword(std::string keyword) {
            keywords_.push_back(std::move(keyword));
            return *this;
        }
        AdRequest build() const { return AdRequest(keywords_); }

    private:
        std::vector<std::string> keywords_;
    };
    const std::vector<std::string>& keywords() const { return keywords_; }

private:
    explicit AdRequest(std::vector<std::string> k) : keywords_(std::move(k)) {}
    std::vector<std::string> keywords_;
};

/// A list of listeners. A listener may add or remove listeners while it runs.
template <typename... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;
    /// Returns an id for remove().
    int add(Listener f) {
        listeners_.emplace_back(++nextId_, std::move(f));
        return nextId_;
    }
    void remove(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    void invoke(Args... args) const {
        auto copy = listeners_;
        for (const auto& l : copy) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

/// One advert of one format for one advert unit. Owned by the game through a shared_ptr.
class Advert {
public:
    struct Def {
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        AdSize size = AdSize::banner();                       // banners
        AdPosition position = AdPosition::Bottom;             // banners
        ScreenOrientation orientation = ScreenOrientation::Portrait;  // app-open adverts
    };
    /// A new advert; nothing is fetched until load().
    static std::shared_ptr<Advert> create(Def def);
    static std::shared_ptr<Advert> create(AdFormat format, std::string unitId) {
        return create(Def{.format = format, .unitId = std::move(unitId)});
    }
    ~Advert();
    Advert(const Advert&) = delete;
    Advert& operator=(const Advert&) = delete;

    AdFormat format() const { return def_.format; }
    const std::string& unitId() const { return def_.unitId; }
    /// Unique in the process; names the advert in log lines.
    uint64_t id() const { return id_; }
    bool isLoaded() const { return loaded_; }
    /// From show() until closed or failed to show (full-screen formats).
    bool isShowing() const { return showing_; }
    bool wasShown() const { return shown_; }
    bool isDestroyed() const { return destroyed_; }

    /// Fetches the advert: loaded or failed to load follows.
    void load(const AdRequest& request);
    /// Shows it (a banner: puts it on screen). An advert that is not loaded is handed to the
    /// network all the same, which answers failed to show.
    void show();
    /// Takes it off screen and forgets it; no events after this.
    void destroy();

    AdEvent<> onAdLoaded;
    AdEvent<const AdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;     // presented
    AdEvent<> onAdClosed;      // dismissed
    AdEvent<> onAdImpressionRecorded;
    AdEvent<const AdError&> onAdFailedToShow;
    AdEvent<const AdValue&> onAdPaid;
    AdEvent<const Reward&> onUserEarnedReward;

    // ---- facility side ----
    struct Access;

private:
    explicit Advert(Def def);
    Def def_;
    uint64_t id_ = 0;
    bool loaded_ = false;
    bool showing_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
};

/// Network-wide calls.
class MobileAds {
public:
    /// iOS: pause the app while a full-screen advert is on screen. Kept, unused elsewhere.
    static void setiOSAppPauseOnBackground(bool pause);
    static bool iOSAppPauseOnBackground();
    static void setRequestConfiguration(RequestConfiguration config);
    static const RequestConfiguration& requestConfiguration();
    /// Starts the network; `onComplete` runs on the main thread at a later frame.
    static void initialize(std::function<void()> onComplete);
    static bool initialized();
    /// Opens the network's advert inspector; `done` gets an error or nothing.
    static void openAdInspector(std::function<void(const std::optional<AdError>&)> done);
    /// Runs `work` on the main thread at the start of the next frame's UI step. Any thread.
    static void runOnMainThread(std::function<void()> work);
};

/// The app going to the background or coming back.
class AppStateEventNotifier {
public:
    /// Returns an id for unsubscribe(). Listeners run on the main thread.
    static int subscribe(std::function<void(AppState)> listener);
    static void unsubscribe(int id);
};

}  // namespace eng::ads
