/*
 * Builds a synthetic race scene in a renderer and animates it as a function of time. The
 * constructor generates a looped road, terrain, roadside props and trucks, cuts the static
 * geometry into chunks with coarser versions for distance, and keeps the handles and road centre
 * line that later frames need. update() places trucks, wheels, lamps, emitters and the chase
 * camera from the time `t` alone, while `dt` only drives the renderer's own simulation. drawHud()
 * is separate and spends a set budget of quads on the canvas. At least one truck is required,
 * because the camera follows the first.
 */
#include "tests/support/render_race_scene.h"

#include <cmath>

#include "platform/mesh_builder.h"

namespace eng::render::testing {

namespace {
// The far piece that covers the same chunk cell as `near` (their bounds' centres lie close).
const MeshData* sameCell(const std::vector<MeshData>& farPieces, const MeshData& near) {
    // Coarser meshes have slightly different bounds, so centres are compared with a 20 m
    // tolerance, well below the 80 m chunk size used for road and props. The first match wins, and
    // the result points into `farPieces`, which must outlive its use.
    Vec3 c = near.computeBounds().center();
    for (const MeshData& f : farPieces)
        if ((f.computeBounds().center() - c).magnitude() < 20) return &f;
    return nullptr;
}

const Color kPaints[] = {{0.85f, 0.15f, 0.1f, 1}, {0.1f, 0.35f, 0.85f, 1}, {0.95f, 0.75f, 0.1f, 1},
                         {0.1f, 0.7f, 0.3f, 1},   {0.9f, 0.9f, 0.9f, 1}};
}

RaceScene::RaceScene(Renderer& r, const RaceSceneDef& def) : r_(r), def_(def) {
    // Track: a wobbly loop of about 1.6 km; the sample count sets the triangle budget
    // (20 triangles per ring: 4 asphalt columns, 2 kerbs, 2 verges of 2 columns).
    std::vector<Vec3> pts;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / n * 2 * kPi;
        // The 12 points are 30 degrees apart, so the radius runs 240, 280, 240, 200 and repeats
        // three times round the loop.
        float rad = 240 + 40 * std::sin(3 * a);
        pts.push_back({std::cos(a) * rad, 2 * std::sin(2 * a), std::sin(a) * rad});
    }
    // `banking` has one entry per control point, so its length has to follow `n`.
    mesh::RoadDef rd{.points = pts, .banking = {0, 4, 0, -4, 0, 6, 0, -6, 0, 3, 0, -3}};
    const int perRing = 2 * (rd.lanesAcross + 2 + 4);
    // A budget of 48000 triangles at 20 per ring gives 2400 rings, or 200 samples for each of the
    // 12 spans. The division rounds down, and the minimum of 4 samples can exceed a very small
    // budget.
    rd.samplesPerSpan = std::max(4, def.trackTriangles / perRing / n);
    mesh::RoadMesh road = mesh::road(rd);
    centre_ = road.centre;
    length_ = road.length;
    // Stores the count really generated, which can differ from the requested budget.
    trackTriangles_ = static_cast<long>(road.mesh.triangleCount());

