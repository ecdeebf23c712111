#pragma once
// Body colours and rims on a truck: which renderers and material slots a colour or rim goes
// on (named per truck in the truck catalogue), putting a texture there, remembering what was
// there to put it back after a preview, and the paint a player applied in the menu put on
// the truck that races. The menu's showroom and the race use the same calls, so a truck looks
// the same in both.

#include <memory>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "vehicles/visual_upgrade.h"

/// The catalogues the menu and the race read unless a scene names others (docs/catalogues.md).
inline constexpr const char* kTruckCatalogueFile = "catalogues/trucks.json";
inline constexpr const char* kCustomisationCatalogueFile = "catalogues/customisation.json";

/// Renderers of a truck, by object name anywhere under its root ("*_Wheel": every name that
/// ends so), and the material slot of each that a colour or rim paints.
struct PaintTarget {
    ENG_STRUCT(PaintTarget)
    std::vector<std::string> renderers;
    int slot = 0;
    static void reflect(eng::FieldList<PaintTarget>& r);
    static PaintTarget body() { return {{"Body"}, 0}; }
    static PaintTarget rims() { return {{"*_Wheel"}, 1}; }
};

/// What the painted slots of a truck showed, to put back.
struct PaintLook {
    struct Slot {
        eng::Ref<eng::MeshRenderer> renderer;
        int slot = 0;
        std::shared_ptr<eng::Texture> texture;
        eng::Color color;
    };
    std::vector<Slot> slots;
};

namespace truckpaint {

/// The renderers of `truck` (itself and everything under it, shown or not) that `target` names.
std::vector<eng::MeshRenderer*> renderers(eng::GameObject& truck, const PaintTarget& target);
/// What the target's slots show now.
PaintLook look(eng::GameObject& truck, const PaintTarget& target);
/// Puts `texture` untinted on the target's slot of each of its renderers; a renderer with fewer
/// slots gets the slot added (a copy of its last material). False when no renderer matched.
bool paint(eng::GameObject& truck, const PaintTarget& target, const std::shared_ptr<eng::Texture>& texture);
/// Puts back what `look` recorded (renderers gone since are skipped).
void restore(const PaintLook& look);
/// The texture at a content path; null for "".
std::shared_ptr<eng::Texture> loadTexture(const std::string& path);

/// The body colour and rim the player applied to the catalogue truck whose template is
/// `templatePath` ("PlayerVehicles/Ranger"), put on `truck` (a copy of that template). Nothing
/// when the truck is not in the catalogue or nothing was applied; a saved index outside the
/// lists is logged and skipped.
void applySavedPaint(eng::GameObject& truck, const std::string& templatePath,
                     const std::string& truckCatalogue = kTruckCatalogueFile,
                     const std::string& customisationCatalogue = kCustomisationCatalogueFile);

}  // namespace truckpaint
