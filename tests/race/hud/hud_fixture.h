#pragma once
// A race on a game track with the player's truck, its rig and the race HUD template, as a
// track scene holds them: the race manager set up from the saved race preferences, the HUD
// created before anyone's first frame, the menu's level statics set.

#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "engine/input/scripted_input.h"
#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "frontend/menu_manager.h"
#include "race/race_ui.h"
#include "race/register_race_hud.h"
#include "race/statistics.h"
#include "state/progression.h"
#include "tests/vehicles/player/player_fixture.h"

namespace test {

class RaceHudTest : public PlayerTruckTest {
protected:
    void SetUp() override {
        registerRaceHudComponents();
        PlayerTruckTest::SetUp();
        MenuManager::LvlNo = 1;
        MenuManager::LvlReward = progression::levelReward(1);
        MenuManager::TotalLvls = 30;
    }
    void TearDown() override {
        PlayerTruckTest::TearDown();
        MenuManager::LvlNo = 0;
        MenuManager::LvlReward = 0;
    }
    /// Track scene `track` with a `type` race, the HUD and the rig; the race starts in
    /// `initial` and has had its first frame. Returns the HUD.
    RaceUI* loadRace(const std::string& track, const std::string& type, int laps = 3, int opponents = 2,
                     RaceState initial = RaceState::StartNitro, const std::string& difficulty = "Meduim") {
        eng::Store::setString("PlayerVehicle", "Ranger");
        eng::Store::setString("RaceType", type);
        eng::Store::setInt("Laps", laps);
        eng::Store::setInt("Opponents", opponents);
        eng::Store::setString("AiDifficulty", difficulty);
        if (!eng::SceneRuntime::loadNow(track)) return nullptr;
        RaceManager* rm = race_setup::ensureRaceManager();
        if (!rm) return nullptr;
        if (DataLoader* dl = rm->getComponent<DataLoader>()) dl->LoadRacePreferences();
        rm->_raceState = initial;
        player_race_setup::ensurePlayerRig();
        if (!race::SoundManager::instance) {
            eng::GameObject* sound = eng::createObject("RaceSound");
            sound->addComponent<eng::AudioSource>();
            sound->addComponent<race::SoundManager>();
        }
        if (!RaceUI::instance) {
            eng::TemplateRef hud = eng::Resources::loadTemplate("Race/RaceHUD");
            if (!hud || !eng::instantiate(hud, eng::Vec3{}, eng::Quat{})) return nullptr;
        }
        frames(1, kDt);
        return RaceUI::instance.get();
    }
    static RaceManager& race() { return *RaceManager::instance; }
    static RaceUI& hud() { return *RaceUI::instance; }
    static Statistics* playerStats() {
        eng::GameObject* p = eng::findWithTag("Player");
        return p ? p->getComponent<Statistics>() : nullptr;
    }
    static bool shown(const eng::Ref<eng::GameObject>& g) { return g && g->activeInHierarchy(); }
    static bool shown(const char* name) {
        eng::GameObject* g = eng::findObject(name);
        return g && g->activeInHierarchy();
    }
    /// Ends the race at once with the player finished at `rank`, and opens the results.
    static void finishAt(RaceUI& ui, int rank) {
        Statistics* me = playerStats();
        me->finishedRace = true;
        race().SwitchRaceState(RaceState::Complete);
        me->rank = rank;
        ui.ShowRaceResults();
    }
    /// The recorded three-lap Circuit drive of the player-truck tests, as input.
    void useRecordedDrive() {
        eng::input::Script script = eng::input::loadScript(std::string(PLAYER_INPUT_DIR) + "/ranger_track01_circuit.input");
        ASSERT_EQ(script.errors, 0);
        useBackend(std::make_unique<eng::input::ScriptedInputBackend>(std::move(script)));
    }
};

}  // namespace test
