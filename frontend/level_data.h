#pragma once
// One level tile of the level page: fills its texts and lock from the catalogue and the saved
// state each time it is shown.

#include "platform/scene.h"

namespace eng {
class Text;
class Image;
}

class LevelData : public eng::Component {
    ENG_COMPONENT(LevelData)
public:
    /// The tile that ran its first frame last (not the tile being chosen).
    static eng::Ref<LevelData> _instance;

    eng::Ref<eng::Text> RaceTypeTxt, LapsCountTxt, BestTimeTxt, RewardValueTxt, LvlTxt;
    eng::Ref<eng::Text> TrackNameTxt, DetailsTxt;  // track name and length; opponents and difficulty
    int LvlNo = 1;  // this tile's level, from 1
    eng::Ref<eng::GameObject> LockObj, slectBtn;
    eng::Ref<eng::GameObject> UnavailableObj;  // shown instead of both when the level cannot load
    eng::Ref<eng::Image> LvlImg, DownImg;
    bool levelunlockedplay = false;

    static void reflect(eng::FieldList<LevelData>& r);
    void onFirstFrame() override;
    void onEnable() override;
    /// Fills the texts and the lock from the menu's catalogue and the store.
    void fill();
    void showDownAnim();
    void AnimAmount(float currentVal);
};
