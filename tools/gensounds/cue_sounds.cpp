// Race signals, page and button sounds.

#include <cmath>

#include "tools/gensounds/sound_list.h"

namespace gensounds {
namespace {

// A clean electronic beep (the countdown lights).
Buffer beep(float hz, float seconds) {
    Buffer b = glide(seconds, [hz](float) { return hz; }, 2);
    lowPass(b, 5000);
    // Rises over 5 ms, holds until 60% of the length, then decays with a 40 ms time constant. For
    // 0.35 s the hold ends at 0.21 s and the remaining 0.14 s is 3.5 time constants, leaving about
    // 3% for the end fade to take to zero.
    shape(b, [seconds](float t) { return std::min(1.0f, t / 0.005f) * (t < seconds * 0.6f ? 1.0f : decay(t - seconds * 0.6f, 0.04f)); });
    fadeEnds(b, 0.002f, 0.01f);
    return b;
}

// Notes (MIDI number, start in seconds) on a tone of `wave`, each `length` long.
Buffer notes(const std::vector<std::pair<int, float>>& seq, float length, float total, int wave, float tau) {
    // mixInto runs without wrap here, so whatever part of a note passes `total` is dropped. Keep
    // the last start plus `length` within it: the fanfare's top note ends at 0.45 + 1.4 = 1.85 s
    // of 2.2 s.
    Buffer out = silence(total);
    for (auto [note, at] : seq) {
        float hz = midiHz(note);
        // A 5 Hz vibrato of 0.4% either way: 440 Hz moves between about 438.2 and 441.8 Hz.
        Buffer n = glide(length, [hz](float t) { return hz * (1 + 0.004f * std::sin(kTwoPi * 5 * t)); }, wave);
        shape(n, [tau](float t) { return attackDecay(t, 0.008f, tau); });
        mixInto(out, n, samplesFor(at), 1);
    }
    return out;
}

// Noise through a moving band-pass; the order of the two frequencies decides whether it rises or
// falls.
Buffer whoosh(float seconds, float fromHz, float toHz, uint32_t seed) {
    Rng rng(seed);
    Buffer b = whiteNoise(samplesFor(seconds), rng);
    const int n = static_cast<int>(b.size());
    // Moves by equal ratios, not equal steps in Hz: between 300 and 4000 Hz the halfway point is
    // about 1095 Hz.
    sweepBandPass(b, [=](int i) { return fromHz * std::pow(toHz / fromHz, static_cast<float>(i) / static_cast<float>(n)); }, 1.2f);
    shape(b, [seconds](float t) { float x = t / seconds; return std::sin(kPi * x) * std::sin(kPi * x); });
    return b;
}

Sound finished(std::string path, Buffer b, float peak = 0.75f) {
    // Fading comes first so that the peak is measured on what remains. Because of the scaling,
    // gains inside a recipe matter only relative to each other.
    fadeEnds(b, 0.001f, 0.02f);
    normalise(b, peak);
    return {std::move(path), Kind::Cue, std::move(b)};
}

}  // namespace

// The order of the pushes is the order of the clips in the index. Each noisy recipe seeds its own
// Rng, so adding or moving a clip leaves the noise of the others unchanged.
std::vector<Sound> cueSounds() {
    std::vector<Sound> v;
    // Countdown numbers and "GO!".
    v.push_back(finished("race/countdown.wav", beep(midiHz(81), 0.35f)));
    {
        Buffer go = beep(midiHz(93), 0.9f);
        // Note 93 is 1760 Hz; the countdown's own 880 Hz note lies under it at half gain, which
        // ties the two signals together.
        mixInto(go, beep(midiHz(81), 0.9f), 0, 0.5f);
        v.push_back(finished("race/start.wav", go));
    }
    // A time checkpoint: a bright two-note chime.
    {
        Buffer c = silence(0.9f);
        mixInto(c, bell(midiHz(88), 0.6f, 0.6f), 0, 1);
        mixInto(c, bell(midiHz(95), 0.7f, 0.6f), samplesFor(0.12f), 1);
        v.push_back(finished("race/checkpoint.wav", c));
    }
    // A speed trap: the camera's flash whine and shutter.
    {
        Buffer s = glide(0.45f, [](float t) { return 900 + 4000 * t; }, 1);
        shape(s, [](float t) { return attackDecay(t, 0.01f, 0.18f); });
        Rng rng(5);
        Buffer shutter = whiteNoise(samplesFor(0.04f), rng);
        bandPass(shutter, 3000, 1.5f);
        shape(shutter, [](float t) { return decay(t, 0.006f); });
        // The click lands when the whine has decayed to about 20% (0.29 s past its attack at a
        // time constant of 0.18 s), so it stands out.
        mixInto(s, shutter, samplesFor(0.3f), 1.2f);
        v.push_back(finished("race/speed_trap.wav", s));
    }
    // Crossing the line first: a short brass fanfare.
    {
        Buffer w = notes({{60, 0}, {64, 0.15f}, {67, 0.3f}, {72, 0.45f}}, 1.4f, 2.2f, 3, 0.5f);
        mixInto(w, notes({{48, 0.45f}, {55, 0.45f}}, 1.4f, 2.2f, 3, 0.7f), 0, 0.6f);
        lowPass(w, 3500);
        v.push_back(finished("race/win.wav", w));
    }
    v.push_back(finished("race/shoot.wav", [] {
        // Falls from 2000 Hz towards 200 Hz, reaching about 228 Hz at the end.
        Buffer p = glide(0.25f, [](float t) { return 1800 * std::exp(-t / 0.06f) + 200; }, 2);
        shape(p, [](float t) { return attackDecay(t, 0.002f, 0.07f); });
        return p;
    }()));
    // Taking a nitro bottle: a rising sparkle.
    v.push_back(finished("race/booster_collect.wav",
                         notes({{76, 0}, {79, 0.06f}, {83, 0.12f}, {88, 0.18f}, {91, 0.24f}}, 0.35f, 0.7f, 1, 0.12f)));

    // Buttons and pages.
    {
        // Falls from 1500 to 1080 Hz. The line would reach zero at 0.25 s, so a longer click needs
        // a gentler slope.
        Buffer b = glide(0.07f, [](float t) { return 1500 - 6000 * t; }, 1);
        shape(b, [](float t) { return attackDecay(t, 0.001f, 0.015f); });
        v.push_back(finished("ui/button.wav", b, 0.6f));
    }
    v.push_back(finished("ui/win_page.wav",
                         notes({{72, 0}, {76, 0.12f}, {79, 0.24f}, {84, 0.36f}, {79, 0.6f}, {84, 0.72f}}, 0.6f, 1.6f, 1, 0.3f)));
    v.push_back(finished("ui/fail_page.wav", [] {
        Buffer f = notes({{67, 0}, {66, 0.35f}, {65, 0.7f}}, 0.4f, 1.9f, 3, 0.3f);
        // The closing note is a separate call because `notes` gives one length and decay to its
        // whole sequence. It ends exactly at the buffer's end, 1.05 + 0.85 = 1.9 s.
        mixInto(f, notes({{64, 1.05f}}, 0.85f, 1.9f, 3, 0.5f), 0, 1);
        lowPass(f, 1800);
        return f;
    }()));
    v.push_back(finished("ui/loading.wav", notes({{84, 0}, {88, 0.1f}}, 0.25f, 0.4f, 0, 0.08f), 0.5f));
    v.push_back(finished("ui/loading_in.wav", whoosh(0.6f, 300, 4000, 21)));
    v.push_back(finished("ui/loading_out.wav", whoosh(0.6f, 4000, 300, 22)));
    v.push_back(finished("ui/menu_intro.wav", [] {
        Buffer m = notes({{55, 0}, {62, 0.1f}, {67, 0.2f}, {74, 0.3f}}, 1.2f, 1.8f, 3, 0.45f);
        mixInto(m, whoosh(0.5f, 200, 3000, 23), 0, 0.6f);
        lowPass(m, 4000);
        return m;
    }()));
    v.push_back(finished("ui/character.wav", notes({{67, 0}, {74, 0.09f}, {79, 0.18f}}, 0.4f, 0.7f, 2, 0.15f)));
    v.push_back(finished("ui/vs.wav", [] {
        Buffer s = silence(1.2f);
        Buffer hit = glide(0.5f, [](float t) { return 60 + 200 * std::exp(-t / 0.03f); });
        shape(hit, [](float t) { return attackDecay(t, 0.002f, 0.15f); });
        mixInto(s, hit, 0, 1);
        mixInto(s, whoosh(0.8f, 500, 6000, 24), samplesFor(0.05f), 0.5f);
        return s;
    }()));
    return v;
}

}  // namespace gensounds
