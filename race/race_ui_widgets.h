#pragma once
// Small helpers shared by the race HUD's files (race_ui*.cpp) and by nothing else: widget
// writes that skip an unassigned reference, and the lookups the standings and results
// tables share.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"
#include "race/race_ui.h"
#include "state/race_types.h"

class RankManager;

namespace raceui {

// The live texts are written every frame; a label whose text stays the same is not touched,
// so the canvas lays out and shapes only what changed.
inline void setText(const eng::Ref<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get(); t && t->text != text) t->text = std::move(text);
}

inline void setShown(const eng::Ref<eng::GameObject>& panel, bool shown) {
    if (eng::GameObject* g = panel.get()) g->setActive(shown);
}

/// The object of a row: the parent of its position label.
eng::GameObject* rowObject(const RaceUI::RacerInfoUI& row);
/// The statistics of the racer at rank index i, or null.
Statistics* racerAt(const RankManager& rk, int i);
/// The racer's name, with its trap speed in a speed trap race.
std::string nameWithTrapSpeed(const Statistics& s, RaceType type);
/// A speed as the gauge writes it ("%g").
std::string speedText(float v);

}  // namespace raceui
