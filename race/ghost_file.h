#pragma once
// The best-lap ghost of a level kept on disk beside the saved game, so that it races beside
// the player the next time that level is run, across restarts.
//
// File "ghosts/<race type>_<level>.ghost" in the store's data folder, little-endian:
//   "TRGH", u16 version (1), u16 frame size (56), u32 frames, f32 lap seconds,
//   f32 physics step seconds, u16 key length, the key ("<race type>/<level>/<scene>"),
//   the frames (ReplayFrames::Packed), u32 CRC-32 of everything before it.
// A file that is short, long, damaged, of another version, step rate, level or scene, or holds
// values no truck could have (not finite, far away, an unnormalised rotation) is not trusted:
// it is ignored with a log line saying why, and the next best lap replaces it.

#include <optional>
#include <string>
#include <string_view>

#include "race/replay_frames.h"
#include "state/race_types.h"

namespace ghost_file {

inline constexpr uint16_t kVersion = 1;
inline constexpr uint32_t kMaxFrames = 90000;  // 30 minutes at 50 Hz

struct Lap {
    std::string key;
    float seconds = 0;
    float stepSeconds = 0;
    ReplayFrames frames;
};

/// "<race type>/<level>/<scene>": which race a ghost belongs to.
std::string keyFor(RaceType type, int level, std::string_view scene);
/// The file of that race's ghost, or empty when the saved game is not kept on disk.
std::string pathFor(RaceType type, int level);

/// The file's bytes.
std::string serialize(const Lap& lap);
/// The lap in `bytes`, or nothing with the reason in `why`.
std::optional<Lap> parse(std::string_view bytes, std::string* why = nullptr);

/// The ghost at `path` when it is sound and belongs to race `key` at `stepSeconds`; a file
/// that is not is ignored with a log line. A missing file is no ghost, silently.
std::optional<Lap> load(const std::string& path, std::string_view key, float stepSeconds);
/// Writes `lap` to `path` (through a temporary file, so a crash leaves the old ghost or the
/// new one); false, logged, when it cannot be written.
bool save(const std::string& path, const Lap& lap);

}  // namespace ghost_file
