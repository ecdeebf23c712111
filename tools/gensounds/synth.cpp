/*
 * Provides the generators, filters, envelopes and mixing that the sound recipes chain together.
 * Generators return a new buffer, while the other operations change the one they are given, so the
 * order of calls shapes the result. Filters share one runner that can go round a loop twice, and
 * mixing can wrap for the same reason. Levels are not limited along the way; a recipe scales its
 * result with a final normalise.
 */
#include "tools/gensounds/synth.h"

#include <algorithm>
#include <cmath>

namespace gensounds {

Buffer silence(float seconds) { return Buffer(static_cast<size_t>(samplesFor(seconds)), 0.0f); }

// Takes `n` draws from the caller's generator, so changing a length or the order of calls changes
// all later noise from the same Rng.
Buffer whiteNoise(int n, Rng& rng) {
    Buffer b(static_cast<size_t>(n));
    for (float& x : b) x = rng.bipolar();
    return b;
}

namespace {

// `step` carries the filter's state through its reference captures, so the second pass starts from
// the state left at the loop's end.
template <typename Step>
void runFilter(Buffer& b, bool circular, Step step) {
    if (circular) {
        for (float x : b) step(x);  // warm the state up on one full turn
    }
    for (float& x : b) x = step(x);
}

}  // namespace

void lowPass(Buffer& b, float hz, bool circular) {
    // Stays between 0 and 1 for any positive cutoff, so the filter cannot run away: 5000 Hz gives
    // about 0.76, 180 Hz about 0.05.
    float a = 1 - std::exp(-kTwoPi * hz / kRate);
    float y = 0;
    runFilter(b, circular, [&](float x) { return y += a * (x - y); });
}

void highPass(Buffer& b, float hz, bool circular) {
    float a = 1 - std::exp(-kTwoPi * hz / kRate);
    float y = 0;
    runFilter(b, circular, [&](float x) {
        y += a * (x - y);
        return x - y;
    });
}

namespace {
struct Biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Replaces only the coefficients and keeps the past samples, which lets a sweep retune in
    // mid-signal.
    void setBandPass(float hz, float q) {
        // The upper limit, 9922.5 Hz, stays below half the sample rate, where the sine used for
        // the bandwidth would reach zero.
        hz = std::clamp(hz, 20.0f, kRate * 0.45f);
        float w = kTwoPi * hz / kRate;
        float alpha = std::sin(w) / (2 * q);
        float a0 = 1 + alpha;
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    float step(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
}  // namespace

void bandPass(Buffer& b, float hz, float q, bool circular) {
    Biquad f;
    f.setBandPass(hz, q);
    runFilter(b, circular, [&](float x) { return f.step(x); });
}

void sweepBandPass(Buffer& b, const std::function<float(int)>& hzAt, float q) {
    Biquad f;
    for (size_t i = 0; i < b.size(); ++i) {
        // Retunes every 16 samples (about 0.7 ms) to save trigonometry; index 0 is included, so
        // the filter is set before its first step.
        if (i % 16 == 0) f.setBandPass(hzAt(static_cast<int>(i)), q);
        b[i] = f.step(b[i]);
    }
}

void mixInto(Buffer& dst, const Buffer& src, int at, float gain, bool wrap) {
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        int j = at + static_cast<int>(i);
        // The second modulo handles negative positions: with n = 100, -3 becomes 97 and 205
        // becomes 5.
        if (wrap) j = ((j % n) + n) % n;
        if (j < 0 || j >= n) continue;
        dst[static_cast<size_t>(j)] += src[i] * gain;
    }
}

void shape(Buffer& b, const std::function<float(float)>& env) {
    for (size_t i = 0; i < b.size(); ++i) b[i] *= env(timeOf(static_cast<int>(i)));
}

void fadeEnds(Buffer& b, float inSeconds, float outSeconds) {
    const int n = static_cast<int>(b.size());
    // Limited to the buffer's length for very short clips. A zero time gives a count of 0, so its
    // loop, and the division in it, is skipped.
    int fi = std::min(n, samplesFor(inSeconds)), fo = std::min(n, samplesFor(outSeconds));
    for (int i = 0; i < fi; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fi);
    for (int i = 0; i < fo; ++i) b[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fo);
}

void normalise(Buffer& b, float peak) {
    float m = 0;
    for (float x : b) m = std::max(m, std::fabs(x));
    // Silence has no peak to scale by and is left as it is.
    if (m <= 0) return;
    for (float& x : b) x *= peak / m;
}

void saturate(Buffer& b, float drive) {
    // Output stays within 1 / drive, so a drive of 2 turns 1.0 into about 0.48; callers often
    // normalise afterwards.
    for (float& x : b) x = std::tanh(x * drive) / drive;
}

Buffer smoothRandomLoop(int n, int points, Rng& rng) {
    std::vector<float> p(static_cast<size_t>(points));
    for (float& v : p) v = rng.bipolar();
    Buffer b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float pos = static_cast<float>(i) * static_cast<float>(points) / static_cast<float>(n);
        int k = static_cast<int>(pos);
        float f = pos - static_cast<float>(k);
        float w = (1 - std::cos(f * kPi)) * 0.5f;
        // The modulo joins the last point to the first: with 100 samples and 4 points, sample 90
        // is at 3.6, between points 3 and 0.
        float a = p[static_cast<size_t>(k % points)], c = p[static_cast<size_t>((k + 1) % points)];
        b[static_cast<size_t>(i)] = a + (c - a) * w;
    }
    return b;
}

float attackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    // Meets the decay at exactly 1. With a zero attack this branch is never taken, so nothing
    // divides by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

Buffer glide(float seconds, const std::function<float(float)>& hzAt, int wave) {
    Buffer b(static_cast<size_t>(samplesFor(seconds)));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float hz = hzAt(t);
        float ph = static_cast<float>(phase);
        float v = 0;
        switch (wave) {
        case 0: v = std::sin(kTwoPi * ph); break;
        case 1: v = 2 * std::fabs(2 * (ph - std::floor(ph + 0.5f))) - 1; break;
        case 2:  // odd harmonics 1, 3, 5, 7
            // Harmonics from 9922.5 Hz up are left out to avoid aliasing: at 1760 Hz the 5th
            // (8800) stays and the 7th (12320) goes.
            for (int h = 1; h <= 7 && h * hz < kRate * 0.45f; h += 2) v += std::sin(kTwoPi * ph * h) / h;
            v *= 1.1f;
            break;
        default:  // saw from its first harmonics
            for (int h = 1; h <= 10 && h * hz < kRate * 0.45f; ++h) v += std::sin(kTwoPi * ph * h) / h;
            v *= 0.6f;
            break;
        }
        b[i] = v;
        phase += hz / kRate;
        // Phase counts turns, so dropping whole ones changes no harmonic and keeps precision in
        // long tones.
        phase -= std::floor(phase);
    }
    return b;
}

Buffer bell(float hz, float seconds, float brightness) {
    Buffer b(static_cast<size_t>(samplesFor(seconds)));
    // Partial ratios of a small struck bar, with shorter decays higher up.
    const float ratios[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const float gains[] = {1.0f, 0.5f, 0.35f, 0.22f, 0.12f};
    for (int p = 0; p < 5; ++p) {
        float f = hz * ratios[p];
        if (f > kRate * 0.45f) continue;
        // Higher partials die sooner, less so when bright: 0.7 s at brightness 0.6 gives 0.245 s
        // for the first and about 0.053 s for the fifth.
        float tau = seconds * 0.35f / (1 + static_cast<float>(p) * (1.5f - brightness));
        for (size_t i = 0; i < b.size(); ++i) {
            float t = timeOf(static_cast<int>(i));
            b[i] += gains[p] * (p ? brightness : 1.0f) * std::sin(kTwoPi * f * t) * decay(t, tau);
        }
    }
    return b;
}

}  // namespace gensounds
