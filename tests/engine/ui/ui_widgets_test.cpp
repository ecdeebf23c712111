/*
 * Checks that UI widgets change state and notify their listeners as often as they should. The
 * slider, dropdown and input field tests feed a UiRig a timed input script and step it frame by
 * frame; the counts passed to frames() fit the script times at 0.05 s a frame, so a change to
 * either moves the moment at which the expectations run. Toggles are clicked directly with a
 * placeholder node, and the animator is stepped through Canvas::update with chosen time steps.
 */
#include <gtest/gtest.h>

#include "engine/ui/animator.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "platform/log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::ui {
namespace {

using test::UiRig;

TEST(Slider, PointerAndCodeSetTheValueAndTheFillFollows) {
    // A 400-unit slider centred on screen: x 440..840.
    UiRig rig({1280, 720}, "t=0.1 touch 0 down 540 360\nt=0.15 touch 0 move 740 360\nt=0.2 touch 0 move 2000 360\n");
    Node& n = UiRig::panel(rig.canvas.root(), "Volume", {0, 0}, {400, 20});
    auto s = std::make_unique<Slider>();
    // Taken before the move: handing over the unique_ptr leaves the widget at the same address, so
    // the reference holds for as long as the node keeps it.
    Slider& slider = *s;
    n.widget = std::move(s);
    Node& fill = n.addChild("Fill");
    slider.fillRect = &fill;
    std::vector<float> seen;
    slider.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The second frame reaches the press at x 540: (540 - 440) / 400 = 0.25. The next one moves to
    // 740, which gives 300 / 400 = 0.75.
    rig.frames(2);
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    rig.frames(1);
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill.rect.anchorMax.x, 0.75f, 1e-4f);
    rig.frames(1);
    EXPECT_EQ(slider.value(), 1.0f);  // clamped past the end
    slider.setValue(0.5f);            // code changes notify too
    slider.setValueWithoutNotify(0.2f);
    // NaN is stored as 0. The silent 0.2 just before makes this a real change, so the listener
    // hears 0.0 last and never sees 0.2.
    slider.setValue(std::nanf(""));
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f, 0.5f, 0.0f}));
}

// A setIsOn made inside a listener still changes the other toggle but calls no further listener,
// hence one call per click. If it did, touch's listener would turn touch on and tilt off again,
// and the two would call each other without end.
TEST(Toggle, TogglesWhoseListenersSetEachOtherDoNotRecurse) {
    // Touch and tilt controls: each listener turns its own toggle on and the other off.
    Toggle touch, tilt;
    touch.setIsOnWithoutNotify(true);
    tilt.setIsOnWithoutNotify(false);
    int calls = 0;
    touch.onValueChanged.addListener([&](bool) { ++calls; touch.setIsOn(true); tilt.setIsOn(false); });
    tilt.onValueChanged.addListener([&](bool) { ++calls; touch.setIsOn(false); tilt.setIsOn(true); });
    Node dummy;
    tilt.click(dummy, {});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tilt.isOn());
    EXPECT_FALSE(touch.isOn());
    touch.click(dummy, {});
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(touch.isOn());
    EXPECT_FALSE(tilt.isOn());
}

TEST(Toggle, GroupKeepsOneOnAndTheCheckmarkFollows) {
    ToggleGroup g;
    Toggle a, b;
    Node markA;
    a.graphic = &markA;
    g.add(a);
    g.add(b);
    // Leaves a as the only toggle on, which the next click needs in order to test the group's
    // refusal to go empty.
    b.setIsOnWithoutNotify(false);
    Node dummy;
    a.click(dummy, {});  // on and alone in a group that may not switch off: stays on
    EXPECT_TRUE(a.isOn());
    b.click(dummy, {});
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    // Nobody clicked a this time: the group switched it off, and its graphic has to follow that
    // path too.
    EXPECT_FALSE(markA.active());
}

TEST(Dropdown, OpensChoosesAnOptionAndClosesOnBack) {
    // Dropdown 200 x 40 at the centre; its list opens below with 40-unit items.
    UiRig rig({1280, 720}, "t=0.1 click 640 360\nt=0.2 click 640 280\nt=0.3 click 640 360\nt=0.4 back\n");
    Node& n = UiRig::panel(rig.canvas.root(), "Quality", {0, 0}, {200, 40});
    Node& caption = n.addChild("Label");
    caption.text = std::make_unique<Text>();
    auto d = std::make_unique<Dropdown>();
    Dropdown& dd = *d;
    n.widget = std::move(d);
    dd.options = {{"Low", nullptr}, {"Medium", nullptr}, {"High", nullptr}};
    dd.captionText = &caption;
    dd.refreshShownValue();
    std::vector<int> seen;
    dd.onValueChanged.addListener([&](int v) { seen.push_back(v); });
    // Frames at 0.05, 0.10 and 0.15 s: the press falls in the second and the release, which opens
    // the list, in the third.
    rig.frames(3);  // a click takes two frames: down, then up
    EXPECT_TRUE(dd.isOpen());
    rig.frames(2);  // items are 40 high from the bottom edge at y 340: item 1 spans 260..300
    EXPECT_FALSE(dd.isOpen());
    EXPECT_EQ(caption.text->text, "Medium");
    rig.frames(2);
    EXPECT_TRUE(dd.isOpen());
    rig.frames(1);
    EXPECT_FALSE(dd.isOpen());
    EXPECT_TRUE(rig.events.backConsumed());
    // Only the choice notifies; opening the list twice and closing it with back add nothing.
    EXPECT_EQ(seen, (std::vector<int>{1}));
    // Three options allow indices 0..2, so 99 is held at 2.
    dd.setValue(99);
    EXPECT_EQ(dd.value(), 2);
}

