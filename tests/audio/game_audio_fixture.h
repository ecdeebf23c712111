#pragma once
// The game's audio players on a clean engine: an empty in-memory store, music and sound on,
// the race-completed flag clear, and helpers to run frames while mixing what they play.

#include <vector>

#include "audio/register_audio.h"
#include "platform/store.h"
#include "platform/time.h"
#include "state/settingutils.h"
#include "tests/engine/audio/audio_fixture.h"
#include "vehicles/vehicle_camera.h"

namespace test {

template <typename Base>
class GameAudio : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        eng::Store::openInMemory();
        registerGameAudioComponents();
        SETTINGUTILS::music = true;
        SETTINGUTILS::sound = true;
        VehicleCamera::raceCompleted = false;
        eng::Time::setScale(1);
    }
    void TearDown() override {
        Base::TearDown();
        eng::Time::setScale(1);
        VehicleCamera::raceCompleted = false;
    }
};

using NullGameAudioTest = GameAudio<NullAudioTest>;

class LoopbackGameAudioTest : public GameAudio<LoopbackAudioTest> {
protected:
    /// Runs frames of 1/60 s for `seconds`, mixing each frame's sound; returns the stereo mix.
    std::vector<float> listen(float seconds) {
        std::vector<float> out;
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) {
            EngineTest::frames(1);
            std::vector<float> part = device->render(kRate / 60);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
};

}  // namespace test
