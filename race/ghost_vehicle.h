#pragma once
// The time-trial ghost. On the player's truck it records the lap being driven (a frame per
// physics step) and keeps the best lap so far; after each lap the race manager makes a copy
// of the truck, the ghost, which drives the best lap beside the player, translucent and out
// of the race, and disappears at the end of it. The best lap is also kept on disk for the
// level (ghost_file.h): the next time the level is run its ghost races from the first lap.

#include "platform/scene.h"
#include "race/replay_frames.h"

class GhostVehicle : public eng::Component {
    ENG_COMPONENT(GhostVehicle)
public:
    using VehicleState = ::VehicleState;

    ReplayFrames vehicleState;       // the lap being recorded (on the copy: the lap it drives)
    ReplayFrames vehicleStateCache;  // the best lap so far
    bool record = false;             // record a frame every physics step
    bool play = false;               // play a frame every physics step
    int CurrentFrame = 0;
    /// s of the kept lap; 0 while none is kept. The kept lap is only replaced by a faster one.
    float cachedLapTime = 0;
    /// Keep the best lap on disk for the level (off in tests that want no files).
    bool keepOnDisk = true;

    static void reflect(eng::FieldList<GhostVehicle>& r);

    void CacheValues();
    void UseCachedValues();
    void ClearValues();
    /// Called on the new copy: stop recording, start driving, leave the race.
    void StartGhost();
    void Record();
    void Playback();
    /// The timed laps begin: record from now on, and when a lap of an earlier race is kept,
    /// send its ghost off beside the player.
    void StartRecording();
    /// A lap of `seconds` was just driven: it becomes the kept lap when it beats the kept one
    /// (or there is none); the ghost copy then drives the kept lap. True when it was kept.
    bool LapDriven(float seconds);
    /// The copy takes both frame lists from the truck it copies (a copy of the whole truck).
    void copyLapsFrom(const GhostVehicle& original);

    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    void loadKeptLap();
    void saveKeptLap() const;
};
