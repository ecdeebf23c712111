#pragma once
// The one persistent object through which every page asks for adverts, and the one place
// that turns a rewarded video watched to its end into a reward. It also counts the
// launches, offers the launch bonuses, opens the store for rating and the publisher's other
// games, and takes the player to the menu after a bonus. It reaches the ad network only
// through the ads adapter on the same object.
//
// Rewards. A page starts a video with ShowRewardedVideo(its RewardNumber), or with
// ShowRewarded() and `rewardnum` set in the same call (before or after); when the video has
// run to its end the ad manager pays the reward of that number through the page's handler
// (reward_handlers.h), then sets `rewardnum` back to 0. A number belongs to one video: when that video closes early, fails to show or
// cannot start, the number is dropped and nothing is paid, so it can never be paid by a
// later video. A reward whose page is gone pays nothing and says so in the log.

#include <string>

#include "monetisation/reward_number.h"
#include "platform/ads.h"
#include "platform/scene.h"

namespace eng {
class Text;
}

class AdManager : public eng::Component {
    ENG_COMPONENT(AdManager)
public:
    /// The stored instance (the first ad manager created); empty when there is none.
    static eng::Ref<AdManager> Instance;
    /// The stored instance; when none is stored, the first AdManager of the loaded scenes
    /// (stored from then on). Null when there is none.
    static AdManager* Get();

    std::string PackageName;  // the app's package name, for the rating page
    int rewardnum = 0;        // RewardNumber of the rewarded video in progress (toInt); 0 none
    bool Showmainad = false;  // an interstitial may be shown now
    eng::Ref<eng::GameObject> Ratepopup;
    eng::Ref<eng::GameObject> Welcomepopup;
    eng::Ref<eng::GameObject> Welcomebackpoup;
    eng::Ref<eng::GameObject> loadingimage;
    /// Optional line on the welcome-back popup that tells the player a video paid nothing.
    eng::Ref<eng::Text> videoStatusText;
    int interstitialsAsked = 0;  // ShowInterstitial calls, shown or not
    int rewardedAsked = 0;       // ShowRewarded calls

    /// Listeners told that the rewarded video of reward number `n` ended without paying
    /// (None when the video had no number).
    static inline eng::ads::AdEvent<RewardNumber> rewardNotPaid;

    static constexpr int kWelcomeCoins = 1000;
    static constexpr int kWelcomeBackCoins = 1500;
    static constexpr int kVideoCoins = 2500;
    static constexpr float kInterstitialCooldownSeconds = 10;
    static constexpr float kMenuDelaySeconds = 4;
    static constexpr int kMenuBuildIndex = 1;

    static void reflect(eng::FieldList<AdManager>& r);
    void onCreate() override;
    void onDestroy() override;
    /// Hides the loading overlay: it covers only the wait for the next scene.
    void onSceneLoaded() override;

    /// Shows an interstitial unless one was shown less than 10 s ago.
    void ShowInterstitial();
    /// Shows the loaded rewarded video and loads the next. The caller sets rewardnum in the
    /// same call; the reward always comes later.
    void ShowRewarded();
    /// ShowRewarded(), then `rewardnum` := `rewardNumber`.
    void ShowRewardedVideo(RewardNumber rewardNumber);
    void ShowBanner();
    void HideBanner();
    /// The ads adapter: the rewarded video in progress has earned its reward.
    void OnRewardedEarned();
    /// The ads adapter: the rewarded video in progress closed early or failed to show.
    void OnRewardedNotPaid();

    void callbonus();
    void welcomeclaim();
    void welcomebackclaim();
    void welcomebackvideo();
    void RateUS();
    void ShowMoregames();
    void CallMenu();

    /// "Class.method" of the page handler of reward `number`, or "" for None.
    static const char* rewardHandlerName(RewardNumber number);

    /// Timed steps, callable by name.
    eng::Sequence InterstitialCooldown();
    eng::Sequence LoadMenu();
    void DropRewardNumber();

private:
    /// ShowRewardedVideo as scene wiring calls it, with the number as stored.
    void showRewardedVideoNumbered(int rewardNumber);
    void notPaid(const char* why);
    bool menuRequested_ = false;
};
