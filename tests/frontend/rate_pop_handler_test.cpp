// The five-star rating popup, reached from the settings popup; "IsRated" and the store page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/rate_pop_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

class RatePopTest : public FrontendTest {
protected:
    void openRating() {
        launchToMainPage();
        click("SettingsBtn");
        run(1);
        click("SettingsPopup/PopUp/RateBtn");
        ASSERT_TRUE(shown("RatePopup"));
        run(0.5f);  // it drops in
    }
    static int filled() {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += shown("RatePopup/PopUp/Star" + std::to_string(i) + "/Fill");
        return n;
    }
};

TEST_F(RatePopTest, StarsPickTheButtonAndStayFilled) {
    openRating();
    EXPECT_EQ(filled(), 0);
    EXPECT_FALSE(shown("RatePopup/PopUp/RateBtn"));
    EXPECT_FALSE(shown("RatePopup/PopUp/ThankYouBtn"));
    struct Step {
        int star, filled;
        bool rate;
    };
    // Fewer than four stars thank; four or five offer the store. Stars past the one
    // clicked keep what they show, so five then two leaves all five filled.
    for (const Step& s : {Step{3, 3, false}, Step{4, 4, true}, Step{5, 5, true}, Step{2, 5, false}}) {
        click("RatePopup/PopUp/Star" + std::to_string(s.star));
        EXPECT_EQ(filled(), s.filled) << "after star " << s.star;
        EXPECT_EQ(shown("RatePopup/PopUp/RateBtn"), s.rate) << "after star " << s.star;
        EXPECT_EQ(shown("RatePopup/PopUp/ThankYouBtn"), !s.rate) << "after star " << s.star;
    }
    EXPECT_FALSE(eng::Store::hasKey("IsRated"));
}

TEST_F(RatePopTest, RatingOpensTheStorePageRemembersAndTellsTheListeners) {
    int told = 0;
    const int id = RatePopHandler::subscribeRateSuccess([&] { ++told; });
    openRating();
    click("RatePopup/PopUp/Star5");
    click("RatePopup/PopUp/RateBtn");
    RatePopHandler::unsubscribeRateSuccess(id);
    EXPECT_EQ(eng::Store::getString("IsRated", ""), "true");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(shown("RatePopup"));
    ASSERT_EQ(eng::Url::opened().size(), 1u);
    EXPECT_EQ(eng::Url::opened()[0].rfind("market://details?id=", 0), 0u) << eng::Url::opened()[0];
    // It can be opened again; the thank-you rates without the store and without listeners.
    click("SettingsPopup/PopUp/RateBtn");
    run(0.5f);
    click("RatePopup/PopUp/Star1");
    click("RatePopup/PopUp/ThankYouBtn");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(eng::Url::opened().size(), 1u);
    EXPECT_FALSE(shown("RatePopup"));
    press("back");  // the settings popup is next in line for the back key
    EXPECT_FALSE(shown("SettingsPopup"));
}

TEST_F(RatePopTest, AStoreAddressThatIsNotAUrlIsRefusedAndThePlayerIsThankedAllTheSame) {
    // A content folder whose store settings name a command line, not an address.
    const auto dir = std::filesystem::temp_directory_path() / "truckrace_rate_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config");
    for (const char* sub : {"scenes", "resources", "textures", "sounds", "catalogues", "build.json", "tracks"})
        std::filesystem::create_symlink(std::filesystem::path(eng::Resources::contentRoot()) / sub, dir / sub);
    std::ofstream(dir / "config/ads.json") << R"({"store": {"appDetailsAddress": "sh -c 'touch /tmp/x' {id}"}})";
    const std::string root = eng::Resources::contentRoot();
    eng::Resources::setContentRoot(dir.string());
    openRating();
    eng::log::Capture cap;
    click("RatePopup/PopUp/Star4");
    click("RatePopup/PopUp/RateBtn");
    eng::Resources::setContentRoot(root);
    EXPECT_NE(cap.text().find("refused to open"), std::string::npos) << cap.text();
    EXPECT_TRUE(eng::Url::opened().empty());
    EXPECT_EQ(eng::Store::getString("IsRated", ""), "true");
    EXPECT_FALSE(shown("RatePopup"));
    click("SettingsPopup/PopUp/CloseBtn");
    EXPECT_FALSE(shown("SettingsPopup")) << "the page goes on";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fetest
