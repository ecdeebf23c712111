#pragma once
// A truck standing in the menu's showroom: on create it copies the meshes of the truck
// template "PlayerVehicles/<resourceName>" (and only those: no physics, sounds or driving
// parts), stands them on the ground and puts a box collider round them for the pointer. When
// the template changes the showroom shows the new truck.

#include <string>

#include "platform/scene.h"

class ShowroomTruck : public eng::Component {
    ENG_COMPONENT(ShowroomTruck)
public:
    std::string resourceName;  // the truck template under "PlayerVehicles/"
    bool built = false;        // the model was made

    static void reflect(eng::FieldList<ShowroomTruck>& r);
    void onCreate() override;
    /// The object that holds the copied meshes (paint targets are found under it); null when
    /// the template is missing.
    eng::GameObject* model() const { return model_.get(); }
    /// Makes the model now, if it is not made yet (on create does it).
    void build();
    /// True when the main camera's ray through `pixels` (bottom-left origin) first meets a
    /// collider of `truck` or of something under it.
    static bool underPointer(eng::Transform& truck, eng::Vec2 pixels);

private:
    eng::Ref<eng::GameObject> model_;
};
