#pragma once
// The race HUD as far as the race flow drives it: panels follow the race state, the
// countdown, race information lines, the fail panel and the reward lines. The widgets are
// filled in with the HUD itself; until then this holds the texts it was last given, so
// tests and headless runs can see what a player would have been shown.

#include <deque>
#include <string>

#include "platform/scene.h"

class RaceUI : public eng::Component {
    ENG_COMPONENT(RaceUI)
public:
    /// The race panel's texts the race flow writes.
    struct RacingUI {
        ENG_STRUCT(RacingUI)
        eng::Ref<eng::GameObject> countdown;  // countdown label object (moved between numbers)
        std::string countdownText;
        std::string raceInfo;
        std::string finishedText;
        static void reflect(eng::FieldList<RacingUI>& r) { r.field("countdown", &RacingUI::countdown); }
    };
    /// One shown race information line.
    struct RaceInfoLine {
        std::string text;
        float seconds = 0;
        eng::Color color;
    };

    /// Runs before the race manager in every phase: its first frame hides the standings
    /// rows that the race manager's first frame (spawning) then shows.
    static constexpr int executionOrder = -10;

    static eng::Ref<RaceUI> instance;

    RacingUI racingUI;
    eng::Ref<eng::GameObject> canvasObj;  // the HUD canvas object
    std::string menuScene = "Menu";
    std::string failTitle, failReason;
    std::string rewardCurrency, rewardVehicle, rewardTrack;  // the three reward lines
    std::deque<RaceInfoLine> raceInfos;  // every line shown, oldest first
    int panelUpdates = 0;                // UpdateUIPanels calls
    int standingsRefreshes = 0;          // RefreshInRaceStandings calls
    int countdownFades = 0;              // "Fade" triggers on the countdown animator
    bool racePanelChildrenDisabled = false;

    static void reflect(eng::FieldList<RaceUI>& r);

    void UpdateUIPanels();
    void RefreshInRaceStandings();
    /// Shows `info` on the race information line for `time` seconds in colour `c`.
    void ShowRaceInfo(const std::string& info, float time, eng::Color c);
    eng::Sequence RaceInfo(std::string info, float time, eng::Color c);
    void SetCountDownText(const std::string& value);
    /// Fires "Fade" on the countdown animator.
    void FadeCountdown();
    /// Starts the race manager's countdown on this HUD; the argument is not used.
    void StartCountDown(float time);
    void StartCountDownAndCamAnim();
    void SetFailRace(const std::string& title, const std::string& reason);
    void SetFinishedText(const std::string& text);
    void DisableRacePanelChildren();
    void SetRewardText(const std::string& currency, const std::string& vehicle, const std::string& track);
    eng::Sequence ScreenFadeOut(float speed);

    /// The last race information line shown, or empty.
    std::string lastRaceInfo() const { return raceInfos.empty() ? std::string() : raceInfos.back().text; }

    void onCreate() override;
};
