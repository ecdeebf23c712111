#pragma once
// The one dynamic mesh holding every skid mark of the scene: a ring of MAX_MARKS sections,
// each the quad from the previous section of its streak to itself. The oldest sections are
// overwritten first. The mesh takes the sections written at most once per frame, after the frame's logic.

#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

struct MarkSection {
    eng::Vec3 Pos;
    eng::Vec3 Normal;
    eng::Vec4 Tangent;
    eng::Vec3 Posl, Posr;  // left and right edge of the mark at this point
    uint8_t Intensity = 0;
    int LastIndex = -1;    // previous section of the same streak; -1 starts a streak
};

class Skidmark : public eng::Component {
    ENG_COMPONENT(Skidmark)
public:
    static constexpr int MAX_MARKS = 1024;
    static constexpr float MARK_WIDTH = 0.35f;       // m
    static constexpr float GROUND_OFFSET = 0.02f;    // m above the ground along its normal
    static constexpr float MIN_DISTANCE = 1;         // m between consecutive sections
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

    struct Rgba8 {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba8&) const = default;
    };

    /// The material of the marks when the scene sets none.
    static constexpr const char* kDefaultMaterial = "material:Transparent?texture=textures/fx/skidmark.png";
    eng::AssetRef<eng::Material> skidmarksMaterial;
    int markIndex = 0;  // next section to write
    std::vector<MarkSection> skidmarks;
    std::vector<eng::Vec3> vertices, normals;
    std::vector<eng::Vec4> tangents;
    std::vector<Rgba8> colors;
    std::vector<eng::Vec2> uvs;
    std::vector<uint32_t> triangles;
    std::shared_ptr<eng::Mesh> marksMesh;
    eng::Ref<eng::MeshRenderer> mr;  // draws marksMesh (the renderer holds its mesh)
    bool updated = false;  // buffers changed since the mesh was last filled
    std::vector<int> changedSections;  // written since the mesh was last filled
    bool haveSetBounds = false;
    /// Times the mesh was refilled (tests: at most once per frame).
    int meshUploads = 0;

    static void reflect(eng::FieldList<Skidmark>& r);

    /// Adds a section at `pos` continuing the streak whose last section is `lastIndex` (-1: a
    /// new streak). Intensity 0..1 (above 1 counts as 1). Returns the section written, the
    /// section to keep extending when `pos` is within MIN_DISTANCE of it, or -1 for a
    /// negative intensity.
    int AddSkidMark(eng::Vec3 pos, eng::Vec3 normal, float intensity, int lastIndex);
    /// Empties the mesh; sections and markIndex stay.
    void ClearSkidmarks();

    void onFirstFrame() override;
    void onAfterFrame() override;

private:
    void AllocateBuffers();
    void UpdateSkidmarksMesh(int k);
    void UploadMesh();
};
