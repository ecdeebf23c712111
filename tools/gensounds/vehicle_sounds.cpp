// Engines, nitro, gears, crashes and tyres on the ground.

#include <algorithm>
#include <cmath>

#include "tools/gensounds/sound_list.h"

namespace gensounds {
namespace {

// A diesel engine holding one speed: `firingHz` combustions a second over a loop of
// `seconds`. The loop holds an even number of firings, and every part of the sound repeats
// exactly with the loop, so it joins without a jump and stays smooth when the source's pitch
// moves. `rough` varies the firings, `bright` opens the exhaust, `whine` adds turbo whistle.
Buffer engineLoop(float firingHz, float seconds, float rough, float bright, float whine, uint32_t seed) {
    Rng rng(seed);
    const int n = samplesFor(seconds);
    int cycles = static_cast<int>(std::lround(firingHz * seconds));
    cycles += cycles % 2;  // the half-rate lump repeats too
    const double perSample = static_cast<double>(cycles) / n;  // firings per sample
    Buffer firingVariation = smoothRandomLoop(n, cycles, rng);
    Buffer slowDrift = smoothRandomLoop(n, 6, rng);
    Buffer out(static_cast<size_t>(n));
    // Harmonics of the firing rate, shaped by two exhaust resonances.
    const float f0 = static_cast<float>(cycles) / seconds;
    const int harmonics = std::min(60, static_cast<int>(4000 / f0));
    std::vector<float> amp(static_cast<size_t>(harmonics + 1)), ph(static_cast<size_t>(harmonics + 1));
    for (int h = 1; h <= harmonics; ++h) {
        float f = f0 * static_cast<float>(h);
        float res = 1.0f / (1 + std::pow((f - 110) / 90, 2.0f)) + 0.6f / (1 + std::pow((f - 420 * (0.7f + bright)) / 220, 2.0f));
        amp[static_cast<size_t>(h)] = (0.25f + res) / std::pow(static_cast<float>(h), 0.9f - 0.4f * bright);
        ph[static_cast<size_t>(h)] = rng.uniform();
    }
    for (int i = 0; i < n; ++i) {
        double cyc = perSample * i;  // firings so far; whole at the loop end
        float v = 0;
        for (int h = 1; h <= harmonics; ++h)
            v += amp[static_cast<size_t>(h)] *
                 static_cast<float>(std::sin(kTwoPi * (cyc * h + ph[static_cast<size_t>(h)])));
        v += 0.5f * static_cast<float>(std::sin(kTwoPi * (cyc * 0.5 + 0.13)));  // uneven firing lump
        v *= 1 + rough * firingVariation[static_cast<size_t>(i)] + 0.05f * slowDrift[static_cast<size_t>(i)];
        out[static_cast<size_t>(i)] = v;
    }
    normalise(out, 1);
    // Combustion noise, a burst at each firing.
    Buffer noise = whiteNoise(n, rng);
    bandPass(noise, 900 + 900 * bright, 0.8f, true);
    for (int i = 0; i < n; ++i) {
        // A smooth periodic swell peaking just after each firing (no step at its onset).
        double frac = perSample * i - std::floor(perSample * i);
        noise[static_cast<size_t>(i)] *= static_cast<float>(std::pow(0.5 + 0.5 * std::cos(kTwoPi * (frac - 0.15)), 4));
    }
    normalise(noise, 1);
    mixInto(out, noise, 0, 0.18f + 0.15f * rough);
    if (whine > 0) {
        int whineCycles = cycles * 37;  // a whole number of turns per loop
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] +=
                whine * static_cast<float>(std::sin(kTwoPi * static_cast<double>(whineCycles) * i / n));
    }
    lowPass(out, 2500 + 3500 * bright, true);
    saturate(out, 1.5f);
    normalise(out, 0.7f);
    return out;
}

// The engine revving from idle to high and back: a glide of the firing rate.
Buffer revUp(uint32_t seed) {
    Rng rng(seed);
    const float seconds = 1.6f;
    Buffer b(static_cast<size_t>(samplesFor(seconds)));
    double cyc = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float rise = t < 1.1f ? 1 - std::pow(1 - t / 1.1f, 2.0f) : 1 - (t - 1.1f) / 0.5f * 0.4f;
        float hz = 30 + 45 * rise;
        float v = 0;
        for (int h = 1; h <= 30 && h * hz < 4000; ++h)
            v += static_cast<float>(std::sin(kTwoPi * cyc * h)) / std::pow(static_cast<float>(h), 0.7f) *
                 (1 + 0.8f / (1 + std::pow((h * hz - 130) / 100, 2.0f)));
        v += 0.4f * static_cast<float>(std::sin(kTwoPi * cyc * 0.5));
        b[i] = v * (0.6f + 0.4f * rise);
        cyc += hz / kRate;
    }
    Buffer noise = whiteNoise(static_cast<int>(b.size()), rng);
    bandPass(noise, 1500, 0.8f);
    normalise(noise, 1);
    normalise(b, 1);
    mixInto(b, noise, 0, 0.12f);
    lowPass(b, 4000);
    saturate(b, 1.5f);
    fadeEnds(b, 0.02f, 0.25f);
    normalise(b, 0.7f);
    return b;
}

