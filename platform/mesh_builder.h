#pragma once
// Geometry the game makes in code: primitives, wheels, truck bodies, road ribbons along a
// closed spline, terrain grids and track-side props. Everything is in metres, centred on the
// origin unless said otherwise, with smooth or flat normals as suits the shape and uvs in
// 0..1 per face (roads and terrain: uv per metre, see the defs). Multi-material shapes put each
// material in its own sub-mesh; the slot numbers are listed with each function.

#include <functional>
#include <vector>

#include "platform/mesh_data.h"

namespace eng::render::mesh {

/// Box of `size`, 24 vertices, flat normals, uv 0..1 on each face.
MeshData box(Vec3 size);
/// Box with edges rounded by `radius` (clamped to half the smallest side); `segments` per edge.
MeshData roundedBox(Vec3 size, float radius, int segments = 3);
/// Cylinder along local x (an axle), with caps.
MeshData cylinder(float radius, float length, int segments = 24);
/// Cone along +y from a base disc of `radius` at y = 0 to the tip at `height`.
MeshData cone(float radius, float height, int segments = 16);
/// UV sphere.
MeshData sphere(float radius, int segments = 16, int rings = 10);
/// Flat plane in x-z facing +y; `cells` squares per side; uv repeats `uvRepeat` times.
MeshData plane(float sizeX, float sizeZ, int cells = 1, float uvRepeat = 1);

struct WheelDef {
    float radius = 0.5f;      // m, tyre outer radius
    float width = 0.35f;      // m, along the axle (x)
    float rimRadius = 0.3f;   // m
    int segments = 24;
    int spokes = 5;
};
/// Wheel on the x axle. Slots: 0 tyre, 1 rim.
MeshData wheel(const WheelDef& def = {});

struct TruckBodyDef {
    float length = 6.0f;     // m, along z (front = +z)
    float width = 2.3f;
    float chassisHeight = 0.9f;  // m, bottom of the chassis above the origin (the wheel axles)
    float cabLength = 1.9f;
    float cabHeight = 1.9f;
    float cargoHeight = 1.5f;
    float cornerRadius = 0.12f;
};
/// A truck body above its axles: chassis, cab, cargo bed, bumpers and lamps.
/// Slots: 0 paint, 1 trim (chassis, bumpers), 2 glass, 3 head lamps, 4 rear lamps.
MeshData truckBody(const TruckBodyDef& def = {});

struct RoadDef {
    std::vector<Vec3> points;       // control points of a closed Catmull-Rom spline
    std::vector<float> banking;     // degrees per point (positive tilts the right edge down); empty: flat
    float width = 12;               // m, asphalt width
    float kerbWidth = 1;            // m on each side; 0: no kerbs
    float shoulderWidth = 4;        // m of verge beyond the kerbs; 0: none
    int samplesPerSpan = 16;
    int lanesAcross = 4;            // asphalt columns across (more triangles, finer lighting)
    float uvMetresPerRepeat = 12;   // along the road
};
struct RoadMesh {
    MeshData mesh;                  // slots: 0 asphalt, 1 kerbs, 2 verge
    std::vector<Vec3> centre;       // sampled centre line, one per ring of vertices
    std::vector<Vec3> right;        // unit, across the road (banked)
    float length = 0;               // m, around the loop
};
RoadMesh road(const RoadDef& def);
/// Point on a closed Catmull-Rom spline through `points`, t in [0, points.size()).
Vec3 catmullRom(const std::vector<Vec3>& points, float t);

struct TerrainDef {
    float sizeX = 200, sizeZ = 200;  // m, centred on the origin
    int cellsX = 64, cellsZ = 64;
    std::function<float(float x, float z)> height;  // m; empty: flat
    float uvMetresPerRepeat = 10;
};
MeshData terrain(const TerrainDef& def);

/// Traffic cone standing on y = 0 (slot 0 body, 1 white band).
MeshData trafficCone(float height = 0.7f);
/// Concrete barrier block along x, standing on y = 0.
MeshData barrier(float length = 3, float height = 0.9f, float depth = 0.5f);
/// Tree standing on y = 0. Slots: 0 trunk, 1 foliage.
MeshData tree(float height = 6);
/// Arrow board on two posts, facing -z (towards traffic coming along +z). Slots: 0 board face
/// (uv 0..1 across it, for a scrolling arrow texture), 1 posts and frame.
MeshData arrowBoard(float width = 3, float height = 1, float postHeight = 1.2f);
/// A flat arrow of `thickness` lying in x-z, pointing along +z, centred on the origin: a shaft
/// and a head `width` across. Slots: 0 the arrow, 1 a rim (the same outline `rim` wider all
/// round, just under the arrow's bottom face) that keeps it readable against any background.
MeshData arrow(float length = 1.6f, float width = 1.1f, float thickness = 0.18f, float rim = 0.08f);

/// Splits a large static mesh into pieces by the x-z cell (of `cellSize` metres) that holds each
/// triangle's centre, so the renderer can cull what is off screen. Every piece keeps the
/// source's sub-mesh slots (some may be empty), so the same material array fits all of them.
std::vector<MeshData> splitIntoChunks(const MeshData& m, float cellSize);

/// Flips triangles whose winding disagrees with their vertex normals.
void fixWinding(MeshData& m);

}  // namespace eng::render::mesh
