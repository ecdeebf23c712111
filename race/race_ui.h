#pragma once
// The race HUD: every on-screen panel of a track scene. The panels follow the race manager's
// race state (pushed through UpdateUIPanels); the live texts are pulled every frame from the
// player's statistics, the race manager and the ranking. It also owns the HUD's timed
// sequences (screen fades, race information lines, the countdown), the end-of-race results
// with their coin payment and level unlock, the pause / settings / restart / exit / home
// buttons, the nitro video offer before the start and the doubled-reward video.
//
// Every widget reference is scene data and may be left empty (it is then skipped), except
// the three labels of each starting grid row. Besides the widgets, the HUD remembers the last
// texts it was asked to show (the record below), so headless runs and tests can read what a
// player would have seen even where a scene has no label for it.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

class Statistics;
class DriftPointController;
class LvlCompletePageHandler;
class LevelFailPageHandler;

class RaceUI : public eng::Component {
    ENG_COMPONENT(RaceUI)
public:
    /// One row of a standings, starting grid or results table.
    struct RacerInfoUI {
        ENG_STRUCT(RacerInfoUI)
        eng::Ref<eng::Text> position, name, vehicleName, bestLapTime, totalTime;
        static void reflect(eng::FieldList<RacerInfoUI>& r);
    };
    /// The race panel's texts.
    struct RacingUI {
        ENG_STRUCT(RacingUI)
        eng::Ref<eng::Text> rank, lap, currentLapTime, previousLapTime, bestLapTime, totalTime;
        eng::Ref<eng::Text> countdown;  // numbers written by the race manager's countdown
        eng::Ref<eng::Text> raceInfo;   // race information line
        eng::Ref<eng::Text> finishedText;
        std::vector<RacerInfoUI> inRaceStandings;
        eng::Color playerColor{0, 1, 0, 1};
        eng::Color normalColor = eng::Color::white();
        eng::Ref<eng::Text> wrongwayText;
        eng::Ref<eng::Image> wrongwayImage;
        /// Last countdown text asked for (kept whether or not the label exists).
        std::string countdownText;
        static void reflect(eng::FieldList<RacingUI>& r);
    };
    /// The drift panel (drift races only).
    struct DriftingUI {
        ENG_STRUCT(DriftingUI)
        eng::Ref<eng::GameObject> driftPanel;
        eng::Ref<eng::Text> totalDriftPoints, currentDriftPoints, driftMultiplier, driftStatus;
        eng::Ref<eng::Text> goldPoints, silverPoints, bronzePoints;
        static void reflect(eng::FieldList<DriftingUI>& r);
    };
    /// The drift results panel.
    struct DriftResults {
        ENG_STRUCT(DriftResults)
        eng::Ref<eng::Text> totalPoints, driftRaceTime, bestDrift, longestDrift;
        eng::Ref<eng::Image> gold, silver, bronze;
        static void reflect(eng::FieldList<DriftResults>& r);
    };
    /// The HUD's own speed gauge, written only for a player truck with the AI driving model.
    struct VehicleUI {
        ENG_STRUCT(VehicleUI)
        eng::Ref<eng::Text> currentSpeed, currentGear;
        eng::Ref<eng::Image> nitroBar;
        std::string speedUnit;  // not read
        eng::Ref<eng::RectTransform> needle;
        float minNeedleAngle = -20;      // degrees at rest
        float maxNeedleAngle = 220;      // degrees at full scale; also the speed divisor
        float rotationMultiplier = 0.85f;
        float needleRotation = 0;        // degrees, last computed
        static void reflect(eng::FieldList<VehicleUI>& r);
    };
    /// The reward lines of the race manager's reward table.
    struct Rewards {
        ENG_STRUCT(Rewards)
        eng::Ref<eng::Text> rewardCurrency, rewardVehicle, rewardTrack;
        static void reflect(eng::FieldList<Rewards>& r);
    };

    /// Runs before the race manager in every phase: its first frame hides the standings
    /// rows that the race manager's first frame (spawning) then shows.
    static constexpr int executionOrder = -10;

    static eng::Ref<RaceUI> instance;

    eng::Ref<Statistics> player;  // found at run time (tag "Player")
    eng::Ref<DriftPointController> driftpointcontroller;
    eng::Ref<eng::GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    eng::Ref<eng::GameObject> HelpPanel;
    eng::Ref<eng::GameObject> NitroPopPanel;
    eng::Ref<eng::GameObject> racePanel;
    eng::Ref<eng::GameObject> pausePanel;
    eng::Ref<eng::GameObject> settingsPanel;
    eng::Ref<eng::Slider> masterVolume;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    eng::Ref<eng::GameObject> failRacePanel;
    eng::Ref<eng::Text> failTitle, failReason;
    eng::Ref<eng::GameObject> raceCompletePanel;
    eng::Ref<eng::GameObject> raceResultsPanel;
    eng::Ref<eng::GameObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    eng::Ref<eng::Text> PosTxt, PosTypeTxt;  // level complete page
    eng::Ref<eng::Text> RewardTxt;
    eng::Ref<eng::Text> BestLapTxt;
    eng::Ref<eng::Text> LFPosTxt, LFPosTypeTxt;  // level fail page
    eng::Ref<eng::GameObject> LFPosObj;
    eng::Ref<eng::GameObject> replayPanel;
    eng::Ref<eng::Image> progressBar;
    /// The buttons on the results and fail pages that start the replay (not in the original
    /// panel table: shown only when there is something to replay).
    std::vector<eng::Ref<eng::GameObject>> replayButtons;
    eng::Ref<eng::Image> screenFade;
    float fadeSpeed = 0.5f;  // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;  // race information lines waiting for the label
    eng::Ref<eng::GameObject> canvasObj;  // the canvas the countdown hides (race panel, controls)
    eng::Ref<eng::GameObject> LoadingObj;
    eng::Ref<eng::Animator> countDownAnim;  // taken from the countdown label on create
    eng::Ref<LvlCompletePageHandler> LvlComplagePageRef;
    eng::Ref<LevelFailPageHandler> LvlFailPageRef;
    bool getnitrovideo = false;  // a nitro video was asked for and has not paid yet
    int rewardValue = 0;         // coins the results paid for this race
    bool shownRaceResults = false;

