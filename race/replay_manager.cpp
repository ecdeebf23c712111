#include "race/replay_manager.h"

eng::Ref<ReplayManager> ReplayManager::instance;

void ReplayManager::reflect(eng::FieldList<ReplayManager>& r) { r.field("maxFrames", &ReplayManager::maxFrames); }

void ReplayManager::onCreate() { instance = this; }

void ReplayManager::StartRecording() { isRecording = true; }

void ReplayManager::StopRecording() { isRecording = false; }

void ReplayManager::StartPlaying() {
    isRecording = false;
    isPlaying = totalFrames > 0;
}

void ReplayManager::onPhysicsStep() {
    if (!isRecording) return;
    // Frames beyond maxFrames replace the oldest, so the count stays bounded.
    if (totalFrames < static_cast<size_t>(std::max(0, maxFrames))) ++totalFrames;
}
