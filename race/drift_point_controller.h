#pragma once
// The player's drift scorer in drift races. Every frame of the race it turns the truck's
// drifting flag (written by its driving model) into points: a drift earns 500 points a second
// for as long as it lasts, its multiplier grows by one every `multiplyRate` seconds up to
// `maxMultiply`, and it is banked (points x multiplier added to the total) once the truck has
// not drifted for `driftSuccessTime` seconds; drifting again before that continues the same
// drift. A collision at 5 m/s or more during a drift or its grace time throws it away.
// Banked points are the race score; the ranking turns them into the medal.
//
// Speeds in miles per hour (m/s x 2.237), times in seconds.

#include <string>

#include "platform/scene.h"

class Statistics;
class Car_Controller;
namespace eng {
class Rigidbody;
}

class DriftPointController : public eng::Component {
    ENG_COMPONENT(DriftPointController)
public:
    eng::Ref<Statistics> stats;             // found on first frame
    eng::Ref<Car_Controller> controller;    // found on first frame; the player's truck has none
    eng::Ref<eng::Rigidbody> rigid;         // found on first frame
    bool drifting = false;                  // written by the driving model every frame
    float minDriftSpeed = 10;               // mph above which sliding counts
    float driftSuccessTime = 3;             // s without drifting before a drift is banked
    float multiplyRate = 5;                 // s of drifting per multiplier step
    int maxMultiply = 10;
    int driftMultiplier = 1;
    float lastMultiply = 0;                 // drift time of the next multiplier step
    float totalDriftPoints = 0;             // banked score
    float currentDriftPoints = 0;           // unmultiplied points of the drift in progress
    float currentDriftTime = 0;
    float bestDrift = 0;                    // largest banked drift, points x multiplier
    float longestDrift = 0;                 // longest banked drift, s
    float driftSuccessCounter = 0;          // s since drifting stopped
    float lastcrash = 0;                    // game time before which collisions are ignored
    bool countedLastDrift = true;           // the drift in progress is banked, or there is none
    bool countedFinalDrift = false;         // the closing bank at the finish has run
    /// The last drift message shown (for what a player would have seen without a HUD label).
    std::string lastMessage;

    static void reflect(eng::FieldList<DriftPointController>& r);

    void SuccessfulDrift();
    void FailedDrift();
    void CountDriftMultiplier();
    /// The collision handling with the impact speed given directly (tests).
    void collided(float relativeSpeed);

    void onFirstFrame() override;
    void onFrame() override;
    void onCollisionEnter(const eng::Collision& c) override;

private:
    void resetDrift();
    void show(const std::string& text, eng::Color c);
};
