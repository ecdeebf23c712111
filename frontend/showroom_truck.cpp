/*
 * Builds a display copy of a truck template and answers whether the pointer is on it. build copies
 * the template's mesh objects under a "Model" child, measures them, lifts the model to floor level
 * and adds a matching box collider to the showroom object. underPointer later relies on that
 * collider, so a truck without a model cannot be picked by it.
 */
#include "frontend/showroom_truck.h"

#include <algorithm>
#include <limits>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"

void ShowroomTruck::reflect(eng::FieldList<ShowroomTruck>& r) { r.field("resourceName", &ShowroomTruck::resourceName); }

void ShowroomTruck::onCreate() { build(); }

namespace {

// Looks through the whole subtree, so a parent without a mesh is kept when something below it has
// one; its pose is needed to place that child.
bool hasMeshes(const eng::GameObject& g) {
    if (g.getComponent<eng::MeshRenderer>()) return true;
    for (const auto& c : g.children())
        if (hasMeshes(*c)) return true;
    return false;
}

/// Copies `from`'s mesh renderer (sharing its mesh and materials) and those of its children
/// that have one, with their local poses, under `to`.
void copyMeshes(const eng::GameObject& from, eng::GameObject& to) {
    if (const eng::MeshRenderer* src = from.getComponent<eng::MeshRenderer>()) {
        auto* r = to.addComponent<eng::MeshRenderer>();
        r->mesh = src->mesh;
        r->materials = src->materials;
        r->castShadows = src->castShadows;
        r->receiveShadows = src->receiveShadows;
    }
    for (const auto& c : from.children()) {
        if (!hasMeshes(*c)) continue;  // sounds, lights, effects, camera points, wheel parts without a mesh
        eng::GameObject* copy = eng::createObject(c->name(), &to);
        copy->transform().setLocalPosition(c->transform().localPosition());
        copy->transform().setLocalRotation(c->transform().localRotation());
        copy->transform().setLocalScale(c->transform().localScale());
        copyMeshes(*c, *copy);
    }
}

}  // namespace

void ShowroomTruck::build() {
    if (built) return;
    const std::string path = "PlayerVehicles/" + resourceName;
    eng::TemplateRef t = eng::Resources::kindOf(path) == eng::Resources::Kind::Template ? eng::Resources::loadTemplate(path) : nullptr;
    if (!t) {
        eng::log::error("ShowroomTruck \"", gameObject().name(), "\": field \"resourceName\": no truck template \"", path,
                        "\"; the showroom stays empty there");
        return;
    }
    // Set once the template is found, so after a missing template build() can be called again,
    // while a finished model is not built twice.
    built = true;
    eng::GameObject* model = eng::createObject("Model", &gameObject());
    model_ = model;
    copyMeshes(t->root(), *model);

    // Stand the model on the floor and box it in for the pointer.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first vertex sets both corners.
    eng::Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    // Measuring in the model's own space leaves out where the showroom object stands and how it is
    // turned, which is the space the collider needs.
    const eng::Mat4 toModel = model->transform().localToWorldMatrix().inverse();
    for (eng::MeshRenderer* r : model->getComponentsInChildren<eng::MeshRenderer>(true)) {
        const eng::Mesh* mesh = r->mesh.get();
        if (!mesh) continue;
        // One matrix a mesh, not two walks up the parents a vertex.
        const eng::Mat4 m = toModel * r->transform().localToWorldMatrix();
        for (eng::Vec3 v : mesh->vertices()) {
            const eng::Vec3 p = m.transformPoint(v);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    // Still inside out means no vertex was seen. Written this way round, the test is done before
    // the infinities could reach the position or the collider.
    if (!(lo.x <= hi.x)) {
        eng::log::warning("ShowroomTruck \"", gameObject().name(), "\": the template \"", path, "\" has no meshes to show");
        return;
    }
    // With lo.y = -0.5 and hi.y = 3, the model rises by 0.5, and the box is 3.5 high with its
    // centre at y 1.75. The centre's y therefore uses the height, while x and z use the plain
    // midpoint.
    model->transform().setLocalPosition({0, -lo.y, 0});
    auto* box = gameObject().addComponent<eng::BoxCollider>();
    box->setCenter({(lo.x + hi.x) * 0.5f, (hi.y - lo.y) * 0.5f, (lo.z + hi.z) * 0.5f});
    box->setSize(hi - lo);
}

bool ShowroomTruck::underPointer(eng::Transform& truck, eng::Vec2 pixels) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return false;
    const eng::Vec2 screen = eng::Input::screenSize();
    // The camera call gets y counted from the other edge: on a screen 1080 high, 100 becomes 980.
    const eng::Vec3 dir = cam->screenPointToRayDirection({pixels.x, screen.y - pixels.y});
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(cam->transform().position(), dir, hit)) return false;
    // The first hit counts, so anything with a collider in front hides the truck. Climbing the
    // parents lets a collider on a child count as the truck.
    for (eng::Transform* t = hit.collider ? &hit.collider->transform() : nullptr; t; t = t->parent())
        if (t == &truck) return true;
    return false;
}
