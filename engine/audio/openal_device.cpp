/*
 * Plays clips as OpenAL sources, either on the machine's output or into memory through render().
 * Both open functions hand the raw device to init(), which makes the context current and looks up
 * the extension entry points. Voices live in a vector that createVoice appends to, and a voice id
 * is its index plus one. Sample data is uploaded once per clip id, and voices with the same clip
 * share that buffer. setClip stops the voice, so play must come after it.
 */
#include "engine/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cassert>

#include "platform/audio.h"
#include "platform/log.h"

namespace eng::audio {

// Extension entry points, looked up at start-up.
struct OpenAlDevice::Impl {
    // Looked up just for a loopback device, where init fails without it; null on the default
    // output.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // This and processUpdates stay null without AL_SOFT_deferred_updates; beginUpdate and
    // endUpdate then do nothing.
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
};

namespace {

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Mono voices the context is asked for: the audio system's pool stays below this.
constexpr ALCint kMonoSources = 240;
constexpr ALCint kStereoSources = 16;

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::openDefault(std::string* why) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        if (why) *why = "no sound device could be opened";
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> out(new OpenAlDevice());
    // On failure init has already closed d and left context_ null, so the destructor run here
    // returns at once.
    if (!out->init(d, false, 0, why)) return nullptr;
    return out;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int frequency, std::string* why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (why) *why = "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* d = open ? open(nullptr) : nullptr;
    if (!d) {
        if (why) *why = "the loopback device did not open";
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> out(new OpenAlDevice());
    if (!out->init(d, true, frequency, why)) return nullptr;
    return out;
}

bool OpenAlDevice::init(void* device, bool loopback, int frequency, std::string* why) {
    device_ = device;
    loopback_ = loopback;
    fn_ = std::make_unique<Impl>();
    std::vector<ALCint> attrs{ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources};
    if (loopback) {
        // A loopback device has no hardware format to follow, so the context must be told one.
        // render() relies on stereo floats when it sizes its buffer.
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE});
        fn_->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(dev(device), "alcRenderSamplesSOFT"));
    }
    // OpenAL reads the attribute list up to a zero, so this has to come last.
    attrs.push_back(0);
    context_ = alcCreateContext(dev(device), attrs.data());
    if (!context_ || !alcMakeContextCurrent(ctx(context_)) || (loopback && !fn_->renderSamples)) {
        if (why) *why = "the OpenAL context could not be created";
        if (context_) alcDestroyContext(ctx(context_));
        context_ = nullptr;
        alcCloseDevice(dev(device_));
        device_ = nullptr;
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(dev(device_), ALC_FREQUENCY, 1, &rate);
    // The device may run at another rate than the one asked for, so its own answer wins; the
    // argument serves when the query yields 0.
    frequency_ = rate > 0 ? rate : frequency;
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        fn_->deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        fn_->processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    // Distance, roll-off and Doppler are worked out by the audio system per source.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alGetError();
    return true;
}

OpenAlDevice::~OpenAlDevice() {
    if (!context_) return;
    alcMakeContextCurrent(ctx(context_));
    // Sources go before buffers: OpenAL refuses to delete a buffer that is still attached to a
    // source.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [id, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
}

VoiceId OpenAlDevice::createVoice() {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return kNoVoice;
    // Positions count from the listener, so those given to setParams must already be in listener
    // space.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    voices_.push_back({s, {}, false});
    return static_cast<VoiceId>(voices_.size());
}

// Returns the clip's cached buffer or uploads it on first use. A failed upload gives 0, which
// OpenAL takes as "no buffer", and is not cached, so the next setClip tries again.
unsigned OpenAlDevice::bufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.id());
    if (it != buffers_.end()) return it->second;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        log::error("audio: clip \"", clip.name(), "\" could not be given to the sound device; it stays silent");
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_.emplace(clip.id(), b);
    return b;
}

void OpenAlDevice::releaseClip(VoiceId v) {
    ALuint s = source(v);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
}

void OpenAlDevice::setClip(VoiceId v, const AudioClip& clip) {
    ALuint s = source(v);
    // OpenAL rejects a new buffer on a playing or paused source, so the stop must come first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
}

void OpenAlDevice::setParams(VoiceId v, const VoiceParams& p) {
    Voice& x = voices_.at(v - 1);
    // Only what changed: a frame of 32 moving sources then costs a few calls each.
    if (!x.haveLast || x.last.gain != p.gain) alSourcef(x.source, AL_GAIN, p.gain);
    if (!x.haveLast || x.last.pitch != p.pitch) alSourcef(x.source, AL_PITCH, p.pitch);
    if (!x.haveLast || x.last.loop != p.loop) alSourcei(x.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    Vec3 pos = p.positional ? p.position : Vec3{};
    // Compares the positions as they were sent: a non-positional voice sits at the listener, so
    // changes to its unused position cost no call.
    Vec3 lastPos = x.last.positional ? x.last.position : Vec3{};
    if (!x.haveLast || pos != lastPos) alSource3f(x.source, AL_POSITION, pos.x, pos.y, -pos.z);  // OpenAL looks down -z
    x.last = p;
    x.haveLast = true;
}

void OpenAlDevice::play(VoiceId v) { alSourcePlay(source(v)); }
void OpenAlDevice::pause(VoiceId v) { alSourcePause(source(v)); }
void OpenAlDevice::stop(VoiceId v) { alSourceStop(source(v)); }

// A source that has not been played yet is in AL_INITIAL, which also reads as Stopped.
VoiceState OpenAlDevice::state(VoiceId v) const {
    ALint st = AL_STOPPED;
    alGetSourcei(source(v), AL_SOURCE_STATE, &st);
    if (st == AL_PLAYING) return VoiceState::Playing;
    if (st == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

float OpenAlDevice::offsetSeconds(VoiceId v) const {
    ALfloat t = 0;
    alGetSourcef(source(v), AL_SEC_OFFSET, &t);
    return t;
}

// Voices that hold the clip must be released first, since OpenAL does not delete an attached
// buffer. An unknown id is ignored.
void OpenAlDevice::forgetClip(uint64_t clipId) {
    auto it = buffers_.find(clipId);
    if (it == buffers_.end()) return;
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

void OpenAlDevice::setListenerGain(float g) { alListenerf(AL_GAIN, g); }

void OpenAlDevice::beginUpdate() {
    if (fn_->deferUpdates) fn_->deferUpdates();
}

void OpenAlDevice::endUpdate() {
    if (fn_->processUpdates) fn_->processUpdates();
}

std::vector<float> OpenAlDevice::render(int frames) {
    assert(loopback_ && "render() needs a loopback device");
    // Two floats per frame, so 512 frames give 1024 values. They start at zero: without asserts, a
    // call on the default output returns silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    if (loopback_ && frames > 0) fn_->renderSamples(dev(device_), out.data(), frames);
    return out;
}

}  // namespace eng::audio