    TextureId asphalt = r.createTexture(TextureData::noise(128, 128, {0.3f, 0.3f, 0.32f, 1}, 0.06f, 7));
    TextureId kerb = r.createTexture(TextureData::checker(64, 64, 32, {0.9f, 0.1f, 0.1f, 1}, Color::white()));
    TextureId grass = r.createTexture(TextureData::noise(128, 128, {0.25f, 0.5f, 0.2f, 1}, 0.08f, 3));
    MaterialRef asphaltM = makeMaterial({.name = "Asphalt", .mainTexture = asphalt});
    MaterialRef kerbM = makeMaterial({.name = "Kerb", .mainTexture = kerb});
    MaterialRef grassM = makeMaterial({.name = "Verge", .mainTexture = grass});
    // Pieces of road for further away, in the same 80 m cells: from 60 m half the rings and
    // two asphalt columns, from 200 m a quarter of the rings and one column.
    auto coarser = [&](int ringDivisor, int lanes) {
        // Copies the control points and banking, so the coarse road follows the same course as the
        // full one. From 200 samples per span, the divisors 2 and 4 give 100 and 50.
        mesh::RoadDef c = rd;
        c.samplesPerSpan = std::max(2, rd.samplesPerSpan / ringDivisor);
        c.lanesAcross = lanes;
        return mesh::splitIntoChunks(mesh::road(c).mesh, 80);
    };
    std::vector<MeshData> midPieces = coarser(2, 2), farPieces = coarser(4, 1);
    for (const MeshData& piece : mesh::splitIntoChunks(road.mesh, 80)) {
        ObjectDef track{.name = "Track", .mesh = r.createMesh(piece),
                        .materials = {asphaltM, kerbM, grassM}, .castShadows = false};
        // A chunk without a matching coarse piece goes without that level. Levels are added in
        // order of rising distance.
        if (const MeshData* m = sameCell(midPieces, piece))
            track.lods.push_back({.mesh = r.createMesh(*m), .distance = 60});
        if (const MeshData* f = sameCell(farPieces, piece))
            track.lods.push_back({.mesh = r.createMesh(*f), .distance = 200});
        r.createObject(track);
    }

    mesh::TerrainDef td{.sizeX = 900, .sizeZ = 900, .cellsX = 24, .cellsZ = 24,
                        .height = [](float x, float z) {
                            float d = std::sqrt(x * x + z * z);
                            // Flat at -1.5 m out to 320 m from the centre, which takes in the
                            // road's control points at up to 280 m; beyond that the ground climbs,
                            // reaching 15 m at a distance of 420 m.
                            return d < 320 ? -1.5f : (d - 320) * 0.15f;
                        },
                        .uvMetresPerRepeat = 20};
    MaterialRef groundM = makeMaterial({.name = "Ground", .color = {0.8f, 0.9f, 0.8f, 1}, .mainTexture = grass});
    for (const MeshData& piece : mesh::splitIntoChunks(mesh::terrain(td), 150))
        r.createObject({.name = "Terrain", .mesh = r.createMesh(piece), .materials = {groundM},
                        .castShadows = false});

    // Props along the road, batched by material into one mesh; the far copy has plainer shapes.
    auto buildProps = [&](bool far) {
        MeshData props;
        // The slot numbers used below index the material list of the "Props" objects: 0 is
        // concrete, 1 foliage, 2 orange. Near and far copies must use the same slots, as they
        // share that list.
        props.subMeshes.resize(4);
        // Steps over centre samples, not metres, so a bigger track budget also produces more
        // props.
        for (size_t i = 0; i < road.centre.size(); i += 12) {
            Vec3 c = road.centre[i], right = road.right[i];
            Vec3 fwd = cross(right, Vec3::up()).normalized();
            Quat q = Quat::lookRotation(-fwd);
            // Barrier and tree swap sides at every step, starting on the side opposite to `right`;
            // the cone always takes the other side, closer to the road.
            float side = (i / 12) % 2 ? 1.0f : -1.0f;
            Mat4 at = Mat4::trs(c + right * (side * 13), q, Vec3::one());
            // The far box is raised by 0.4 m, half its height of 0.8 m.
            props.appendToSlot(far ? mesh::box({3, 0.8f, 0.5f}) : mesh::barrier(), 0,
                               far ? at * Mat4::trs({0, 0.4f, 0}, Quat::identity(), Vec3::one()) : at);
            Mat4 treeAt = Mat4::trs(c + right * (side * 22), Quat::identity(), Vec3::one());
            MeshData t = far ? mesh::cone(2.1f, 4.5f, 6) : mesh::tree(7);
            if (far) {
                // Done before the trunk is appended, so that the shift moves the cone alone.
                for (Vec3& p : t.positions) p.y += 2.0f;
                t.append(mesh::box({0.35f, 2.4f, 0.35f}), Mat4::trs({0, 1.2f, 0}, Quat::identity(), Vec3::one()));
            }
            props.appendToSlot(t, 1, treeAt);  // trunk and foliage share a slot colour-wise
            Mat4 coneAt = Mat4::trs(c + right * (-side * 8), Quat::identity(), Vec3::one());
            props.appendToSlot(far ? mesh::cone(0.21f, 0.7f, 6) : mesh::trafficCone(), 2, coneAt);
        }
        return mesh::splitIntoChunks(props, 80);
    };
    MaterialRef concrete = makeMaterial({.name = "Concrete", .color = {0.75f, 0.75f, 0.72f, 1}});
    MaterialRef foliage = makeMaterial({.name = "Foliage", .color = {0.2f, 0.45f, 0.15f, 1}});
    MaterialRef orange = makeMaterial({.name = "Cone", .color = {1, 0.45f, 0.05f, 1}});
    // Kept in a named vector because sameCell() returns pointers into it and every near piece
    // searches it.
    std::vector<MeshData> farProps = buildProps(true);
    for (const MeshData& piece : buildProps(false)) {
        ObjectDef props{.name = "Props", .mesh = r.createMesh(piece),
                        .materials = {concrete, foliage, orange, concrete}, .drawDistance = 450};
        if (const MeshData* f = sameCell(farProps, piece))
            props.lods.push_back({.mesh = r.createMesh(*f), .distance = 60});
        r.createObject(props);
    }

