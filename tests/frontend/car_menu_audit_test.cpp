// Every page and popup of "CarMenu" through the UI audit at 16:9, 19.5:9 and 4:3, the scene
// loaded at each size (the pages place their corner buttons from the screen when they open):
// text 24 px and buttons 96 px at the reference, nothing overlapping or off the screen.

#include <gtest/gtest.h>

#include "platform/store.h"
#include "tests/frontend/car_menu_fixture.h"
#include "tests/support/ui_audit.h"

namespace fetest {
namespace {

class CarMenuAudit : public CarMenuTest, public ::testing::WithParamInterface<eng::Vec2> {
protected:
    void expectClean(const std::string& what) {
        settle(2.0f);  // the last entrance (the coins box) ends at 1.6 s
        test::UiAuditRules rules;
        rules.screens = {screen_};
        test::UiAudit a = test::auditUiNow(rules);
        EXPECT_TRUE(a.ok()) << what << " at " << screen_.x << "x" << screen_.y << ":\n" << a.report();
    }
};

TEST_P(CarMenuAudit, EveryPageAndPopupIsLegibleAndInOnePiece) {
    useScreen(GetParam());
    visitEveryPage([&](const std::string& page) { expectClean(page); });
}

TEST_F(CarMenuTest, APageFollowsTheWindowWhenItIsResized) {
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle(2);
    for (eng::Vec2 s : {eng::Vec2{2340, 1080}, eng::Vec2{1024, 768}}) {
        useScreen(s);
        settle(0.5f);
        test::UiAuditRules rules;
        rules.screens = {s};
        test::UiAudit a = test::auditUiNow(rules);
        EXPECT_TRUE(a.ok()) << "truck page resized to " << s.x << "x" << s.y << ":\n" << a.report();
        const eng::GameObject* back = object("VehicleSelectPanel/BackBtn");
        ASSERT_TRUE(back);
        EXPECT_LT(centreOf(const_cast<eng::GameObject&>(*back)).x, 0.12f * s.x) << "the back button stays in its corner";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CarMenuAudit,
                         ::testing::Values(eng::Vec2{1280, 720}, eng::Vec2{2340, 1080}, eng::Vec2{1024, 768}),
                         [](const auto& p) { return std::to_string(int(p.param.x)) + "x" + std::to_string(int(p.param.y)); });

}  // namespace
}  // namespace fetest
