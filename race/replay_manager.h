#pragma once
// Records every racer of a race, one frame per physics step from the start to the player's
// end, and plays the whole race again by driving the same bodies: at normal speed, faster,
// slower, backwards and paused, starting again from the beginning at the end. A racer is
// recorded when it has a body and a driving model (an AI truck's car controller or the
// player's truck controller).
//
// Frame numbers count physics steps. PlaybackSpeed is frames per physics step: 1 normal, 0
// paused, more fast, negative backwards; slow motion runs the physics at half the time scale.

#include <array>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "race/replay_frames.h"
#include "race/replay_io.h"
#include "state/race_types.h"

class Statistics;
namespace eng {
class Rigidbody;
}

enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };
template <>
struct eng::EnumNames<ReplayState> {
    static constexpr std::array<std::string_view, 3> names{"Recording", "Playing", "NONE"};
};

class ReplayManager : public eng::Component {
    ENG_COMPONENT(ReplayManager)
public:
    using VehicleState = ::VehicleState;
    /// One recorded racer.
    struct Racer {
        eng::Ref<eng::Transform> racer;
        ReplayFrames vehicleState;  // in recording order
        bool recordable = false;    // has a body and a driving model
        replay_io::Driven driven;   // its parts, looked up when bound
    };

    static eng::Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers;  // 100 empty records on create, cut to the racers when bound
    int CurrentFrame = 0;
    int TotalFrames = 0;        // frames of the first recorded racer, fixed when recording stops
    float ReplayPercent = 0;    // CurrentFrame / TotalFrames, for the HUD's progress bar
    int PlaybackSpeed = 1;
    /// Most frames kept per racer (physics steps; 180000 = an hour at 50 Hz). A race that
    /// runs longer keeps its first hour: recording stops there, with a log line.
    int maxFrames = 180000;
    float slowMotionScale = 0.5f;  // time scale of slow motion
    /// The race state the replay returns to: the results, or the fail screen of a racer
    /// knocked out (whose results must not be paid as a finish).
    RaceState returnState = RaceState::Complete;

    static void reflect(eng::FieldList<ReplayManager>& r);

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    void ViewReplay();
    /// Sets the speed; asking for the speed already set goes back to 1. A time scale below 1
    /// (slow motion) goes back to 1.
    void AdjustPlaybackSpeed(int s);
    /// Pause on (speed 0, time scale 0) or off (speed 1, time scale 1).
    void PauseReplay();
    /// Slow motion on (normal speed at `slowMotionScale`) or off.
    void SlowMotion();
    void RestartReplay();
    void ExitReplay();
    int GetTotalFrames() const;
    void DisableInputs();
    void ResetRaceValues();
    void SetVehicleStateFromReplayFrame(eng::Rigidbody* body, eng::Vec3 position, eng::Quat rotation, eng::Vec3 velocity,
                                        eng::Vec3 angularVelocity, float throttle, float brake, float handbrake,
                                        float steer, bool normalSpeed, bool nitro = false);
    /// Starts playing without the replay view's camera and race state (ViewReplay and the
    /// race manager's automatic replay).
    void StartPlayback();

    bool isRecording() const { return replayState == ReplayState::Recording; }
    bool isPlaying() const { return replayState == ReplayState::Playing; }
    /// Bytes of frames held by every racer.
    size_t bytes() const;

    void Record();
    void Playback();

    void onCreate() override;
    void onPhysicsStep() override;
    void onDestroy() override;

private:
    const Racer* first() const;
};
