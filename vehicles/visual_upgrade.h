#pragma once
// The body colours and rims a truck can wear, as the customisation catalogue lists them
// (content/catalogues/customisation.json, docs/catalogues.md): the menu previews, sells and
// applies them; the race puts the applied ones on the player's truck.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/reflect.h"

/// The texture of one colour or rim for one truck.
struct BodyColorAndRims {
    ENG_STRUCT(BodyColorAndRims)
    std::string vehicle_name;  // the truck's catalogue name
    std::string texture;       // content path of the texture
    static void reflect(eng::FieldList<BodyColorAndRims>& r);
};

/// A body colour or a rim.
struct VisualUpgrade {
    ENG_STRUCT(VisualUpgrade)
    std::string name;                    // button label
    int ID = -1;                         // the number in its saved keys; unique in its list
    int price = 0;                       // currency; 0 is free to apply
    eng::Color swatch{0.6f, 0.6f, 0.6f, 1};  // the button's colour
    std::string finish;                  // how the art tool draws it
    std::string texture;                 // for every truck without an entry of its own
    std::vector<BodyColorAndRims> visualUpgrade;  // per truck, by name
    bool unlocked = false;               // owned for the truck on show (recomputed, not data)

    /// The texture path for the truck named `truck`: its own entry, else `texture`; "" when
    /// neither gives one.
    std::string textureFor(std::string_view truck) const;
    static void reflect(eng::FieldList<VisualUpgrade>& r);
};

/// Both lists of the customisation catalogue, in button order (the saved "CurrentBodyColor"
/// and "CurrentRim" are indices into them).
struct PaintCatalogue {
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;
};

/// Reads the customisation catalogue `file` (a content path). Every problem is logged naming
/// the file, the item and the field; an item without a valid, unique ID is left out, since no
/// saved key could name it. A missing or broken file gives empty lists.
PaintCatalogue loadPaintCatalogue(const std::string& file);
