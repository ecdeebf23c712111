// The race HUD's pages through the UI audit (tests/support/ui_audit.h): text and button sizes
// at 1280x720, overlaps and the screen's edges at 16:9, 19.5:9 and 4:3.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/ui/ui_system.h"
#include "tests/race/hud/hud_fixture.h"
#include "tests/support/ui_audit.h"

namespace {

using test::RaceHudTest;

// Findings known when this test was written, in the truck rig's dashboard (written by
// tools/trucks/player_race_rig.py), left to its owner: a finding not listed here fails.
const char* const kKnown[] = {
    "small text PlayerRaceRig/Dashboard/Gauges/Unit",
    "small text PlayerRaceRig/Dashboard/Gauges/NitroFrame/NitroLabel",
    "small text PlayerRaceRig/Dashboard/TouchPanel/GasPedal/Caption",
    "small text PlayerRaceRig/Dashboard/TouchPanel/NitroButton/Caption",
    "small text PlayerRaceRig/Dashboard/TouchPanel/BrakePedal/Caption",
    "small text PlayerRaceRig/Dashboard/TouchPanel/DriftButton/Caption",
    "small button PlayerRaceRig/Dashboard/TouchPanel/CameraButton",
    "small button PlayerRaceRig/Dashboard/TouchPanel/ResetButton",
};

bool known(const test::UiAuditFinding& f) {
    std::string key = f.kind + " " + f.path;
    for (const char* k : kKnown)
        if (key == k) return true;
    return false;
}

class RaceHudAuditTest : public RaceHudTest {
protected:
    void audit(const std::string& page) {
        test::UiAudit a = test::auditUi();
        std::erase_if(a.findings, [&](const test::UiAuditFinding& f) {
            if (!known(f)) return false;
            knownSeen_.push_back(page + ": " + f.line());
            return true;
        });
        EXPECT_TRUE(a.ok()) << page << ": " << a.report();
    }
    static std::vector<std::string> focusable() {
        std::vector<std::string> out;
        for (eng::ui::Node* n : eng::ui::UiSystem::get().events().navigation().candidates()) out.push_back(n->name);
        return out;
    }
    std::vector<std::string> knownSeen_;
};

TEST_F(RaceHudAuditTest, EveryPageFitsAPhoneAtEveryAspect) {
    RaceUI* ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    run(2.2f);
    audit("nitro offer");
    ui->CloseNitroPop();
    run(0.5f);
    audit("help");
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    run(1);
    audit("racing");
    // Nothing on the screen takes the keyboard's focus while driving: the arrows, Space and
    // Return drive the truck.
    EXPECT_TRUE(focusable().empty()) << focusable().front();
    ui->PauseResume();
    run(0.5f);
    audit("pause");
    EXPECT_EQ(focusable().size(), 4u);  // resume, restart, settings, exit
    ui->SettingsClick();
    run(0.5f);
    audit("settings");
    ui->SettingsClose();
    ui->PauseResume();
    finishAt(*ui, 1);
    run(4);
    audit("level complete");
    for (const auto& k : knownSeen_) std::cout << "known: " << k << "\n";
}

}  // namespace
