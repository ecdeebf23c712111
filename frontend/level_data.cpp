/*
 * Fills one level tile from the menu manager's track list, the current race type and the saved
 * progress. Enabling the tile refills it, so a change of mode or a new unlock appears the next
 * time it is shown. The widget references are optional, and an empty one is skipped. A separate
 * pair of methods animates the fill of one image through a tween.
 */
#include "frontend/level_data.h"

#include "frontend/menu_manager.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "state/progression.h"

eng::Ref<LevelData> LevelData::_instance;

void LevelData::reflect(eng::FieldList<LevelData>& r) {
    r.field("RaceTypeTxt", &LevelData::RaceTypeTxt)
        .field("LapsCountTxt", &LevelData::LapsCountTxt)
        .field("BestTimeTxt", &LevelData::BestTimeTxt)
        .field("RewardValueTxt", &LevelData::RewardValueTxt)
        .field("LvlTxt", &LevelData::LvlTxt)
        .field("TrackNameTxt", &LevelData::TrackNameTxt)
        .field("DetailsTxt", &LevelData::DetailsTxt)
        .field("LvlNo", &LevelData::LvlNo)
        .field("LockObj", &LevelData::LockObj)
        .field("slectBtn", &LevelData::slectBtn)
        .field("UnavailableObj", &LevelData::UnavailableObj)
        .field("LvlImg", &LevelData::LvlImg)
        .field("DownImg", &LevelData::DownImg);
    r.method("showDownAnim", &LevelData::showDownAnim).method("AnimAmount", &LevelData::AnimAmount);
}

void LevelData::onFirstFrame() { _instance = this; }

void LevelData::onEnable() { fill(); }

void LevelData::fill() {
    const MenuManager* m = MenuManager::Instance.get();
    if (!m) return;
    const int L = LvlNo;
    // LvlNo counts from 1 and the list from 0, so level 1 reads entry 0. A number outside the list
    // gives null: the track texts then keep what they had and the tile shows as unavailable.
    const MenuTrack* t = L >= 1 && L <= static_cast<int>(m->menuTracks.size()) ? &m->menuTracks[static_cast<size_t>(L - 1)] : nullptr;
    if (LapsCountTxt && t) LapsCountTxt->text = std::to_string(t->laps);
    if (LvlTxt) LvlTxt->text = "Level " + std::to_string(L);
    if (RewardValueTxt) RewardValueTxt->text = "$" + std::to_string(progression::levelReward(L));
    if (BestTimeTxt) BestTimeTxt->text = progression::bestTimeText(m->_raceType, L);
    if (RaceTypeTxt) {
        switch (m->_raceType) {
            case RaceType::Checkpoints: RaceTypeTxt->text = "Time Trial"; break;
            case RaceType::LapKnockout: RaceTypeTxt->text = "Elimination"; break;
            case RaceType::Circuit: RaceTypeTxt->text = "Circuit"; break;
            case RaceType::Drift: RaceTypeTxt->text = "Drift"; break;
            default: break;
        }
    }
    if (TrackNameTxt && t) TrackNameTxt->text = t->name + "  " + t->trackLength;
    if (DetailsTxt && t) {
        // Elimination sets its field by level, so level 10 has 2 rivals, level 11 has 3 and level
        // 21 has 4. The level picker applies the same steps to an index from 0, so the two must
        // change together.
        const int opponents = m->_raceType == RaceType::LapKnockout ? (L <= 10 ? 2 : L <= 20 ? 3 : 4)
                              : m->_raceType == RaceType::Drift     ? 0
                                                                    : t->aiCount;
        const char* difficulty = t->aiDifficulty == AiDifficulty::Meduim ? "Medium" : t->aiDifficulty == AiDifficulty::Hard ? "Hard" : "Easy";
        DetailsTxt->text = std::to_string(opponents) + " rivals  " + difficulty;
    }
    const bool available = t && t->available;
    // At most one of the three objects below shows: unavailable wins over locked, and the select
    // button needs a level that is both available and unlocked.
    levelunlockedplay = available && t->unlocked;
    MenuManager::show(UnavailableObj, !available);
    MenuManager::show(LockObj, available && !levelunlockedplay);
    MenuManager::show(slectBtn, levelunlockedplay);
}

void LevelData::showDownAnim() {
    // Emptied at once, because the tween waits 0.5 s before its first step and the old fill would
    // show until then. The tween finds its callback by the name registered in reflect, so a rename
    // must reach both places.
    if (DownImg) DownImg->fillAmount = 0;
    if (!DownImg) return;
    eng::Tween::valueTo(gameObject(), {.time = 0.2f, .delay = 0.5f, .islocal = true, .easetype = eng::Ease::linear,
                                       .from = 0, .to = 1, .onupdate = "AnimAmount"});
}

void LevelData::AnimAmount(float currentVal) {
    if (DownImg) DownImg->fillAmount = currentVal;
}