    // ---- what the HUD was last asked to show (not scene data) ----
    struct InfoLine {
        std::string text;
        float seconds = 0;
        eng::Color color;
    };
    std::deque<InfoLine> infoLog;  // race information lines asked for, oldest first (last 64)
    std::string finishedWord;      // SetFinishedText
    std::string failTitleText, failReasonText;  // SetFailRace
    std::string rewardCurrency, rewardVehicle, rewardTrack;  // SetRewardText arguments
    int panelUpdates = 0;          // UpdateUIPanels calls
    int standingsRefreshes = 0;    // RefreshInRaceStandings calls
    int countdownFades = 0;        // "Fade" triggers on the countdown animator
    bool doubledRewardPaid = false;

    static void reflect(eng::FieldList<RaceUI>& r);

    // ---- called by the race flow ----
    void UpdateUIPanels();
    void RefreshInRaceStandings();
    /// Shows `info` on the race information line for `time` seconds in colour `c`, or queues
    /// it while another line is on screen.
    void ShowRaceInfo(const std::string& info, float time, eng::Color c);
    eng::Sequence RaceInfo(std::string info, float time, eng::Color c);
    /// The drift message sequence; the caller starts it on the HUD.
    eng::Sequence ShowDriftRaceInfo(std::string info, eng::Color c);
    void SetCountDownText(const std::string& value);
    /// Fires "Fade" on the countdown animator.
    void FadeCountdown();
    /// Starts the race manager's countdown on this HUD; the argument is not used.
    void StartCountDown(float time);
    void StartCountDownAndCamAnim();
    /// Fades the screen image from opaque to clear at `speed` alpha per second; does nothing
    /// when the image is already partly opaque.
    eng::Sequence ScreenFadeOut(float speed);
    /// Fades the screen image to opaque at `speed` alpha per second, then loads `scene`
    /// (whatever `loadScene` says).
    eng::Sequence ScreenFadeIn(float speed, bool loadScene, std::string scene);
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    void ShowHelp() {}

    // ---- results ----
    void ShowRaceResults();
    void ShowDriftResults();
    void SetFailRace(const std::string& title, const std::string& reason);
    void SetFinishedText(const std::string& word);
    void DisableRacePanelChildren();
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock);

    // ---- buttons ----
    void PauseResume();
    void SettingsClick();
    void SettingsClose();
    void SetMasterVolFromSlider();
    void Restart();
    void Restart_Pause();
    void Exit();
    void HomeClick();
    void Watch();
    void HelpContinueClick();
    void WatchForNitroClick();
    void CloseNitroPop();
    void watch2xvideo();

    // ---- the replay panel (race_ui_replay.cpp): its buttons and the results' replay buttons ----
    /// Plays the race again: the race end pages step aside for the replay panel.
    void ReplayView();
    /// Frames per step: 2 (again: back to 1), -2 rewinds, 4 ...
    void ReplaySpeed(int speed);
    void ReplayPause();
    void ReplaySlow();
    void ReplayRestart();
    /// The replay camera's next view: cinematic, then the player camera's views.
    void ReplayCamera();
    /// Back to the results (or the fail page) the replay was started from.
    void ReplayExit();
    /// Shows the results' replay buttons exactly while there is a race to replay.
    void refreshReplayButtons();

    // ---- rewarded video payments (from the ad manager) ----
    void nitrovideosuss();
    void video2xreward();
    /// Tells the ad manager's reward dispatch where the doubled race reward and the nitro
    /// video are paid: on the HUD of the running race, when there is one. Idempotent.
    static void registerVideoRewards();

    /// "ST", "ND", "RD" for 1..3 and "TH" for 4..6; nothing for other positions (the label
    /// keeps its text).
    static std::optional<std::string_view> ordinalSuffix(int position);

    /// The last race information line asked for, or empty.
    std::string lastRaceInfo() const { return infoLog.empty() ? std::string() : infoLog.back().text; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    eng::Sequence showInfoLine(std::string info, float time, eng::Color c);
    void clearTexts();
    void configureForRaceType();
    void dropRankBox();
    void refreshRaceTexts();
    void refreshSpeedGauge();
    void refreshStartingGrid();
    void refreshStandings();
    void refreshWrongWay();
    void leaveTo(const std::string& scene);
    void backFromPausePages();
    void buttonSound();
    void writeRow(RacerInfoUI& row, Statistics& s, bool results);
    std::vector<eng::Ref<eng::GameObject>> hiddenForReplay_;  // end pages the replay covers
};
