// Menu music and the race playlist: 16-bar loops played by a tiny band (drums, bass, chords,
// lead). Notes are laid on a circle, so tails crossing the end sound at the start and the
// loop joins without a seam.

#include <cmath>

#include "tools/gensounds/sound_list.h"

namespace gensounds {
namespace {

struct Chord {
    int root;  // semitones above the key's root
    bool minor;
};

struct Style {
    float bpm;
    int key;  // MIDI note of the key's root (bass octave)
    std::vector<Chord> progression;  // one chord a bar, repeated
    const char* kick;   // 16 steps a bar: 'x' hit, '.' rest
    const char* snare;
    const char* hat;
    bool powerChords;  // distorted guitar-like chords instead of a soft pad
    float leadDensity;  // 0..1 share of eighth notes the lead plays
    uint32_t seed;
};

Buffer kickDrum() {
    Buffer k = glide(0.3f, [](float t) { return 45 + 110 * std::exp(-t / 0.025f); });
    shape(k, [](float t) { return attackDecay(t, 0.001f, 0.12f); });
    return k;
}

Buffer snareDrum(Rng& rng) {
    Buffer s = whiteNoise(samplesFor(0.25f), rng);
    bandPass(s, 1900, 0.7f);
    normalise(s, 1);
    shape(s, [](float t) { return attackDecay(t, 0.001f, 0.07f); });
    Buffer body = glide(0.1f, [](float) { return 185.0f; });
    shape(body, [](float t) { return decay(t, 0.03f); });
    mixInto(s, body, 0, 0.6f);
    return s;
}

Buffer hiHat(Rng& rng) {
    Buffer h = whiteNoise(samplesFor(0.08f), rng);
    highPass(h, 6000);
    highPass(h, 6000);
    normalise(h, 1);
    shape(h, [](float t) { return decay(t, 0.015f); });
    return h;
}

Buffer tone(int note, float seconds, int wave, float attack, float tau, float cutoff) {
    float hz = midiHz(note);
    Buffer b = glide(seconds, [hz](float) { return hz; }, wave);
    lowPass(b, cutoff);
    shape(b, [=](float t) { return attackDecay(t, attack, tau); });
    fadeEnds(b, 0.0f, 0.01f);
    return b;
}

Buffer track(const Style& s) {
    Rng rng(s.seed);
    const int bars = 16;
    const double stepSamples = 60.0 / s.bpm / 4 * kRate;  // a sixteenth note
    const int n = static_cast<int>(std::lround(stepSamples * bars * 16));
    auto at = [&](int step) { return static_cast<int>(std::lround(stepSamples * step)); };
    const float stepSeconds = static_cast<float>(stepSamples / kRate);

    Buffer drums(static_cast<size_t>(n), 0.0f), bass(static_cast<size_t>(n), 0.0f);
    Buffer chords(static_cast<size_t>(n), 0.0f), lead(static_cast<size_t>(n), 0.0f);
    Buffer kick = kickDrum();
    std::vector<Buffer> snares{snareDrum(rng), snareDrum(rng)}, hats{hiHat(rng), hiHat(rng), hiHat(rng)};

    // The melody: a two-bar motif over chord tones, varied on every repeat.
    std::vector<int> motif(16);
    for (int& m : motif) m = rng.uniform() < s.leadDensity ? static_cast<int>(rng.next() % 5) : -1;

    for (int bar = 0; bar < bars; ++bar) {
        const Chord c = s.progression[static_cast<size_t>(bar) % s.progression.size()];
        const int root = s.key + c.root;
        const int third = c.minor ? 3 : 4;
        const bool intro = bar < 2, breakdown = bar >= 12 && bar < 14;
        // Drums.
        for (int i = 0; i < 16; ++i) {
            int step = bar * 16 + i;
            if (!breakdown && s.kick[i] == 'x') mixInto(drums, kick, at(step), 1.0f, true);
            if (!intro && s.snare[i] == 'x') mixInto(drums, snares[static_cast<size_t>(step) % 2], at(step), 0.7f, true);
            if (s.hat[i] == 'x') mixInto(drums, hats[static_cast<size_t>(step) % 3], at(step), i % 4 == 0 ? 0.35f : 0.22f, true);
        }
        // Bass: eighth notes on the root, an octave jump at the end of the bar.
        if (!intro)
            for (int e = 0; e < 8; ++e) {
                int note = (e == 7 || (e == 3 && bar % 2)) ? root + 12 : root;
                mixInto(bass, tone(note, stepSeconds * 2.2f, 3, 0.004f, 0.18f, 900), at(bar * 16 + e * 2), 1, true);
            }
        // Chords: a held pad, or chugging power chords.
        if (s.powerChords && !breakdown) {
            for (int e = 0; e < 8; ++e) {
                Buffer pc = tone(root + 12, stepSeconds * 2.0f, 3, 0.003f, 0.2f, 2500);
                mixInto(pc, tone(root + 19, stepSeconds * 2.0f, 3, 0.003f, 0.2f, 2500), 0, 0.8f);
                saturate(pc, 4);
                mixInto(chords, pc, at(bar * 16 + e * 2), 0.5f, true);
            }
        } else {
            for (int note : {root + 12, root + 12 + third, root + 19}) {
                mixInto(chords, tone(note, stepSeconds * 17, 1, 0.15f, 2.0f, 1800), at(bar * 16), 0.4f, true);
            }
        }
        // Lead.
        if (!intro && !breakdown) {
            const int scaleTones[5] = {0, third, 7, 10, 12};
            for (int e = 0; e < 8; ++e) {
                int m = motif[static_cast<size_t>((bar % 2) * 8 + e)];
                if (m < 0) continue;
                if (bar >= 8 && rng.uniform() < 0.25f) m = (m + 2) % 5;  // variation in the second half
                int note = root + 24 + scaleTones[m];
                mixInto(lead, tone(note, stepSeconds * 2.5f, 2, 0.01f, 0.25f, 3000), at(bar * 16 + e * 2), 0.45f, true);
            }
        }
    }
    Buffer mix(static_cast<size_t>(n), 0.0f);
    mixInto(mix, drums, 0, 0.9f);
    mixInto(mix, bass, 0, 0.55f);
    mixInto(mix, chords, 0, s.powerChords ? 0.35f : 0.3f);
    mixInto(mix, lead, 0, 0.4f);
    saturate(mix, 1.3f);
    lowPass(mix, 8000, true);
    normalise(mix, 0.8f);
    return mix;
}

}  // namespace

std::vector<Sound> musicTracks() {
    const std::vector<Chord> minorRock{{0, true}, {8, false}, {3, false}, {10, false}};
    const std::vector<Chord> drive{{0, false}, {0, false}, {5, false}, {7, false}};
    const std::vector<Chord> dark{{0, true}, {0, true}, {10, false}, {8, false}};
    const std::vector<Chord> bright{{0, false}, {9, true}, {5, false}, {7, false}};
    std::vector<Sound> v;
    v.push_back({"music/menu.wav", Kind::Music,
                 track({110, 45, bright, "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", false, 0.5f, 101})});
    v.push_back({"music/race_1.wav", Kind::Music,
                 track({140, 40, minorRock, "x.....x.x.......", "....x.......x...", "xxxxxxxxxxxxxxxx", true, 0.7f, 102})});
    v.push_back({"music/race_2.wav", Kind::Music,
                 track({150, 43, drive, "x...x...x...x...", "....x.......x..x", "x.x.x.x.x.x.x.x.", true, 0.6f, 103})});
    v.push_back({"music/race_3.wav", Kind::Music,
                 track({132, 38, dark, "x..x..x...x.....", "....x.......x...", "x.xxx.xxx.xxx.xx", false, 0.65f, 104})});
    return v;
}

}  // namespace gensounds
