#pragma once
// Choosing the sound device when the game starts.

#include "engine/app/app_config.h"

namespace eng::audio {

/// Registers the audio components and clip loader, hooks the audio system into the frame,
/// and picks the device: the null device for --headless runs; otherwise the machine's
/// default output, or the null device with one log line when none opens.
void startAudio(const AppConfig& cfg);
/// Closes the device (the null device takes over).
void stopAudio();
/// Adds startAudio/stopAudio to the app's start-up and shutdown hooks.
void addAudioAppHook();

}  // namespace eng::audio