    // Trucks: one body mesh and one wheel mesh shared by all.
    MeshId bodyMesh = r.createMesh(mesh::truckBody());
    // update() repeats the 0.55 m radius for the hub height and the rolling angle, so the three
    // have to change together.
    MeshId wheelMesh = r.createMesh(mesh::wheel({.radius = 0.55f, .width = 0.4f}));
    MeshId farWheelMesh =
        r.createMesh(mesh::wheel({.radius = 0.55f, .width = 0.4f, .segments = 10, .spokes = 0}));
    MaterialRef trim = makeMaterial({.name = "Trim", .color = {0.15f, 0.15f, 0.16f, 1}});
    MaterialRef glass = makeMaterial({.name = "Glass", .color = {0.1f, 0.15f, 0.2f, 1}});
    MaterialRef head = makeMaterial({.name = "HeadLamp", .shader = "Unlit", .color = {1, 1, 0.9f, 1}});
    MaterialRef rear = makeMaterial({.name = "RearLamp", .color = {0.5f, 0, 0, 1}, .emission = {0.8f, 0.05f, 0.05f, 1}});
    MaterialRef tyre = makeMaterial({.name = "Tyre", .color = {0.08f, 0.08f, 0.08f, 1}});
    MaterialRef rim = makeMaterial({.name = "Rim", .color = {0.7f, 0.7f, 0.75f, 1}});
    TextureId smoke = r.createTexture(TextureData::softDot(32), {.repeat = false});
    MaterialRef dustM = makeMaterial({.name = "Dust", .shader = "Particle", .color = {0.7f, 0.6f, 0.45f, 0.6f}, .mainTexture = smoke});
    for (int i = 0; i < def.trucks; ++i) {
        Truck t;
        // Paint is the one material made per truck; the colours repeat after five trucks.
        MaterialRef paint = makeMaterial({.name = "Paint", .color = kPaints[i % 5]});
        t.body = r.createObject({.name = "Truck", .mesh = bodyMesh,
                                 .materials = {paint, trim, glass, head, rear}});
        // Order matters to update(): even indices go on the -x side, odd ones on +x, and each
        // successive pair is one axle further back.
        for (int w = 0; w < 6; ++w)
            t.wheels.push_back(r.createObject({.name = "Wheel", .mesh = wheelMesh, .materials = {tyre, rim},
                                               .lods = {{.mesh = farWheelMesh, .distance = 25}}}));
        // When particles are off, both ids keep their default value, and update() checks the
        // lookups before using them.
        if (def.particles) {
            t.dust = r.createParticles({.maxParticles = 60, .emissionRate = 30, .startLifetime = 1.5f,
                                        .startSpeed = 2, .startSize = 0.8f, .endSizeScale = 3,
                                        .coneAngle = 30, .gravity = {0, 0.5f, 0}, .material = dustM,
                                        .seed = static_cast<uint32_t>(i + 1)});
            t.exhaust = r.createParticles({.maxParticles = 30, .emissionRate = 15, .startLifetime = 1.2f,
                                           .startSpeed = 1.5f, .startSize = 0.3f, .startColor = {0.3f, 0.3f, 0.3f, 0.5f},
                                           .coneAngle = 15, .seed = static_cast<uint32_t>(i + 11)});
        }
        // The light is created even with brake lights off, at zero intensity, because update()
        // dereferences it without a check.
        t.brakeLight = r.createLight({.type = LightType::Spot, .color = {1, 0.1f, 0.05f, 1},
                                      .intensity = def.brakeLights ? 1.5f : 0.0f, .range = 8, .spotAngle = 90});
        // Trucks start at 12, 26, 40 m and so on, alternating between lanes 2.5 m either side of
        // the centre line.
        t.offset = 12.0f + 14.0f * static_cast<float>(i);
        t.lane = (i % 2 ? 2.5f : -2.5f);
        trucks_.push_back(t);
    }

