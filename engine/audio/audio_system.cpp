/*
 * Shares a pool of device voices among main clips, one-shots and clips at points. A sound starts
 * by taking a voice with acquire(), getting its parameters from paramsAt() and then being played;
 * it ends in release(), which also clears the index its owner kept, except when setDevice() drops
 * everything at once. Owners refer to voices by index, so voices_ only grows until the device is
 * replaced. Each update() first advances the device's clock and the listener, then reaps finished
 * voices and sets the others relative to that listener.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/null_device.h"
#include "engine/audio/spatial.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/time.h"

namespace eng::audio {
namespace {

// Below this a source's pitch would stall the mixer; it plays (silently) at this rate.
constexpr float kMinPitch = 0.01f;

// Clips played at a point: fully positional, minimum distance 1, maximum 500.
constexpr float kPointMinDistance = 1.0f;
constexpr float kPointMaxDistance = 500.0f;
const std::vector<Vec2> kNoCurve;

}  // namespace

AudioSystem& AudioSystem::get() {
    // Never destroyed: sources and clips may go away during static destruction.
    static AudioSystem* s = new AudioSystem();
    return *s;
}

// Starts with a silent device, so device_ is never null and calls made before start-up work.
AudioSystem::AudioSystem() : device_(std::make_unique<NullDevice>()) {}

void AudioSystem::install() {
    if (installed_) return;
    World::get().addSystem(this);
    installed_ = true;
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
    // Sources are reset by hand because release() would erase from sources_ while this loop walks
    // it.
    for (AudioSource* s : sources_) {
        s->mainVoice_ = -1;
        s->oneShots_.clear();
        s->paused_ = false;
        s->registered_ = false;
    }
    sources_.clear();
    pointVoices_.clear();
    for (Voice& v : voices_)
        if (v.inUse) device_->releaseClip(v.id);
    // This may free clips, whose destructors call forgetClip() on device_, so the old device must
    // still be in place.
    voices_.clear();  // the voices belong to the old device
    device_ = device ? std::move(device) : std::make_unique<NullDevice>();
    heard_ = device_->heard();
    // Lies outside the volume's range 0..1, so the next update sends the gain to the new device.
    sentListenerGain_ = -1;
    warnedFull_ = false;
}

void AudioSystem::setListenerVolume(float v) { listenerVolume_ = std::clamp(v, 0.0f, 1.0f); }

int AudioSystem::voicesInUse() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.inUse; }));
}

// Returns an index into voices_, or -1 when nothing can be freed. It tries an idle voice, then a
// new one, then cuts a one-shot. The caller must record the index with the owner or in
// pointVoices_, because release() clears it there.
int AudioSystem::acquire(const std::shared_ptr<AudioClip>& c, AudioSource* owner, bool oneShot) {
    int index = -1;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) {
            index = static_cast<int>(i);
            break;
        }
    // The device may run out of voices before kMaxVoices; the pool then stays at its size and a
    // one-shot is cut instead.
    if (index < 0 && static_cast<int>(voices_.size()) < kMaxVoices) {
        VoiceId id = device_->createVoice();
        if (id != kNoVoice) {
            voices_.push_back({});
            voices_.back().id = id;
            index = static_cast<int>(voices_.size()) - 1;
        }
    }
    if (index < 0) {
        // Every voice is busy: cut the oldest one-shot short (main clips keep theirs).
        int oldest = -1;
        // The lowest serial among one-shots and point clips loses its voice: with a main clip at 2
        // and one-shots at 4 and 9, the one at 4 is cut.
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].inUse && (voices_[i].oneShot || !voices_[i].owner) &&
                (oldest < 0 || voices_[i].serial < voices_[static_cast<size_t>(oldest)].serial))
                oldest = static_cast<int>(i);
        // Warns once per device, not for each sound started while the pool is full.
        if (!warnedFull_) {
            log::warning("audio: all ", voices_.size(), " voices are busy; ",
                         oldest >= 0 ? "the oldest one-shot is cut short" : "\"" + c->name() + "\" is not played");
            warnedFull_ = true;
        }
        if (oldest < 0) return -1;
        release(oldest);
        index = oldest;
    }
    Voice& v = voices_[static_cast<size_t>(index)];
    v.inUse = true;
    v.clip = c;
    v.owner = owner;
    v.oneShot = oneShot;
    v.volumeScale = 1;
    v.serial = ++serial_;
    device_->setClip(v.id, *c);
    return index;
}

void AudioSystem::release(int index) {
    Voice& v = voices_.at(static_cast<size_t>(index));
    // Makes releasing an idle voice a no-op.
    if (!v.inUse) return;
    // The device lets go first, because resetting v.clip below may destroy the clip while a device
    // such as NullDevice still points to it.
    device_->releaseClip(v.id);
    if (AudioSource* s = v.owner) {
        if (s->mainVoice_ == index) {
            s->mainVoice_ = -1;
            s->paused_ = false;
        }
        std::erase(s->oneShots_, index);
        // A source leaves sources_ with its last voice, so callers looping over that list or over
        // oneShots_ must allow for entries vanishing.
        if (s->mainVoice_ < 0 && s->oneShots_.empty()) unregisterSource(*s);
    } else {
        std::erase(pointVoices_, index);
    }
    v.inUse = false;
    v.owner = nullptr;
    v.clip.reset();  // may free the clip, which then forgets its device copy
}

void AudioSystem::registerSource(AudioSource& s) {
    if (s.registered_) return;
    s.registered_ = true;
    // Positions are not tracked while a source is silent. An old one would look like speed: 10 m
    // moved in silence, divided by a 0.02 s frame, would be 500 m/s and a false Doppler shift.
    s.hasLastPosition_ = false;
    sources_.push_back(&s);
}

void AudioSystem::unregisterSource(AudioSource& s) {
    if (!s.registered_) return;
    s.registered_ = false;
    std::erase(sources_, &s);
}

// ---- sources ----

void AudioSystem::sourcePlay(AudioSource& s) {
    // A paused source resumes its main clip and its paused one-shots. If only one-shots were
    // paused there is no main voice, so the code goes on to start the main clip.
    if (s.paused_) {
        s.paused_ = false;
        if (s.mainVoice_ >= 0) device_->play(voices_[static_cast<size_t>(s.mainVoice_)].id);
        for (int i : s.oneShots_)
            if (device_->state(voices_[static_cast<size_t>(i)].id) == VoiceState::Paused)
                device_->play(voices_[static_cast<size_t>(i)].id);
        if (s.mainVoice_ >= 0) return;
    }
    if (!s.clip()) return;
    // A main clip that already sounds keeps its voice, and the play() below acts on it again;
    // NullDevice then restarts it from 0.
    if (s.mainVoice_ < 0) {
        int index = acquire(s.clip(), &s, false);
        if (index < 0) return;
        s.mainVoice_ = index;
        // Comes after acquire(), which may have cut this source's own last one-shot and so
        // unregistered it.
        registerSource(s);
    }
    // Reaping is off because a newly acquired voice is still Stopped and would be released at
    // once.
    updateSource(s, 0, false);  // right gain and position before the first samples
    device_->play(voices_[static_cast<size_t>(s.mainVoice_)].id);
}

void AudioSystem::sourcePause(AudioSource& s) {
    if (!s.registered_) return;
    bool any = false;
    if (s.mainVoice_ >= 0) {
        VoiceId id = voices_[static_cast<size_t>(s.mainVoice_)].id;
        if (device_->state(id) == VoiceState::Playing) {
            device_->pause(id);
            any = true;
        }
    }
    for (int i : s.oneShots_) {
        VoiceId id = voices_[static_cast<size_t>(i)].id;
        if (device_->state(id) == VoiceState::Playing) {
            device_->pause(id);
            any = true;
        }
    }
    // Set only if something was really paused; otherwise the next play() would take a silent
    // source for one to resume.
    if (any) s.paused_ = true;
}

void AudioSystem::sourceStop(AudioSource& s) {
    // Each release() erases its index from oneShots_, which is what ends the loop below.
    if (s.mainVoice_ >= 0) release(s.mainVoice_);
    while (!s.oneShots_.empty()) release(s.oneShots_.back());
    // release() clears the flag only along with a main voice, so a source that had just one-shots
    // paused needs this.
    s.paused_ = false;
}

void AudioSystem::sourceStopMain(AudioSource& s) {
    if (s.mainVoice_ >= 0) release(s.mainVoice_);
}

bool AudioSystem::sourcePlaying(const AudioSource& s) const {
    return s.mainVoice_ >= 0 && device_->state(voices_[static_cast<size_t>(s.mainVoice_)].id) == VoiceState::Playing;
}

float AudioSystem::sourceTime(const AudioSource& s) const {
    return s.mainVoice_ >= 0 ? device_->offsetSeconds(voices_[static_cast<size_t>(s.mainVoice_)].id) : 0.0f;
}

void AudioSystem::sourceOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& c, float volumeScale) {
    int index = acquire(c, &s, true);
    if (index < 0) return;
    // Has to be set before updateSource() reads it. A scale above 1 is kept and can lift a quiet
    // source; only the resulting gain is limited to 1.
    voices_[static_cast<size_t>(index)].volumeScale = std::max(volumeScale, 0.0f);
    s.oneShots_.push_back(index);
    registerSource(s);
    updateSource(s, 0, false);
    device_->play(voices_[static_cast<size_t>(index)].id);
}

void AudioSystem::sourceDestroyed(AudioSource& s) {
    sourceStop(s);
    unregisterSource(s);
}

void AudioSystem::playAtPoint(const std::shared_ptr<AudioClip>& c, Vec3 position, float volume) {
    int index = acquire(c, nullptr, true);
    if (index < 0) return;
    Voice& v = voices_[static_cast<size_t>(index)];
    v.point = position;
    v.volumeScale = std::clamp(volume, 0.0f, 1.0f);
    pointVoices_.push_back(index);
    // Fully spatial with no velocity of its own, so any Doppler shift comes from the listener's
    // movement.
    device_->setParams(v.id, paramsAt(position, {}, v.volumeScale, 1, false, 1, kPointMinDistance, kPointMaxDistance,
                                      AudioRolloffMode::Logarithmic, kNoCurve, 1));
    device_->play(v.id);
}

// ---- listener ----

void AudioSystem::listenerEnabled(AudioListener& l) {
    // Moves a listener enabled again to the back. updateListener() follows the last one, so the
    // newest wins and the one before it takes over when it is disabled.
    std::erase(listeners_, &l);
    listeners_.push_back(&l);
}

void AudioSystem::listenerDisabled(AudioListener& l) { std::erase(listeners_, &l); }

void AudioSystem::clipDestroyed(uint64_t clipId) { device_->forgetClip(clipId); }

void AudioSystem::updateListener(float moveSeconds) {
    if (listeners_.empty()) return;
    const Transform& t = listeners_.back()->transform();
    Vec3 p = t.position();
    // Without an earlier pose, or with no time passed, the velocity is zero, which also avoids
    // dividing by 0.
    listener_.velocity = (haveListenerPose_ && moveSeconds > 0) ? (p - listener_.position) / moveSeconds : Vec3{};
    listener_.position = p;
    listener_.rotation = t.rotation();
    haveListenerPose_ = true;
}

// ---- the frame ----

VoiceParams AudioSystem::paramsAt(Vec3 position, Vec3 velocity, float volume, float pitch, bool mute, float blend,
                                  float minD, float maxD, AudioRolloffMode mode, const std::vector<Vec2>& curve,
                                  float doppler) const {
    VoiceParams p;
    if (!heard_) {  // only the clock: the pitch as below
        // The shift does not depend on rotation, gain or distance roll-off, so an unheard device
        // skips those and its clips still run out on time.
        const float shift = blend > 0 ? dopplerFactor(position, velocity, listener_.position, listener_.velocity, doppler * blend) : 1;
        p.pitch = std::max(pitch * shift, kMinPitch);
        return p;
    }
    float gain = mute ? 0.0f : volume;
    float shift = 1;
    if (blend > 0) {
        // Offset first, then the inverse rotation: this turns a world position into the listener's
        // frame. The length is unchanged, so it serves for the distance too.
        Vec3 rel = listener_.rotation.inverse() * (position - listener_.position);
        float atten = distanceGain(mode, rel.magnitude(), minD, maxD, curve);
        // Blends between no roll-off and full roll-off: with atten 0.2 and blend 0.5 the factor is
        // 1 + (0.2 - 1) * 0.5 = 0.6, so a volume of 0.5 ends at 0.3.
        gain *= 1 + (atten - 1) * blend;
        p.positional = true;
        p.position = rel;
        // Works on world positions and velocities; scaling by blend lets the shift fade out along
        // with the spatial effect.
        shift = dopplerFactor(position, velocity, listener_.position, listener_.velocity, doppler * blend);
    }
    p.gain = std::clamp(gain, 0.0f, 1.0f);
    p.pitch = std::max(pitch * shift, kMinPitch);
    return p;
}

void AudioSystem::updateSource(AudioSource& s, float moveSeconds, bool reap) {
    Vec3 pos = s.transform().position();
    Vec3 vel = (s.hasLastPosition_ && moveSeconds > 0) ? (pos - s.lastPosition_) / moveSeconds : Vec3{};
    s.lastPosition_ = pos;
    s.hasLastPosition_ = true;
    if (s.mainVoice_ < 0 && s.oneShots_.empty()) return;  // silent: nothing to reap or to set
    // Computed once and shared by the main clip and the one-shots, which differ only in looping
    // and volume scale.
    VoiceParams base = paramsAt(pos, vel, s.volume_, s.pitch_, s.mute_, s.spatialBlend_, s.minDistance_,
                                s.maxDistance_, s.rolloffMode_, s.rolloffCurve_, s.dopplerLevel_);
    if (reap) {
        // Finished one-shots and finished (not paused) main clips give their voices back.
        for (size_t k = s.oneShots_.size(); k-- > 0;) {
            // Walked from the back, since release() erases entry k and those still to be visited
            // keep their places.
            int i = s.oneShots_[k];
            if (device_->state(voices_[static_cast<size_t>(i)].id) == VoiceState::Stopped) release(i);
        }
        // A paused source keeps its main voice whatever the device reports, so that play() can
        // resume it.
        if (s.mainVoice_ >= 0 && !s.paused_ &&
            device_->state(voices_[static_cast<size_t>(s.mainVoice_)].id) == VoiceState::Stopped)
            release(s.mainVoice_);
    }
    // Checked again because the reaping above may just have released this voice.
    if (s.mainVoice_ >= 0) {
        VoiceParams p = base;
        p.loop = s.loop_;
        device_->setParams(voices_[static_cast<size_t>(s.mainVoice_)].id, p);
    }
    for (int i : s.oneShots_) {
        const Voice& v = voices_[static_cast<size_t>(i)];
        VoiceParams p = base;
        // loop stays false here, so one-shots end even on a looping source. A base gain of 0.6
        // with scale 1.5 gives 0.9; with scale 2 it would be 1.2 and is cut to 1.
        p.gain = std::clamp(base.gain * v.volumeScale, 0.0f, 1.0f);
        device_->setParams(v.id, p);
    }
}

void AudioSystem::render() { update(Time::unscaledFrameTime(), Time::frameTime()); }

void AudioSystem::update(float realSeconds, float moveSeconds) {
    // Runs before the reaping, so clips that end within this frame's time give their voices back
    // in the same update.
    device_->advance(realSeconds);
    device_->beginUpdate();
    updateListener(moveSeconds);
    if (listenerVolume_ != sentListenerGain_) {
        device_->setListenerGain(listenerVolume_);
        sentListenerGain_ = listenerVolume_;
    }
    // Copy: releasing a source's last voice takes it off the list.
    std::vector<AudioSource*> sources = sources_;
    for (AudioSource* s : sources) updateSource(*s, moveSeconds, true);
    for (size_t k = pointVoices_.size(); k-- > 0;) {
        // From the back again, as release() erases this entry from pointVoices_.
        int i = pointVoices_[k];
        Voice& v = voices_[static_cast<size_t>(i)];
        if (device_->state(v.id) == VoiceState::Stopped) {
            release(i);
            continue;
        }
        // The point stays put but the listener may have moved, so the parameters are worked out
        // anew.
        device_->setParams(v.id, paramsAt(v.point, {}, v.volumeScale, 1, false, 1, kPointMinDistance,
                                          kPointMaxDistance, AudioRolloffMode::Logarithmic, kNoCurve, 1));
    }
    device_->endUpdate();
}

}  // namespace eng::audio
