/*
 * Builds clips of 16-bit samples, either from floats in memory or from .wav and .ogg content
 * files, and answers bad input with an error line and a null pointer. A loaded clip keeps its
 * content path: when the device does not read samples they are dropped after decoding, and
 * samples() decodes the file again on demand. Each clip takes a new id when constructed, and its
 * destructor hands that id to the audio system so that the device can free its copy.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/audio/ogg_reader.h"
#include "engine/audio/wav_io.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace eng {
namespace {

std::atomic<uint64_t> gNextClipId{1};

// The size test comes first because s.size() - x.size() would wrap around for a string shorter
// than the suffix. Case matters: "A.WAV" does not end with ".wav".
bool endsWith(const std::string& s, const char* suffix) {
    std::string_view x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// The directory is cut off before the dot is looked for, so a dot in a folder name does not count:
// "v1.2/boss.old.ogg" gives "boss.old" and "v1.2/hit" gives "hit".
std::string stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

// Divides by the channel count, which must not be 0. The frame count comes from the member
// samples_, since the parameter has been moved from: 88200 samples in 2 channels are 44100 frames.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency),
      frames_(static_cast<int>(samples_.size()) / channels), id_(gNextClipId++) {}

AudioClip::~AudioClip() { audio::AudioSystem::get().clipDestroyed(id_); }

std::shared_ptr<AudioClip> AudioClip::create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2) {
        log::error("audio clip \"", name, "\": ", channels, " channels (only 1 or 2); no clip made");
        return nullptr;
    }
    if (frequency < 8000 || frequency > 192000) {
        log::error("audio clip \"", name, "\": frequency ", frequency, " Hz is out of range 8000..192000; no clip made");
        return nullptr;
    }
    if (samples.size() < static_cast<size_t>(channels)) {
        log::error("audio clip \"", name, "\": no samples; no clip made");
        return nullptr;
    }
    // Drops an incomplete last frame: 7 stereo samples become 6.
    std::vector<int16_t> pcm(samples.size() - samples.size() % static_cast<size_t>(channels));
    for (size_t i = 0; i < pcm.size(); ++i) {
        float f = samples[i];
        // NaN would pass through the clamp below and has no integer value; infinities become
        // silence too, not full scale.
        if (!std::isfinite(f)) f = 0;
        // 1.0 becomes 32767 and -1.0 becomes -32767, so positive and negative peaks are equally
        // large.
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(pcm), channels, frequency));
}

namespace {

// Decodes `file` (content path `rel`); null with an error line naming the file.
std::optional<audio::Pcm> decode(const std::string& rel, const std::string& file) {
    audio::DecodeError err;
    std::optional<audio::Pcm> pcm;
    if (endsWith(rel, ".ogg")) {
        // The bytes are thrown away; this read only gives an unreadable file its own message
        // before the decoder opens it by name.
        if (!audio::readFileBytes(file)) {
            log::error("audio clip ", file, ": file not found");
            return std::nullopt;
        }
        pcm = audio::readOggFile(file, err);
    } else {
        auto bytes = audio::readFileBytes(file);
        if (!bytes) {
            log::error("audio clip ", file, ": file not found");
            return std::nullopt;
        }
        std::string warning;
        pcm = audio::readWav(*bytes, err, &warning);
        if (pcm && !warning.empty()) log::warning("audio clip ", file, ": ", warning);
    }
    if (!pcm) log::error("audio clip ", file, ": ", err.field, ": ", err.message);
    return pcm;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    std::string rel = path;
    // A path without a known extension is completed from what exists, .wav before .ogg. When
    // neither exists rel stays as given, and decode() reports the missing file.
    if (!endsWith(rel, ".wav") && !endsWith(rel, ".ogg")) {
        std::error_code ec;
        for (const char* ext : {".wav", ".ogg"}) {
            std::string f = Resources::resolve(rel + ext);
            if (!f.empty() && std::filesystem::exists(f, ec)) {
                rel += ext;
                break;
            }
        }
    }
    std::string file = Resources::resolve(rel);
    if (file.empty()) {
        log::error("audio clip \"", path, "\": not a safe content path (relative, '/', no \"..\")");
        return nullptr;
    }
    std::optional<audio::Pcm> pcm = decode(rel, file);
    if (!pcm) return nullptr;
    int channels = pcm->channels, frequency = pcm->frequency;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(stem(rel), std::move(pcm->samples), channels, frequency));
    // With a path set, samples() can decode the clip again, so this is the completed path,
    // extension included.
    clip->path_ = rel;
    // Decoded all the same, so that a bad file fails here; the silent device never reads the
    // samples (the music alone is megabytes).
    if (!audio::AudioSystem::get().device().readsSamples()) std::vector<int16_t>().swap(clip->samples_);
    return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
    // Clips made by create() have no path and return here, as do clips that still hold their
    // samples.
    if (!samples_.empty() || path_.empty() || frames_ == 0) return samples_;
    const std::string file = Resources::resolve(path_);
    std::optional<audio::Pcm> pcm = decode(path_, file);
    const size_t count = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    // The length and format fixed at load time must still hold, so a file that now decodes
    // differently is not used.
    if (pcm && (pcm->channels != channels_ || pcm->frequency != frequency_ || pcm->samples.size() != count)) {
        log::error("audio clip ", file, ": changed since it was loaded (", channels_, " channels at ", frequency_,
                   " Hz, ", frames_, " frames); it plays as silence");
        pcm.reset();
    }
    // A failed decode is stored as silence of the full length; samples_ is then no longer empty,
    // so later calls neither decode nor log again.
    samples_ = pcm ? std::move(pcm->samples) : std::vector<int16_t>(count, 0);
    return samples_;
}

}  // namespace eng
