/*
 * Picks the real or the silent device when the app starts and puts the silent one back at
 * shutdown, so that a missing sound output never fails the start.
 */
#include "engine/audio/audio_setup.h"

#include "engine/app/app_hooks.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/audio/openal_device.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace eng::audio {

void startAudio(const AppConfig& cfg) {
    registerAudioComponents();
    auto& sys = AudioSystem::get();
    if (cfg.headless) {
        sys.setDevice(std::make_unique<NullDevice>(false));
        return;
    }
    std::string why;
    if (auto dev = OpenAlDevice::openDefault(&why)) {
        // Logged before the device is handed over, as the move leaves dev null.
        log::info("audio: playing through ", dev->name(), " at ", dev->frequency(), " Hz");
        sys.setDevice(std::move(dev));
    } else {
        log::warning("audio: ", why, "; the game runs silently");
        sys.setDevice(std::make_unique<NullDevice>(false));
    }
}

// The system still has a device to call afterwards, which sources and clips destroyed later depend
// on.
void stopAudio() { AudioSystem::get().setDevice(nullptr); }

void addAudioAppHook() {
    AppHooks::add({.name = "audio",
                   .start = [](const AppConfig& cfg) {
                       startAudio(cfg);
                       return true;
                   },
                   .shutdown = [] { stopAudio(); },
                   .pump = nullptr});
}

}  // namespace eng::audio