    camera_ = r.createCamera({.name = "Chase", .fieldOfView = 60, .nearClip = 0.3f, .farClip = 600});
    r.createLight({.type = LightType::Directional, .color = {1, 0.96f, 0.9f, 1}, .intensity = 1.0f,
                   .rotation = Quat::euler(50, -30, 0), .shadows = def.shadows});
    // The fog ends at 500 m, short of the camera's 600 m far clip, so geometry is fully fogged
    // before it gets cut off.
    r.environment().fog = {.enabled = true, .start = 80, .end = 500};
    r.environment().shadows.distance = 50;

    std::vector<uint8_t> cover(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) cover[static_cast<size_t>(y * 64 + x)] = ((x / 4 + y / 8) % 3) ? 255 : 0;
    glyphs_ = r.createAlphaTexture(64, 64, cover.data(), {.mipmaps = false});
    icon_ = r.createTexture(TextureData::checker(32, 32, 8, {1, 1, 1, 1}, {0.6f, 0.6f, 0.6f, 1}));
    // Gives every moving object a valid placement before the caller's first update, without
    // advancing time.
    update(0, 0);
}

Vec3 RaceScene::pointAt(float metres, Vec3* forward) const {
    // Turns metres into a fractional sample index: on a 1600 m loop with 2400 samples, 1700 m
    // wraps to 100 m and gives 150. This treats samples as evenly spaced, so real speed varies a
    // little where they are not.
    float f = std::fmod(metres, length_) / length_ * static_cast<float>(centre_.size());
    if (f < 0) f += static_cast<float>(centre_.size());
    auto i = static_cast<size_t>(f);
    // The modulo joins the last sample to the first and closes the loop.
    size_t j = (i + 1) % centre_.size();
    Vec3 p = lerp(centre_[i], centre_[j], f - std::floor(f));
    // The direction belongs to the whole segment and is not blended, so it turns in small steps
    // from one sample to the next.
    if (forward) *forward = (centre_[j] - centre_[i]).normalized();
    return p;
}

