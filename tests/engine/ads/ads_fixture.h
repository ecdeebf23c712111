#pragma once
// A clean engine with the ads facility in the frame loop and a fresh offline network, whose
// settings a test may change before it loads or shows anything.
#include <string>
#include <vector>

#include "engine/ads/ads_facility.h"
#include "engine/ads/ads_setup.h"
#include "engine/ads/house_advert.h"
#include "engine/ads/offline_network.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/engine_fixture.h"

namespace adstest {

class AdsTest : public ::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerUiComponents();
        eng::ads::registerAdsComponents();
        auto& f = eng::ads::AdsFacility::get();
        f.install();
        f.reset();
        auto n = std::make_unique<eng::ads::OfflineNetwork>();
        network = n.get();
        f.setBackend(std::move(n));
    }
    void TearDown() override {
        eng::ads::AdsFacility::get().reset();
        EngineTest::TearDown();
    }
    eng::ads::OfflineNetworkSettings& settings() { return network->settings(); }
    /// Runs frames of 0.1 s until `seconds` have passed.
    static void seconds(float s) { frames(static_cast<int>(s * 10 + 0.5f), 0.1f); }
    static eng::ads::HouseAdvert* onScreen() { return eng::ads::HouseAdvert::current.get(); }

    eng::ads::OfflineNetwork* network = nullptr;
};

/// Records an advert's events as words, in order.
struct EventLog {
    std::vector<std::string> events;
    void watch(eng::ads::Advert& a) {
        a.onAdLoaded.add([this] { events.push_back("loaded"); });
        a.onAdFailedToLoad.add([this](const eng::ads::AdError&) { events.push_back("failedToLoad"); });
        a.onAdOpening.add([this] { events.push_back("opening"); });
        a.onAdImpressionRecorded.add([this] { events.push_back("impression"); });
        a.onUserEarnedReward.add([this](const eng::ads::Reward&) { events.push_back("earned"); });
        a.onAdClosed.add([this] { events.push_back("closed"); });
        a.onAdFailedToShow.add([this](const eng::ads::AdError&) { events.push_back("failedToShow"); });
    }
    std::string joined() const {
        std::string s;
        for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

}  // namespace adstest
