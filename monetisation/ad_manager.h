#pragma once
// The ad manager as far as the race HUD needs it: interstitials and rewarded videos asked
// for by pages, the reward number of the video in progress, and the reward dispatch that
// pays a watched video to its page. The adverts themselves are not shown yet: the requests
// are logged and counted.

#include "platform/scene.h"

class AdManager : public eng::Component {
    ENG_COMPONENT(AdManager)
public:
    /// The live ad manager; empty when none exists.
    static eng::Ref<AdManager> Instance;

    /// Reward number of the rewarded video in progress; 0 = none. 6 = the race's doubled
    /// coin reward.
    int rewardnum = 0;
    int interstitialsAsked = 0;  // ShowInterstitial calls
    int rewardedAsked = 0;       // ShowRewarded calls

    static void reflect(eng::FieldList<AdManager>& r);

    void ShowInterstitial();
    /// Shows the loaded rewarded video. The caller sets rewardnum after this returns.
    void ShowRewarded();
    /// A rewarded video paid: runs the handler of rewardnum, then the race's nitro video
    /// when one is pending.
    void OnRewardedEarned();

    void onCreate() override;
};
