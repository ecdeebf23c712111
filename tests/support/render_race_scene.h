#pragma once
// A race-like scene for render tests and the render benchmark: a closed road of about
// `trackTriangles` triangles with kerbs and verges, terrain, batched props, `trucks` trucks of a
// body and six wheels each, dust and exhaust particles, brake lights, sun, fog and a HUD of
// about `hudQuads` 2D quads. Road pieces and wheels have a cheaper mesh for far away, props a
// draw distance, as a game's track and trucks would.

#include <vector>

#include "engine/render/renderer.h"

namespace eng::render::testing {

struct RaceSceneDef {
    int trucks = 5;
    int trackTriangles = 20000;
    bool particles = true;
    int hudQuads = 40;
    bool shadows = true;
    bool brakeLights = true;
    bool hud = true;
};

class RaceScene {
public:
    RaceScene(Renderer& r, const RaceSceneDef& def = {});
    /// Moves the trucks round the loop and the camera behind the first; `t` in seconds.
    void update(float t, float dt);
    /// Records the HUD into the renderer's canvas (nothing when the def has no HUD).
    void drawHud();
    long trackTriangleCount() const { return trackTriangles_; }
    CameraId camera() const { return camera_; }

private:
    struct Truck {
        ObjectId body;
        std::vector<ObjectId> wheels;
        ParticlesId dust, exhaust;
        LightId brakeLight;
        float offset = 0;  // m along the loop ahead of the camera truck
        float lane = 0;    // m from the centre line
    };
    Vec3 pointAt(float metres, Vec3* forward) const;

    Renderer& r_;
    RaceSceneDef def_;
    std::vector<Vec3> centre_;
    float length_ = 0;
    long trackTriangles_ = 0;
    std::vector<Truck> trucks_;
    CameraId camera_;
    TextureId glyphs_, icon_;
};

}  // namespace eng::render::testing