void RaceScene::update(float t, float dt) {
    const float speed = 25;  // m/s
    // Positions come from `t` rather than from accumulated steps, so the same `t` gives the same
    // placement whatever the frame rate.
    float base = t * speed;
    for (Truck& k : trucks_) {
        Vec3 fwd;
        Vec3 p = pointAt(base + k.offset, &fwd);
        Vec3 right = cross(Vec3::up(), fwd).normalized();
        Quat q = Quat::lookRotation(fwd);
        Vec3 pos = p + right * k.lane + Vec3{0, 0.3f, 0};
        r_.object(k.body)->transform = Mat4::trs(pos, q, Vec3::one());
        const float wz[3] = {2.0f, -0.8f, -2.1f};
        // Rolling without slip: distance over radius is the angle in radians. After one second, 25
        // / 0.55 is about 45.5 rad, or roughly 2604 degrees.
        float spin = base / 0.55f * kRad2Deg;
        for (int w = 0; w < 6; ++w) {
            float x = (w % 2 ? 1.0f : -1.0f) * 1.05f;
            // w / 2 picks the axle: wheels 0 and 1 sit at z = 2.0, 2 and 3 at -0.8, 4 and 5 at
            // -2.1.
            Vec3 wp = pos + q * Vec3{x, 0.55f, wz[w / 2]};
            r_.object(k.wheels[static_cast<size_t>(w)])->transform =
                Mat4::trs(wp, q * Quat::euler(spin, 0, 0), Vec3::one());
        }
        if (ParticleSystem* d = r_.particles(k.dust)) d->setTransform(pos + q * Vec3{0, 0.1f, -3.2f}, q * Quat::euler(180, 0, 0));
        if (ParticleSystem* e = r_.particles(k.exhaust)) e->setTransform(pos + q * Vec3{0.9f, 2.8f, 1.2f}, Quat::lookRotation(Vec3::up()));
        LightDef* l = r_.light(k.brakeLight);
        l->position = pos + q * Vec3{0, 1.2f, -3.3f};
        l->rotation = q * Quat::euler(20, 180, 0);
    }
    Vec3 fwd;
    // The camera rides 11 m behind the first truck and looks at a point 10 m ahead of it, both
    // measured along the road, so it swings with the bends. At t = 0 these are the points at 1 m
    // and 22 m.
    Vec3 p = pointAt(base + trucks_.front().offset - 11, &fwd);
    CameraDef* c = r_.camera(camera_);
    c->position = p + Vec3{0, 4.5f, 0};
    c->rotation = Quat::lookRotation((pointAt(base + trucks_.front().offset + 10, nullptr) - c->position).normalized());
    // Comes last so that the emitters already stand at this frame's positions when the particles
    // advance.
    r_.simulate(dt);
}

void RaceScene::drawHud() {
    if (!def_.hud) return;
    CanvasRenderer& c = r_.canvas();
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    int quads = 0;
    auto quad = [&](Rect rc, Color col, TextureId tex = {}) {
        // The layout below asks for 33 quads. A smaller hudQuads drops those drawn last, the nitro
        // bar first, and a larger one is filled up with thin bars by the closing loop, so the
        // total equals the budget.
        if (quads >= def_.hudQuads) return;
        // A quad without a texture argument carries a default id and is drawn as a plain
        // rectangle.
        if (tex)
            c.drawImage(rc, tex, {0, 0, 1, 1}, col);
        else
            c.drawRect(rc, col);
        ++quads;
    };
    quad({20, 20, 220, 70}, {0, 0, 0, 0.5f});                      // position panel
    for (int i = 0; i < 6; ++i) quad({30.0f + i * 34, 35, 30, 40}, Color::white(), glyphs_);  // "1/5" etc.
    quad({w - 240, 20, 220, 70}, {0, 0, 0, 0.5f});                  // lap and time
    for (int i = 0; i < 8; ++i) quad({w - 230.0f + i * 26, 35, 24, 40}, Color::white(), glyphs_);
    quad({w - 260, h - 260, 240, 240}, {0, 0, 0, 0.4f});            // speed gauge
    for (int i = 0; i < 10; ++i) quad({w - 250.0f + i * 22, h - 60, 16, 30}, {1, 0.8f, 0.2f, 1});
    quad({w - 200, h - 160, 120, 60}, Color::white(), glyphs_);
    // Touch controls.
    quad({30, h - 150, 120, 120}, {1, 1, 1, 0.35f}, icon_);
    quad({170, h - 150, 120, 120}, {1, 1, 1, 0.35f}, icon_);
    quad({w - 420, h - 150, 120, 120}, {1, 1, 1, 0.35f}, icon_);
    // Nitro bar with its fill.
    quad({w * 0.5f - 150, h - 50, 300, 24}, {0, 0, 0, 0.5f});
    // Inset by 4 pixels inside the bar, whose inner width is 292, so a width of 200 shows it about
    // two thirds full.
    quad({w * 0.5f - 146, h - 46, 200, 16}, {0.2f, 0.7f, 1, 1});
    while (quads < def_.hudQuads) quad({w * 0.5f - 100 + quads * 4.0f, 20, 3, 12}, {1, 1, 1, 0.8f});
}

}  // namespace eng::render::testing
