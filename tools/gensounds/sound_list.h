#pragma once
// Every sound the game ships, by recipe.

#include <string>
#include <vector>

#include "tools/gensounds/synth.h"

namespace gensounds {

/// What a clip is, so checks know what to expect of it.
enum class Kind {
    Cue,     // short race or page signal
    Engine,  // seamless engine loop (played with a changing pitch)
    Loop,    // other seamless loop (nitro, skids, rolling)
    Crash,   // short noisy impact
    Music,   // seamless music loop
};

struct Sound {
    std::string path;  // under content/sounds/, with ".wav"
    Kind kind = Kind::Cue;
    Buffer samples;
};

std::vector<Sound> vehicleSounds();
std::vector<Sound> cueSounds();
std::vector<Sound> musicTracks();

const char* kindName(Kind k);

}  // namespace gensounds
