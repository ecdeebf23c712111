// Distance roll-off and Doppler arithmetic.

#include <gtest/gtest.h>

#include "engine/audio/spatial.h"

namespace {

using eng::AudioRolloffMode;
using eng::audio::distanceGain;

// Logarithmic gain is minimum over distance: 3 / 6 = 0.5. Linear runs from 1 at 3 to 0 at 50: (50
// - 26.5) / 47 = 0.5. Custom reads the curve at distance / maximum: 12.5 / 50 = 0.25 lies halfway
// between the first two points, so 0.6.
TEST(Rolloff, GainByModeAndDistance) {
    const std::vector<eng::Vec2> curve{{0, 1}, {0.5f, 0.2f}, {1, 0}};
    struct Case {
        AudioRolloffMode mode;
        float distance, gain;
    };
    // Minimum distance 3, maximum 50 (the trucks' engine and wheel sources).
    for (Case c : {Case{AudioRolloffMode::Logarithmic, 0, 1}, Case{AudioRolloffMode::Logarithmic, 3, 1},
                   Case{AudioRolloffMode::Logarithmic, 6, 0.5f}, Case{AudioRolloffMode::Logarithmic, 50, 0.06f},
                   Case{AudioRolloffMode::Logarithmic, 500, 0.06f},  // held at the maximum distance's level
                   Case{AudioRolloffMode::Linear, 2, 1}, Case{AudioRolloffMode::Linear, 26.5f, 0.5f},
                   Case{AudioRolloffMode::Linear, 50, 0}, Case{AudioRolloffMode::Linear, 80, 0},
                   Case{AudioRolloffMode::Custom, 0, 1}, Case{AudioRolloffMode::Custom, 12.5f, 0.6f},
                   Case{AudioRolloffMode::Custom, 25, 0.2f}, Case{AudioRolloffMode::Custom, 60, 0}})
        EXPECT_NEAR(distanceGain(c.mode, c.distance, 3, 50, curve), c.gain, 1e-5f)
            << eng::enumName(c.mode) << " at " << c.distance;
}

TEST(Rolloff, DegenerateSettingsStayFinite) {
    EXPECT_EQ(distanceGain(AudioRolloffMode::Linear, 5, 3, 3, {}), 0.0f);
    // Being inside the minimum wins even when the maximum is lower: 2 is within 3, so the gain is
    // full.
    EXPECT_EQ(distanceGain(AudioRolloffMode::Linear, 2, 3, 1, {}), 1.0f);
    EXPECT_NEAR(distanceGain(AudioRolloffMode::Logarithmic, 10, 0, 50, {}), 1e-5f, 1e-5f);
    EXPECT_EQ(distanceGain(AudioRolloffMode::Custom, 10, 1, 50, {}), 1.0f) << "no curve: no fade";
    // With a maximum of 0 there is no fraction to look up, and the gain is that of the curve's far
    // end.
    EXPECT_EQ(distanceGain(AudioRolloffMode::Custom, 10, 1, 0, {{0, 1}, {1, 0}}), 0.0f);
}

TEST(Doppler, ApproachRaisesRecedeLowersAndLevelScales) {
    using eng::audio::dopplerFactor;
    const eng::Vec3 here{}, there{0, 0, 100}, toward{0, 0, -30}, away{0, 0, 30};
    const float c = eng::audio::kSpeedOfSound;
    // The source's approach speed comes off c in the divisor, while a listener's own approach is
    // added to the dividend.
    EXPECT_NEAR(dopplerFactor(there, toward, here, {}, 1), c / (c - 30), 1e-4f);
    EXPECT_NEAR(dopplerFactor(there, away, here, {}, 1), c / (c + 30), 1e-4f);
    EXPECT_NEAR(dopplerFactor(there, {}, here, away, 1), (c + 30) / c, 1e-4f) << "listener closing in";
    EXPECT_NEAR(dopplerFactor(there, toward, here, {}, 5), c / (c - 150), 1e-4f) << "level 5";
    // The level multiplies the speed, 60 * 5 = 300, and the factor is held at 4.
    EXPECT_NEAR(dopplerFactor(there, {0, 0, -60}, here, {}, 5), 4.0f, 1e-4f) << "capped";
    EXPECT_EQ(dopplerFactor(there, toward, here, {}, 0), 1.0f);
    // Equal positions give no direction to measure the speeds along.
    EXPECT_EQ(dopplerFactor(here, toward, here, {}, 1), 1.0f) << "same place";
    // Travelling together: no shift.
    EXPECT_NEAR(dopplerFactor(there, away, here, away, 1), 1.0f, 1e-5f);
}

}  // namespace
