/*
 * Links the reward dispatch to the race HUD through two finders that read RaceUI::instance at
 * payment time, so registration needs no HUD.
 */
#include "monetisation/race_rewards.h"

#include "monetisation/reward_handlers.h"
#include "race/race_ui.h"

void registerRaceRewards() {
    RewardHandlers::addFinder(RewardNumber::DoubleRaceReward, []() -> RewardHandlers::Handler {
        RaceUI* ui = RaceUI::instance.get();
        if (!ui) return {};
        // The reference is tested again because the handler runs after this lookup.
        return [hud = eng::Ref<RaceUI>(ui)] {
            if (hud) hud->video2xreward();
        };
    });
    RewardHandlers::setNitroFinder([] {
        RaceUI* ui = RaceUI::instance.get();
        if (!ui || !ui->getnitrovideo) return false;
        ui->nitrovideosuss();
        return true;
    });
}
