// Getting round "CarMenu" without a mouse and with one: the back key through every page, the
// settings page and the main panel it leads to, the keyboard and a game controller choosing a
// mode, a truck and a level, the settings controls saved as they change, and the showroom
// truck turned by a drag.

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/frontend/car_menu_fixture.h"

namespace fetest {
namespace {

using State = MenuManager::State;

class CarMenuNavigation : public CarMenuTest {
protected:
    static eng::GameObject* focused() { return eng::EventSystem::focusedObject(); }
};

TEST_F(CarMenuNavigation, TheBackKeyWalksBackThroughThePagesAndTheSettings) {
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    ASSERT_EQ(page(), State::TrackSelect);
    key("back");
    EXPECT_EQ(page(), State::VehicleSelect);
    tap("VehicleSelectPanel/CustomizeBtn");
    EXPECT_EQ(page(), State::Customize);
    key("back");
    EXPECT_EQ(page(), State::VehicleSelect);
    key("back");
    EXPECT_EQ(page(), State::GameMode);

    // Settings twice returns to the page it was opened from; back from it goes to the menu panel.
    tap("GameModePanel/SettingsBtn");
    EXPECT_EQ(page(), State::Settings);
    tap("SettingsPanel/Card/Done");
    EXPECT_EQ(page(), State::GameMode);
    tap("GameModePanel/SettingsBtn");
    key("back");
    EXPECT_EQ(page(), State::Main);
    EXPECT_TRUE(shown("MainPanel"));
    tap("MainPanel/Card/Play");
    EXPECT_EQ(page(), State::GameMode);

    // Back from the game modes leaves for the main menu scene.
    settle();
    key("back");
    frames(2, kDt);
    EXPECT_TRUE(inScene("MainMenu"));
}

TEST_F(CarMenuNavigation, TheKeyboardAndAControllerChooseAModeATruckAndALevel) {
    ASSERT_TRUE(openMenu());
    key("DownArrow");  // the first key only shows the focus
    ASSERT_EQ(focused(), object("ModeCircuit")) << "the page's first choice";
    key("Return");
    ASSERT_EQ(page(), State::VehicleSelect);
    settle();
    EXPECT_EQ(focused(), object("VehicleSelectPanel/SelectBtn"));
    key("UpArrow");  // the arrows move to the neighbour in that direction
    EXPECT_EQ(focused(), object("VehicleSelectPanel/CustomizeBtn"));
    key("DownArrow");
    EXPECT_EQ(focused(), object("VehicleSelectPanel/SelectBtn"));

    send("t=0 button down A\nt=0.05 button up A", 4);  // the controller presses it
    ASSERT_EQ(page(), State::TrackSelect);
    settle();
    EXPECT_EQ(focused(), object("Level01/RaceBtn")) << (focused() ? focused()->name() : "none");
    send("t=0 button down B\nt=0.05 button up B", 4);  // B is the back key
    EXPECT_EQ(page(), State::VehicleSelect);
    settle();
    key("Return");
    ASSERT_EQ(page(), State::TrackSelect);
    settle();
    key("Return");
    EXPECT_EQ(page(), State::Loading);
    EXPECT_EQ(MenuManager::LvlNo, 1);
}

TEST_F(CarMenuNavigation, SettingsAreSavedAsTheyChangeAndTheSteeringTogglesNeverLoop) {
    ASSERT_TRUE(openMenu());
    tap("GameModePanel/SettingsBtn");
    ASSERT_EQ(page(), State::Settings);
    EXPECT_TRUE(object("Touch")->getComponent<eng::Toggle>()->isOn()) << "a fresh install steers by touch";
    EXPECT_FALSE(object("Tilt")->getComponent<eng::Toggle>()->isOn());
    settle();
    tap("SettingsPanel/Card/Tilt");
    EXPECT_EQ(eng::Store::getString("MobileControlType"), "Tilt");
    EXPECT_TRUE(object("Tilt")->getComponent<eng::Toggle>()->isOn());
    EXPECT_FALSE(object("Touch")->getComponent<eng::Toggle>()->isOn());
    tap("SettingsPanel/Card/Tilt");  // the chosen steering stays chosen
    EXPECT_EQ(eng::Store::getString("MobileControlType"), "Tilt");
    EXPECT_TRUE(object("Tilt")->getComponent<eng::Toggle>()->isOn());
    tap("SettingsPanel/Card/Touch");
    EXPECT_EQ(eng::Store::getString("MobileControlType"), "Touch");
    EXPECT_FALSE(object("Tilt")->getComponent<eng::Toggle>()->isOn());
    // Code that sets the toggles with their events does not make them call each other round.
    object("Tilt")->getComponent<eng::Toggle>()->setIsOn(true);
    object("Touch")->getComponent<eng::Toggle>()->setIsOn(true);
    EXPECT_EQ(eng::Store::getString("MobileControlType"), "Touch");

    tap("SettingsPanel/Card/AutoAccel");
    EXPECT_EQ(eng::Store::getString("AutoAcceleration"), "True");
    tap("SettingsPanel/Card/AutoAccel");
    EXPECT_EQ(eng::Store::getString("AutoAcceleration"), "False");

    object("Volume")->getComponent<eng::Slider>()->setValue(0.25f);
    EXPECT_FLOAT_EQ(eng::Store::getFloat("MasterVolume", 1), 0.25f);

    tap("SettingsPanel/Card/NameField");
    send("t=0 text Dusty\nt=0.05 key tap Return", 4);
    EXPECT_EQ(eng::Store::getString("PlayerName"), "Dusty");

    tap("SettingsPanel/Card/Quality");
    auto* quality = object("Quality")->getComponent<eng::Dropdown>();
    ASSERT_EQ(quality->options.size(), static_cast<size_t>(eng::Quality::levelCount()));
    quality->setValue(1);
    EXPECT_EQ(eng::Store::getInt("GraphicLevel", -1), 1);
    EXPECT_EQ(eng::Quality::current(), 1);

    // A restart shows what was saved.
    ASSERT_TRUE(openMenu());
    tap("GameModePanel/SettingsBtn");
    ASSERT_EQ(page(), State::Settings);
    EXPECT_FLOAT_EQ(menu().masterVolume->value(), 0.25f);
    EXPECT_TRUE(menu().mobileTouchSteer->isOn());
    EXPECT_FALSE(menu().mobileTiltSteer->isOn());
    EXPECT_FALSE(menu().mobileAutoAcceleration->isOn());
    EXPECT_EQ(menu().playerName->text(), "Dusty");
    EXPECT_EQ(menu().graphicLevel->value(), 1);
}

TEST_F(CarMenuNavigation, ADragTurnsTheTruckAndTheSelectButtonStillWorks) {
    // A renderer of the screen's size, for the camera's rays through the pointer.
    auto& rs = eng::render::RenderSystem::get();
    rs.attach(nullptr, eng::render::Renderer::createHeadless(1280, 720));
    struct Detach {
        ~Detach() { eng::render::RenderSystem::get().detach(); }
    } detach;
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle(1.5f);
    eng::Transform* truck = menu().menuVehicles[0].vehicle.get();
    ASSERT_TRUE(truck);
    const eng::Vec3 onScreen = eng::Camera::main()->worldToScreenPoint(truck->position() + eng::Vec3{0, 1.5f, 0});
    const float x = onScreen.x, y = screen_.y - onScreen.y;  // bottom-left origin
    ASSERT_GT(x, 300);
    ASSERT_LT(x, 980);
    ASSERT_FALSE(eng::EventSystem::isPointerOverUi({x, y})) << "the truck is not under a button";
    auto at = [](float px, float py) { return std::to_string(px) + " " + std::to_string(py); };
    // A press that does not move turns nothing and leaves the select button as it was.
    send("t=0 touch 0 down " + at(x, y) + "\nt=0.04 touch 0 move " + at(x, y) + "\nt=0.06 touch 0 up " + at(x, y), 5);
    EXPECT_FALSE(menu().IsCarRotatedWithDrag);
    // A finger pressed on the truck stops the turntable, and moving it turns the truck.
    const float before = truck->eulerAngles().y;
    send("t=0 touch 0 down " + at(x, y) + "\nt=0.04 touch 0 move " + at(x + 40, y) + "\nt=0.08 touch 0 move " + at(x + 80, y) +
             "\nt=0.12 touch 0 up " + at(x + 80, y),
         8);
    const float turned = eng::deltaAngle(before, truck->eulerAngles().y);
    EXPECT_LT(turned, -40) << "dragged right, the truck turns the other way round its up axis";
    EXPECT_TRUE(menu().IsCarRotatedWithDrag);
    EXPECT_EQ(menu().rotateDir, -1) << "released in the right half: the turntable turns back";
    // The mouse does the same.
    const float mid = truck->eulerAngles().y;
    send("t=0 mouse move " + at(x, y) + "\nt=0.02 mouse down 0\nt=0.04 mouse move " + at(x - 30, y) + "\nt=0.08 mouse up 0", 6);
    EXPECT_GT(eng::deltaAngle(mid, truck->eulerAngles().y), 10);
    // The next press on the select button is a plain click: it opens the level page.
    tap("VehicleSelectPanel/SelectBtn");
    EXPECT_EQ(page(), State::TrackSelect);
}

}  // namespace
}  // namespace fetest
