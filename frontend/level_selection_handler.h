#pragma once
// The level picker of the selection flow (scene "LevelSelection"): one tile per level of the
// level catalogue. Choosing an open level writes the race preferences (race type, AI
// difficulty, opponents, laps) and the level's number and coin reward, then loads its track
// scene behind the loading panel with a progress bar.
//
// The race type is the mode picked in the flow's mode scene (the level's own type when the
// flow was entered another way); levels beyond that mode's unlocked count are locked, as in
// the menu scene, so the flow pays and unlocks exactly what the menu would.

#include <memory>
#include <string>
#include <vector>

#include "frontend/menu_catalogue.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class LevelSelectionHandler : public eng::Component {
    ENG_COMPONENT(LevelSelectionHandler)
public:
    static eng::Ref<LevelSelectionHandler> Instance;

    std::vector<MenuTrack> menuTracks;  // read from levelCatalogue on create
    int trackIndex = 0;                 // from 0
    std::shared_ptr<eng::AsyncLoad> async;
    eng::Ref<eng::Image> loadingBar;
    eng::Ref<eng::GameObject> loadingPanel;  // required

    std::string levelCatalogue = "catalogues/levels.json";
    /// Parent of the level tiles, one per level in order; a tile's child "Lock" shows while
    /// its level is locked.
    eng::Ref<eng::Transform> tiles;
    eng::Ref<eng::Text> modeTitle;  // optional: the mode being raced
    eng::Ref<eng::Text> details;    // optional: what the open level offers
    std::string backScene = "CarSelection";

    static void reflect(eng::FieldList<LevelSelectionHandler>& r);
    void onCreate() override;
    void onDestroy() override;

    /// Chooses level `Index` (from 0) and loads its scene.
    void SelectLevel(int Index);
    void Close();
    /// The race type the flow races.
    RaceType raceType() const;
    eng::Sequence LoadLevel();
};
