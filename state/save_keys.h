#pragma once
// Every key of the saved state, letter for letter (the misspellings are the saved names and
// must stay: "LevelsUnlcoked_", "CarsUnlcoked_", "ElimiationUnlocked"), the builders of the
// composite keys, and the value a reader assumes when a key is absent.
//
// Composite keys are a literal prefix followed directly by the other parts, numbers in plain
// decimal: carUnlocked(3) is "CarsUnlcoked_3", bestTime(RaceType::Circuit, 5) is
// "BestTimeCircuit5".

#include <string>
#include <string_view>

#include "state/race_types.h"

namespace savekeys {

// Balances.
inline constexpr std::string_view kStoreCoins = "STORECOINS";  // int, absent 0: coin balance
inline constexpr std::string_view kLBScore = "LBScore";        // int, absent 0: coins ever added
inline constexpr std::string_view kCurrency = "Currency";      // int, absent: reset to 100000

// Progress. Level counts: int, absent 1. Mode flags: int, absent 0.
inline constexpr std::string_view kLevelsUnlockedCircuit = "LevelsUnlcoked_Circuit";
inline constexpr std::string_view kLevelsUnlockedLapKnockOut = "LevelsUnlcoked_LapKnockOut";
inline constexpr std::string_view kLevelsUnlockedCheckPoints = "LevelsUnlcoked_CheckPoints";
inline constexpr std::string_view kTimeTrialUnlocked = "TimeTrialUnlocked";
inline constexpr std::string_view kEliminationUnlocked = "ElimiationUnlocked";

// Composite key prefixes (see the builders below).
inline constexpr std::string_view kCarsUnlockedPrefix = "CarsUnlcoked_";         // + n
inline constexpr std::string_view kBodyColorPrefix = "BodyColor";                // + ID + truck
inline constexpr std::string_view kVehicleRimPrefix = "VehicleRim";              // + ID + truck
inline constexpr std::string_view kCurrentBodyColorPrefix = "CurrentBodyColor";  // + truck
inline constexpr std::string_view kCurrentRimPrefix = "CurrentRim";              // + truck
inline constexpr std::string_view kBestTimePrefix = "BestTime";                  // + type + level
inline constexpr std::string_view kBestTimeFloatPrefix = "BestTimeFloat";        // + type + level

// Race preferences, written when a level is chosen. Each absent key keeps the scene's value.
inline constexpr std::string_view kPlayerVehicle = "PlayerVehicle";  // string: template name
inline constexpr std::string_view kRaceType = "RaceType";            // string: RaceType name
inline constexpr std::string_view kAiDifficulty = "AiDifficulty";    // string: difficulty name
inline constexpr std::string_view kOpponents = "Opponents";          // int, kMinOpponents..kMaxOpponents
inline constexpr std::string_view kLaps = "Laps";                    // int, kMinLaps..kMaxLaps
inline constexpr int kMinOpponents = 0;  // AI racers
inline constexpr int kMaxOpponents = 64;
inline constexpr int kMinLaps = 1;
inline constexpr int kMaxLaps = 1000;

// Player settings.
inline constexpr std::string_view kPlayerName = "PlayerName";                // string, absent: none
inline constexpr std::string_view kSelectedVehicle = "SelectedVehicle";      // int, catalogue index
inline constexpr std::string_view kMasterVolume = "MasterVolume";            // float 0..1, absent 1
inline constexpr std::string_view kGraphicLevel = "GraphicLevel";            // int quality level
inline constexpr std::string_view kAutoAcceleration = "AutoAcceleration";    // "True"/"False"
inline constexpr std::string_view kMobileControlType = "MobileControlType";  // "Touch"/"Tilt"
inline constexpr std::string_view kMusic = "mkey";             // int 1/0, absent: 1 and written
inline constexpr std::string_view kSound = "skey";             // int 1/0, absent: 1 and written
inline constexpr std::string_view kNotification = "NotifKey";  // int 1/0, absent: on
inline constexpr std::string_view kHint = "Hintkey";           // int 1/0, absent: on

// Launches and rating.
inline constexpr std::string_view kSessionCount = "sessioncount";  // int, absent 0: launches
inline constexpr std::string_view kRateClick = "Rateclick";        // int, absent 0
inline constexpr std::string_view kIsRated = "IsRated";            // string "true" once rated

// Values and defaults readers assume.
inline constexpr int kDefaultLevelsUnlocked = 1;
inline constexpr float kDefaultMasterVolume = 1.0f;
inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";  // "AutoAcceleration" when absent
inline constexpr std::string_view kTouch = "Touch";  // "MobileControlType" when absent
inline constexpr std::string_view kTilt = "Tilt";
inline constexpr std::string_view kIsRatedValue = "true";
inline constexpr std::string_view kBestTimePlaceholder = "--:--:--";  // no best time saved

/// "CarsUnlcoked_" + n, where n is the truck's catalogue index plus 1.
std::string carUnlocked(int n);
/// "BestTime" + race type name + level number (the time text of the best lap).
std::string bestTime(RaceType type, int level);
/// "BestTimeFloat" + race type name + level number (the best lap in seconds).
std::string bestTimeFloat(RaceType type, int level);
/// "BodyColor" + colour ID + truck name; "VehicleRim" + rim ID + truck name (owned flags).
std::string bodyColor(int colorId, std::string_view truckName);
std::string vehicleRim(int rimId, std::string_view truckName);
/// "CurrentBodyColor" / "CurrentRim" + truck name (index of the applied item).
std::string currentBodyColor(std::string_view truckName);
std::string currentRim(std::string_view truckName);

}  // namespace savekeys
