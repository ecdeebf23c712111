#pragma once

/// The race HUD's rewards: the doubled race reward (RewardNumber::DoubleRaceReward) and the nitro video, paid on
/// the HUD of the running race when there is one.
void registerRaceRewards();