// Nitro: a roaring hiss with a flutter.
Buffer nitroLoop() {
    Rng rng(51);
    const int n = samplesFor(2.0f);
    Buffer hiss = whiteNoise(n, rng);
    bandPass(hiss, 3200, 0.6f, true);
    Buffer roar = whiteNoise(n, rng);
    lowPass(roar, 180, true);
    lowPass(roar, 180, true);
    normalise(hiss, 1);
    normalise(roar, 1);
    Buffer out(static_cast<size_t>(n));
    Buffer flutter = smoothRandomLoop(n, 40, rng);
    for (int i = 0; i < n; ++i) {
        float am = 1 + 0.15f * flutter[static_cast<size_t>(i)] +
                   0.1f * static_cast<float>(std::sin(kTwoPi * 22.0 * i / n));  // 11 Hz over 2 s
        out[static_cast<size_t>(i)] = (0.6f * hiss[static_cast<size_t>(i)] + 0.7f * roar[static_cast<size_t>(i)]) * am;
    }
    normalise(out, 0.6f);
    return out;
}

// A gear change on a truck: the lever's clunk and an air-valve puff.
Buffer gearSwitch() {
    Rng rng(61);
    Buffer out = silence(0.35f);
    Buffer clunk = glide(0.12f, [](float t) { return 140 - 300 * t; });
    shape(clunk, [](float t) { return attackDecay(t, 0.002f, 0.03f); });
    Buffer click = whiteNoise(samplesFor(0.02f), rng);
    bandPass(click, 2500, 2);
    shape(click, [](float t) { return decay(t, 0.004f); });
    Buffer puff = whiteNoise(samplesFor(0.3f), rng);
    highPass(puff, 2500);
    shape(puff, [](float t) { return attackDecay(t, 0.01f, 0.07f); });
    mixInto(out, clunk, 0, 0.9f);
    mixInto(out, click, 0, 0.7f);
    mixInto(out, puff, samplesFor(0.04f), 0.35f);
    fadeEnds(out, 0.001f, 0.03f);
    normalise(out, 0.75f);
    return out;
}

// A crash: a body thump, a burst of noise, ringing sheet metal and falling debris.
Buffer crash(uint32_t seed, float weight, float seconds) {
    Rng rng(seed);
    Buffer out = silence(seconds);
    Buffer thump = glide(0.3f, [weight](float t) { return (90 - 40 * weight) * (1 + 1.5f * std::exp(-t / 0.02f)); });
    shape(thump, [](float t) { return attackDecay(t, 0.002f, 0.07f); });
    Buffer burst = whiteNoise(static_cast<int>(out.size()), rng);
    lowPass(burst, 4000 - 1500 * weight);
    shape(burst, [](float t) { return attackDecay(t, 0.001f, 0.06f) + 0.15f * decay(t, 0.25f); });
    Buffer metal(out.size(), 0.0f);
    for (int k = 0; k < 6; ++k) {
        float hz = rng.range(350, 2600);
        Buffer ring = bell(hz, seconds * 0.8f, 0.4f);
        shape(ring, [](float t) { return decay(t, 0.12f); });
        fadeEnds(ring, 0, 0.05f);
        mixInto(metal, ring, samplesFor(rng.range(0, 0.03f)), rng.range(0.2f, 0.5f));
    }
    Buffer debris(out.size(), 0.0f);
    for (int k = 0; k < 25; ++k) {
        float at = rng.range(0.05f, seconds * 0.7f);
        Buffer grain = whiteNoise(samplesFor(0.015f), rng);
        bandPass(grain, rng.range(1500, 5000), 3);
        float g = 0.6f * decay(at, seconds * 0.25f);
        shape(grain, [](float t) { return decay(t, 0.003f); });
        mixInto(debris, grain, samplesFor(at), g);
    }
    mixInto(out, thump, 0, 1.0f);
    mixInto(out, burst, 0, 0.9f);
    mixInto(out, metal, 0, 0.25f);
    mixInto(out, debris, 0, 0.5f);
    saturate(out, 2);
    fadeEnds(out, 0.0005f, 0.1f);
    normalise(out, 0.85f);
    return out;
}

