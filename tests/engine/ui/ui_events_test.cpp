/*
 * Plays scripted clicks and touches against small canvases and counts which callbacks run. Each
 * test builds a rig from a screen size and a script, adds its elements, then steps frames of 0.05
 * s, in which input is read, events are dispatched and the canvas is updated, in that order. The
 * number of frames therefore decides which script lines have taken effect when a check runs.
 * Script positions are screen pixels with y up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/ui/ui_fixture.h"

namespace eng::ui {
namespace {

using test::UiRig;

std::string clickAt(Vec2 p) {
    return "t=0.1 click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

TEST(UiClicks, AScriptedClickFiresTheButtonAtEveryScreenSizeAndAClickOutsideDoesNot) {
    struct Case {
        Vec2 screen;
        float scale;  // expected scale factor (match height)
    };
    const Case cases[] = {{{1280, 720}, 1.0f}, {{1920, 1080}, 1.5f}, {{2400, 1080}, 1.5f}};
    for (const auto& c : cases) {
        // The button reaches 80 x 30 units from its centre, so `inside` is 5 units within its
        // corner and `outside` 5 units past its right side. At 1920x1080 `inside` is (960 + 275 *
        // 1.5, 540 + 125 * 1.5) = (1372.5, 727.5).
        Vec2 centre = c.screen * 0.5f;
        // A centred button 160 x 60 at (200, 100), and one in the top-right corner.
        Vec2 inside = centre + Vec2{200 + 75, 100 + 25} * c.scale;
        Vec2 outside = centre + Vec2{200 + 85, 100} * c.scale;
        Vec2 corner = Vec2{c.screen.x - 60 * c.scale, c.screen.y - 40 * c.scale};
        for (auto [at, expectMain, expectCorner] :
             {std::tuple{inside, 1, 0}, std::tuple{outside, 0, 0}, std::tuple{corner, 0, 1}}) {
            // Every click needs its own rig, because script time starts with the rig.
            UiRig rig(c.screen, clickAt(at));
            rig.canvas.scaler.matchWidthOrHeight = 1;
            int clicks = 0, cornerClicks = 0;
            UiRig::button(rig.canvas.root(), "Play", {200, 100}, {160, 60}, clicks);
            Node& cb = UiRig::panel(rig.canvas.root(), "Settings", {-50, -30}, {80, 40});
            cb.rect.anchorMin = cb.rect.anchorMax = {1, 1};
            auto b = std::make_unique<Button>();
            b->onClick.addListener([&] { ++cornerClicks; });
            cb.widget = std::move(b);
            rig.frames(4);
            EXPECT_EQ(clicks, expectMain) << c.screen.x << "x" << c.screen.y << " at " << at.x << "," << at.y;
            EXPECT_EQ(cornerClicks, expectCorner) << c.screen.x << "x" << c.screen.y;
        }
    }
}

TEST(UiClicks, TopMostTargetWinsAndHiddenOrDisabledButtonsDoNotFire) {
    // The frame steps below end at 0.15, 0.35, 0.55 and 0.75 s, so each holds exactly one click or
    // tap. Changing a step count moves an input into another stage.
    UiRig rig({1280, 720}, "t=0.1 click 640 360\nt=0.3 click 640 360\nt=0.5 click 640 360\nt=0.65 touch 3 down 640 360\nt=0.7 touch 3 up 640 360\n");
    int back = 0, front = 0;
    Button& behind = UiRig::button(rig.canvas.root(), "Behind", {0, 0}, {200, 200}, back);
    (void)behind;
    Node& cover = UiRig::panel(rig.canvas.root(), "Cover", {0, 0}, {100, 100});  // plain image on top
    rig.frames(3);
    EXPECT_EQ(back, 0);  // the image drawn over it takes the click
    // Without this the cover would go on taking the clicks, and the last two could never reach
    // Behind.
    cover.image->raycastTarget = false;
    Button& top = UiRig::button(rig.canvas.root(), "Front", {0, 0}, {50, 50}, front);
    top.interactable = false;
    rig.frames(4);
    EXPECT_EQ(front, 0);  // not interactable: swallows the click, does nothing
    EXPECT_EQ(back, 0);
    rig.canvas.root().find("Front")->setActive(false);
    rig.frames(4);
    EXPECT_EQ(back, 1);   // hidden elements are not hit
    rig.frames(4);
    EXPECT_EQ(back, 2);   // touches click too
}

TEST(UiClicks, PressAndReleaseMustBothLandOnTheButton) {
    // The button covers x 590 to 690, so the finger leaves it before lifting at 900.
    UiRig rig({1280, 720}, R"(
        t=0.1 touch 0 down 640 360
        t=0.2 touch 0 move 900 360
        t=0.3 touch 0 up 900 360
    )");
    int clicks = 0, downs = 0, ups = 0;
    UiRig::button(rig.canvas.root(), "Pedal", {0, 0}, {100, 100}, clicks);
    Node& pedal = *rig.canvas.root().find("Pedal");
    pedal.onPointerDown.addListener([&](const PointerEvent&) { ++downs; });
    pedal.onPointerUp.addListener([&](const PointerEvent&) { ++ups; });
    rig.frames(8);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);  // the release is delivered to the pressed element wherever it lands
    EXPECT_EQ(clicks, 0);
}

TEST(UiClicks, RemoveAllListenersKeepsSceneWiredOnes) {
    UiRig rig({1280, 720}, clickAt({640, 360}));
    int code = 0, wired = 0;
    Button& b = UiRig::button(rig.canvas.root(), "Accept", {0, 0}, {100, 100}, code);
    // The listener added by UiRig::button is an ordinary one and is removed; only the persistent
    // one survives.
    b.onClick.addPersistent("Page.Accept", [&] { ++wired; });
    b.onClick.removeAllListeners();
    rig.frames(4);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(wired, 1);
}

}  // namespace
}  // namespace eng::ui
