#pragma once
// Small synthesis kit for the game's sounds: signals are float buffers at one sample rate,
// loops are treated as circles (filters and note tails wrap round) so they join seamlessly.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace gensounds {

constexpr int kRate = 22050;  // Hz, every clip
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

/// Deterministic noise and random numbers (xorshift), so every run writes the same files.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    /// Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    /// Uniform in [-1, 1).
    float bipolar() { return uniform() * 2 - 1; }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t s_;
};

// Never given a negative time; the rounding stays as it was so the generated sounds do too.
inline int samplesFor(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }  // NOLINT(bugprone-incorrect-roundings)
inline float timeOf(int i) { return static_cast<float>(i) / kRate; }

Buffer silence(float seconds);
Buffer whiteNoise(int n, Rng& rng);

/// One-pole low-pass / high-pass at `hz`. With `circular`, the filter runs round the buffer
/// twice and keeps the second pass, so the end flows into the start.
void lowPass(Buffer& b, float hz, bool circular = false);
void highPass(Buffer& b, float hz, bool circular = false);
/// Resonant band-pass (biquad, constant peak gain) at `hz` with quality `q`.
void bandPass(Buffer& b, float hz, float q, bool circular = false);
/// Band-pass whose centre follows `hzAt(sampleIndex)`.
void sweepBandPass(Buffer& b, const std::function<float(int)>& hzAt, float q);

/// Adds `src` × gain into `dst` from sample `at`; with `wrap`, what passes the end continues
/// at the start (loops).
void mixInto(Buffer& dst, const Buffer& src, int at = 0, float gain = 1, bool wrap = false);
/// Multiplies by an envelope of time (seconds).
void shape(Buffer& b, const std::function<float(float)>& env);
/// Short linear fades at both ends (one-shots), in seconds.
void fadeEnds(Buffer& b, float inSeconds, float outSeconds);
/// Scales so the largest sample is `peak`.
void normalise(Buffer& b, float peak);
/// Soft saturation (tanh) with `drive`, keeping the level of small signals.
void saturate(Buffer& b, float drive);

/// A smooth periodic random curve over `n` samples: `points` random values round a circle
/// joined by cosine interpolation, in [-1, 1].
Buffer smoothRandomLoop(int n, int points, Rng& rng);

/// An exponential decay: e^(-t / tau).
inline float decay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }
/// Attack-decay envelope: linear rise over `attack`, then e^(-t/tau).
float attackDecay(float t, float attack, float tau);

/// A tone whose frequency follows `hzAt(t)`; phase is integrated so glides are smooth.
/// `wave`: 0 sine, 1 triangle, 2 soft square, 3 saw (band-limited by a few harmonics).
Buffer glide(float seconds, const std::function<float(float)>& hzAt, int wave = 0);
/// A bell/chime: inharmonic partials with their own decays.
Buffer bell(float hz, float seconds, float brightness);
/// Note frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float midiHz(int note) { return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69.0f) / 12.0f); }

}  // namespace gensounds
