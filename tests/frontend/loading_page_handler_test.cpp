// The loading page: a random picture each time it shows, the "Loading" dots every 0.1 s, and
// a picture that is not there.
#include <gtest/gtest.h>

#include <set>

#include "frontend/loading_page_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

// Builds small scenes from JSON in which the loading page starts inactive, shows it with
// setActive(true), and reads back its text, its sprite or the cameras' culling masks. The picture
// and the cameras change within the setActive call itself, so they are checked without a frame in
// between. The dots need time, which passes only through frames().
const char* kPage = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Loading", "template": "Menus/LoadingPage", "active": false}]}]})";

std::string loadingText() { return FrontendTest::object("Loading/Text")->getComponent<eng::Text>()->text; }

TEST_F(FrontendTest, TheLoadingTextCountsUpEveryTenthOfASecond) {
    ASSERT_TRUE(loadScene(kPage));
    object("Canvas/Loading")->setActive(true);
    EXPECT_EQ(loadingText(), "Loading");
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        frames(5, kDt);  // 0.1 s
        seen.push_back(loadingText());
    }
    // After four dots the count wraps to one dot, so the fifth step reads "Loading." and the bare
    // word is seen only at the moment of showing.
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading....", "Loading.",
                                              "Loading.."}));
    // Hidden and shown again it starts over, one chain of steps.
    object("Canvas/Loading")->setActive(false);
    frames(10, kDt);
    object("Canvas/Loading")->setActive(true);
    EXPECT_EQ(loadingText(), "Loading");
    // Had the chain from the first showing survived, two chains would step in these 0.1 s and the
    // text would already have two dots.
    frames(5, kDt);
    EXPECT_EQ(loadingText(), "Loading.");
    frames(5, kDt);
    EXPECT_EQ(loadingText(), "Loading..");
}

TEST_F(FrontendTest, EachShowingPicksOneOfThePictures) {
    ASSERT_TRUE(loadScene(kPage));
    auto* page = object("Canvas/Loading");
    std::set<std::string> pictures;
    for (int i = 0; i < 40; ++i) {
        page->setActive(true);
        pictures.insert(object("Loading/Picture/Image")->getComponent<eng::Image>()->sprite);
        page->setActive(false);
    }
    // The set drops repeats, so equal sizes mean that each listed picture came up at least once in
    // the 40 showings.
    EXPECT_EQ(pictures.size(), page->getComponent<LoadingPageHandler>()->LoadingImgs.size());
    for (const auto& p : pictures) EXPECT_EQ(p.rfind("textures/loading/", 0), 0u) << p;
}

TEST_F(FrontendTest, WhileTheCoverIsUpTheCamerasBehindItDrawNothing) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "cullingMask": 7}]},
      {"name": "Off", "components": [{"type": "Camera", "enabled": false}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Loading", "template": "Menus/LoadingPage", "active": false},
        {"name": "Glass", "template": "Menus/LoadingPage", "active": false, "components": [
          {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}]})"));
    auto* cam = object("Cam")->getComponent<eng::Camera>();
    auto* off = object("Off")->getComponent<eng::Camera>();
    object("Canvas/Loading")->setActive(true);
    EXPECT_EQ(cam->cullingMask, 0u);
    EXPECT_FALSE(cam->clearToSky);
    // The scene gives this camera no mask, so all bits set is its untouched default.
    EXPECT_EQ(off->cullingMask, 0xffffffffu) << "a camera that draws nothing anyway is left alone";
    frames(3, kDt);
    object("Canvas/Loading")->setActive(false);
    // The mask returns to the scene's own 7, not to the default, so the page has to remember what
    // each camera had.
    EXPECT_EQ(cam->cullingMask, 7u);
    EXPECT_TRUE(cam->clearToSky);
    // A cover the world shows through holds nothing.
    object("Canvas/Glass")->setActive(true);
    // Glass is the same template with its image at alpha 0.5, and that alone keeps the camera
    // drawing.
    EXPECT_EQ(cam->cullingMask, 7u);
}

TEST_F(FrontendTest, AMissingPictureIsNamedAndLeftOut) {
    // Capturing starts before the load, so a complaint is caught whether it comes at loading or at
    // showing.
    eng::log::Capture cap;
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Loading", "template": "Menus/LoadingPage", "active": false, "components": [
        {"type": "LoadingPageHandler", "LoadingImgs": ["textures/loading/none.png", "../../etc/passwd",
                                                       "textures/loading/loading_snow.png"]}]}]}]})"));
    object("Canvas/Loading")->setActive(true);
    EXPECT_NE(cap.text().find("\"textures/loading/none.png\" is not a picture"), std::string::npos) << cap.text();
    EXPECT_NE(cap.text().find("\"../../etc/passwd\" is not a picture"), std::string::npos) << cap.text();
    // With two of the three entries left out only one can be picked, which makes the random choice
    // certain here.
    EXPECT_EQ(object("Loading/Picture/Image")->getComponent<eng::Image>()->sprite, "textures/loading/loading_snow.png");
    frames(5, kDt);
    EXPECT_EQ(loadingText(), "Loading.") << "the page works on";
}

}  // namespace
}  // namespace fetest