// The three items need 120 units and only 40 are left below. Placed above, the list covers y
// 80..200, and the click at 140 hits the middle item.
TEST(Dropdown, OpensAboveWhenTheScreenEndsBelowIt) {
    // A dropdown 40 high near the bottom edge (y 40..80): three 40-unit items do not fit below.
    UiRig rig({1280, 720}, "t=0.1 click 640 60\nt=0.2 click 640 140\n");
    Node& n = UiRig::panel(rig.canvas.root(), "Quality", {0, -300}, {200, 40});
    auto d = std::make_unique<Dropdown>();
    Dropdown& dd = *d;
    n.widget = std::move(d);
    dd.options = {{"Low", nullptr}, {"Medium", nullptr}, {"High", nullptr}};
    rig.frames(3);
    ASSERT_TRUE(dd.isOpen());
    rig.frames(2);  // the list stands on the dropdown's top edge (y 80): item 1 spans 120..160
    EXPECT_FALSE(dd.isOpen());
    EXPECT_EQ(dd.value(), 1);
}

TEST(InputField, TypingBackspaceReturnAndBackCancel) {
    UiRig rig({1280, 720}, R"(
        t=0.1 click 640 360
        t=0.2 text Trucker
        t=0.3 key tap Backspace
        t=0.4 key tap Return
        t=0.6 click 640 360
        t=0.7 text XYZ
        t=0.8 back
    )");
    Node& n = UiRig::panel(rig.canvas.root(), "Name", {0, 0}, {300, 50});
    Node& label = n.addChild("Text");
    label.text = std::make_unique<Text>();
    auto f = std::make_unique<InputField>();
    InputField& field = *f;
    n.widget = std::move(f);
    field.textComponent = &label;
    // Typing stays under this limit (Trucke plus XYZ is 9 characters), so only the setText at the
    // end is cut.
    field.characterLimit = 10;
    std::vector<std::string> ended;
    field.onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    // Nine frames reach 0.45 s, just past Return: seven letters less one leave "Trucke", reported
    // once.
    rig.frames(9);
    EXPECT_EQ(ended, (std::vector<std::string>{"Trucke"}));
    EXPECT_EQ(label.text->text, "Trucke");
    rig.frames(8);
    EXPECT_EQ(field.text(), "Trucke");  // back restored the text the edit began with
    // Cancelling ends the edit as well, so the listener is called a second time.
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(field.isFocused());
    field.setText("A very long player name");
    EXPECT_EQ(field.text(), "A very lon");
}

// The trigger name picks the clip stored under the same key. A zero step starts it at time 0, and
// later steps add up to the clip's time.
TEST(Animator, FadeTriggerRunsTheClipOnScaledTime) {
    Canvas c;
    Node& label = c.root().addChild("CountDown");
    label.animator = std::make_unique<Animator>();
    label.animator->clips["Fade"] = AnimClip::fade(1.0f);
    label.animator->clips["Fade"].events.push_back({0.5f, "activateclosebtn"});
    std::vector<std::string> events;
    label.animator->onEvent = [&](const std::string& m) { events.push_back(m); };
    label.animator->setTrigger("Fade");
    c.update(0.0f);
    EXPECT_EQ(label.alpha, 1.0f);
    c.update(0.25f);
    c.update(0.0f);  // paused: holds
    c.update(0.25f);
    EXPECT_NEAR(label.alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(label.rect.localScale.x, 1.25f, 1e-4f);
    // The clip stands at exactly 0.5 s, the event's own time, and has not fired it yet; the next
    // step carries it past.
    EXPECT_TRUE(events.empty());
    // Reaches 1.1 s on a 1 s clip: alpha stops at 0, the event fires once and no clip remains
    // current.
    c.update(0.6f);
    EXPECT_EQ(label.alpha, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"activateclosebtn"}));
    EXPECT_TRUE(label.animator->currentClip().empty());
    log::Capture cap;
    // No clip has this name, which is logged as one error.
    label.animator->setTrigger("Spin");
    EXPECT_EQ(cap.errors(), 1);
}

}  // namespace
}  // namespace eng::ui