// Tyre squeal on tarmac: a wavering tone over a hiss. The waver repeats whole within the loop.
Buffer skidAsphalt() {
    Rng rng(71);
    const float seconds = 2.0f;
    const int n = samplesFor(seconds);
    const double carrier = 1100;  // Hz, 2200 turns per loop
    Buffer out(static_cast<size_t>(n));
    Buffer level = smoothRandomLoop(n, 16, rng);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Phase of carrier + 35 sin(2π 7 t) + 20 sin(2π 3 t) Hz, integrated: whole at t = 2 s.
        double phase = carrier * t + 35.0 / (kTwoPi * 7) * (1 - std::cos(kTwoPi * 7 * t)) +
                       20.0 / (kTwoPi * 3) * (1 - std::cos(kTwoPi * 3 * t));
        float v = static_cast<float>(std::sin(kTwoPi * phase) + 0.35 * std::sin(kTwoPi * 2 * phase) +
                                     0.15 * std::sin(kTwoPi * 3 * phase));
        out[static_cast<size_t>(i)] = v * (0.8f + 0.2f * level[static_cast<size_t>(i)]);
    }
    Buffer hiss = whiteNoise(n, rng);
    bandPass(hiss, 2500, 0.7f, true);
    normalise(hiss, 1);
    normalise(out, 1);
    mixInto(out, hiss, 0, 0.35f);
    normalise(out, 0.55f);
    return out;
}

// Loose ground under a sliding or rolling tyre: filtered noise with grit.
Buffer groundLoop(uint32_t seed, float bodyHz, float grit, float gritHz, int grains, float level) {
    Rng rng(seed);
    const int n = samplesFor(2.0f);
    Buffer body = whiteNoise(n, rng);
    lowPass(body, bodyHz, true);
    lowPass(body, bodyHz, true);
    normalise(body, 1);
    Buffer gravel(static_cast<size_t>(n), 0.0f);
    for (int k = 0; k < grains; ++k) {
        Buffer g = whiteNoise(samplesFor(0.012f), rng);
        bandPass(g, gritHz * rng.range(0.6f, 1.6f), 2.5f);
        shape(g, [](float t) { return decay(t, 0.0025f); });
        mixInto(gravel, g, static_cast<int>(rng.uniform() * static_cast<float>(n)), rng.range(0.3f, 1.0f), true);
    }
    normalise(gravel, 1);
    Buffer sway = smoothRandomLoop(n, 10, rng);
    Buffer out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = (body[static_cast<size_t>(i)] + grit * gravel[static_cast<size_t>(i)]) *
                                      (1 + 0.2f * sway[static_cast<size_t>(i)]);
    normalise(out, level);
    return out;
}

}  // namespace

std::vector<Sound> vehicleSounds() {
    std::vector<Sound> v;
    // The player's truck layers three engine loops; the AI trucks have one each.
    v.push_back({"vehicle/engine_idle.wav", Kind::Engine, engineLoop(30, 2.0f, 0.25f, 0.1f, 0.0f, 11)});
    v.push_back({"vehicle/engine_low.wav", Kind::Engine, engineLoop(42, 2.0f, 0.18f, 0.35f, 0.0f, 12)});
    v.push_back({"vehicle/engine_high.wav", Kind::Engine, engineLoop(63, 2.0f, 0.12f, 0.8f, 0.04f, 13)});
    v.push_back({"vehicle/engine_ai.wav", Kind::Engine, engineLoop(36, 2.0f, 0.2f, 0.45f, 0.02f, 14)});
    v.push_back({"vehicle/accelerate.wav", Kind::Cue, revUp(15)});
    v.push_back({"vehicle/nitro.wav", Kind::Loop, nitroLoop()});
    v.push_back({"vehicle/gear_switch.wav", Kind::Cue, gearSwitch()});
    v.push_back({"vehicle/crash_1.wav", Kind::Crash, crash(81, 0.3f, 0.8f)});
    v.push_back({"vehicle/crash_2.wav", Kind::Crash, crash(82, 0.6f, 1.0f)});
    v.push_back({"vehicle/crash_3.wav", Kind::Crash, crash(83, 0.1f, 0.7f)});
    v.push_back({"vehicle/crash_heavy.wav", Kind::Crash, crash(84, 1.0f, 1.3f)});
    v.push_back({"surface/skid_asphalt.wav", Kind::Loop, skidAsphalt()});
    v.push_back({"surface/skid_dirt.wav", Kind::Loop, groundLoop(91, 900, 1.2f, 2500, 500, 0.55f)});
    v.push_back({"surface/skid_grass.wav", Kind::Loop, groundLoop(92, 600, 0.3f, 1200, 120, 0.45f)});
    v.push_back({"surface/roll_asphalt.wav", Kind::Loop, groundLoop(93, 250, 0.1f, 1500, 60, 0.45f)});
    v.push_back({"surface/roll_dirt.wav", Kind::Loop, groundLoop(94, 350, 0.8f, 1800, 300, 0.5f)});
    // Gravel rattles (many sharp grains); snow is a soft low crunch with few grains.
    v.push_back({"surface/skid_gravel.wav", Kind::Loop, groundLoop(95, 1100, 1.8f, 3200, 900, 0.55f)});
    v.push_back({"surface/roll_gravel.wav", Kind::Loop, groundLoop(96, 450, 1.3f, 2600, 600, 0.5f)});
    v.push_back({"surface/skid_snow.wav", Kind::Loop, groundLoop(97, 420, 0.5f, 900, 160, 0.45f)});
    v.push_back({"surface/roll_snow.wav", Kind::Loop, groundLoop(98, 260, 0.35f, 700, 90, 0.4f)});
    return v;
}

}  // namespace gensounds
