// The chase camera's framing over a recorded race on Track01: at 16:9, 19.5:9 and 4:3 the
// player's truck, as the camera projects it, stays clear of every gauge, pedal, button and
// text of the HUD, and so does the direction arrow, which never covers the truck either.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/ui/ui_map.h"
#include "engine/ui/ui_system.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/vehicles/player/player_fixture.h"
#include "vehicles/waypoint_arrow.h"

namespace {

using test::PlayerTruckTest;
using eng::ui::Box;

// The truck's outline on a screen of `size` pixels (bottom-left origin), from every vertex of
// its meshes; empty (min > max) when it is behind the camera.
Box truckOnScreen(const eng::GameObject& truck, const eng::Camera& cam, eng::Vec2 size) {
    const eng::Transform& ct = cam.transform();
    const float f = (size.y * 0.5f) / std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (eng::MeshRenderer* mr : truck.transform().gameObject().getComponentsInChildren<eng::MeshRenderer>()) {
        if (!mr->mesh.asset || !mr->isActiveAndEnabled()) continue;
        for (eng::Vec3 v : mr->mesh.asset->vertices()) {
            const eng::Vec3 c = ct.rotation().inverse() * (mr->transform().transformPoint(v) - ct.position());
            if (c.z < 0.1f) continue;
            const eng::Vec2 p{size.x * 0.5f + c.x / c.z * f, size.y * 0.5f + c.y / c.z * f};
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    }
    return box;
}

float overlapArea(const Box& a, const Box& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The dial's square on the screen: its rectangle, scaled by its canvas (1280x720 reference,
// width and height weighed alike) and its own scale, standing on its bottom-centre pivot.
Box dialOnScreen(eng::Vec2 size) {
    eng::GameObject* g = eng::findObject("Gauges");
    if (!g) return {};
    eng::RectTransform* rt = g->getComponent<eng::RectTransform>();
    const float canvas = std::sqrt(size.x / 1280.0f * size.y / 720.0f);
    const eng::Vec2 s = rt->rectSize() * canvas * g->transform().localScale().x;
    const eng::Vec2 p = rt->screenPosition();
    return {{p.x - s.x * 0.5f, p.y}, {p.x + s.x * 0.5f, p.y + s.y}};
}

TEST_F(PlayerTruckTest, ChaseCameraKeepsTheTruckClearOfTheHudOnEveryScreenShape) {
    eng::input::Script script = eng::input::loadScript(std::string(PLAYER_INPUT_DIR) + "/ranger_track01_circuit.input");
    ASSERT_EQ(script.errors, 0);
    useBackend(std::make_unique<eng::input::ScriptedInputBackend>(std::move(script)));
    VehicleControl* truck = startTrackRace("Track01", "Ranger", 3, 2);
    ASSERT_TRUE(truck);
    ASSERT_TRUE(runUntil([] { return VehicleCamera::instance && VehicleCamera::instance->RaceStarted; }, 12));
    eng::Camera* cam = VehicleCamera::instance->getComponent<eng::Camera>();
    ASSERT_NE(cam, nullptr);

    WaypointArrow* pointer = cam->getComponent<WaypointArrow>();
    ASSERT_TRUE(pointer && pointer->waypointArrow);
    eng::GameObject* arrow = &pointer->waypointArrow->gameObject();

    const eng::Vec2 screens[] = {{1280, 720}, {2340, 1080}, {1024, 768}};
    std::ostringstream faults;
    int looks = 0, arrowLooks = 0;
    for (int step = 0; step < 60; ++step) {  // every half second of the first 30 s
        run(0.5f);
        for (eng::Vec2 size : screens) {
            input().setScreenSize(size);
            eng::ui::UiSystem::get().update(false);
            Box t = truckOnScreen(truck->gameObject(), *cam, size);
            if (t.min.x > t.max.x) continue;
            // A margin of 1 % of the screen's height, so the truck never touches the HUD.
            t.min = t.min - eng::Vec2{1, 1} * (size.y * 0.01f);
            t.max = t.max + eng::Vec2{1, 1} * (size.y * 0.01f);
            ++looks;
            std::vector<std::pair<std::string, Box>> hud{{"Gauges", dialOnScreen(size)}};
            for (const eng::ui::UiMapEntry& e : eng::ui::captureUiMap().widgets) hud.emplace_back(e.path, e.rect);
            auto clear = [&](const char* what, const Box& b, const std::string& path, const Box& box) {
                if (overlapArea(b, box) > 0)
                    faults << step * 0.5f + 0.5f << " s at " << size.x << "x" << size.y << ": the " << what << " (" << b.min.x
                           << "," << b.min.y << " to " << b.max.x << "," << b.max.y << ") under " << path << " ("
                           << box.min.x << "," << box.min.y << " to " << box.max.x << "," << box.max.y << ")\n";
            };
            const Box a = arrow->activeInHierarchy() ? truckOnScreen(*arrow, *cam, size) : Box{{1, 1}, {0, 0}};
            if (a.min.x <= a.max.x) {
                ++arrowLooks;
                clear("arrow", a, "the truck", t);
            }
            for (const auto& [path, box] : hud) {
                clear("truck", t, path, box);
                if (a.min.x <= a.max.x) clear("arrow", a, path, box);
            }
        }
    }
    input().setScreenSize({1280, 720});
    EXPECT_GT(looks, 150);
    EXPECT_GT(arrowLooks, 150);
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

}  // namespace
