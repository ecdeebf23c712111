/*
 * Turns a lap into bytes and back, and moves those bytes to and from disk. serialize and parse
 * mirror each other field by field, so a change to one needs the same change in the other and a
 * new kVersion. parse checks the header, then the exact size, then the check sum, and only then
 * reads the frames, because Reader itself does no bounds checks. load adds the checks that depend
 * on the running race, and save replaces the old file only once the new one is completely written.
 */
#include "race/ghost_file.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/store.h"

namespace ghost_file {

namespace {

constexpr char kMagic[4] = {'T', 'R', 'G', 'H'};
constexpr size_t kMaxKey = 256;
// Magic, version, frame size, frame count, two floats and key length: 22 bytes in all.
constexpr size_t kFixedHeader = 4 + 2 + 2 + 4 + 4 + 4 + 2;  // up to the key

// The usual reflected, table-driven CRC-32. The table is built on the first call; each entry is
// the remainder of one byte value, so the loop below handles a byte per lookup instead of a bit.
uint32_t crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian writers and readers (the game's targets are little-endian, but the file
// format does not depend on it).
void put(std::string& out, uint32_t v, int bytes) {
    // Lowest byte first: 0x0102 written as 2 bytes gives 02 01.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putFloat(std::string& out, float f) {
    uint32_t v;
    // Copying the bits keeps the exact float, and memcpy is the well-defined way to do it.
    std::memcpy(&v, &f, 4);
    put(out, v, 4);
}
struct Reader {
    std::string_view in;
    size_t at = 0;
    // Needs `at` to be no larger than the input, since the unsigned difference would otherwise
    // wrap to a huge number.
    bool has(size_t n) const { return in.size() - at >= n; }
    // Does not check the length; callers must have made sure that the bytes are there, by has() or
    // by the size check in parse.
    uint32_t get(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
        at += static_cast<size_t>(bytes);
        return v;
    }
    float getFloat() {
        const uint32_t v = get(4);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
};

// Writes 13 floats and 4 single bytes, 56 in all. The fields go out one by one, in the order parse
// reads them, so the file does not depend on the struct's memory layout.
void putFrame(std::string& out, const ReplayFrames::Packed& p) {
    for (float f : p.position) putFloat(out, f);
    for (float f : p.rotation) putFloat(out, f);
    for (float f : p.velocity) putFloat(out, f);
    for (float f : p.angularVelocity) putFloat(out, f);
    out.push_back(static_cast<char>(p.steer));
    out.push_back(static_cast<char>(p.throttle));
    out.push_back(static_cast<char>(p.brake));
    out.push_back(static_cast<char>(p.handbrake));
}

// Infinities and NaN are tested for explicitly, because a NaN compares false with every limit and
// would slip through the second test.
bool finiteWithin(const float* v, int n, float limit) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > limit) return false;
    return true;
}

// Lets each check in parse fail in a single return; `why` may be null when the caller wants no
// reason.
std::optional<Lap> refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::string keyFor(RaceType type, int level, std::string_view scene) {
    return std::string(toString(type)) + "/" + std::to_string(level) + "/" + std::string(scene);
}

std::string pathFor(RaceType type, int level) {
    const std::string& dir = eng::Store::dataDir();
    // Without a data folder the path is empty, which load and save both take as "no file" and
    // leave quietly.
    if (dir.empty()) return {};
    return (std::filesystem::path(dir) / "ghosts" / (std::string(toString(type)) + "_" + std::to_string(level) + ".ghost")).string();
}

std::string serialize(const Lap& lap) {
    std::string out;
    out.append(kMagic, 4);
    put(out, kVersion, 2);
    put(out, sizeof(ReplayFrames::Packed), 2);
    put(out, static_cast<uint32_t>(lap.frames.size()), 4);
    putFloat(out, lap.seconds);
    putFloat(out, lap.stepSeconds);
    const std::string key = lap.key.substr(0, kMaxKey);
    put(out, static_cast<uint32_t>(key.size()), 2);
    out += key;
    for (size_t i = 0; i < lap.frames.size(); ++i) putFrame(out, lap.frames.packed(i));
    // The sum is computed over everything written so far before put appends it, so it does not
    // cover itself.
    put(out, crc32(out), 4);
    return out;
}

std::optional<Lap> parse(std::string_view bytes, std::string* why) {
    Reader r{bytes};
    if (!r.has(kFixedHeader)) return refuse(why, "it is too short to be a ghost");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return refuse(why, "it is not a ghost file");
    r.at = 4;
    const uint32_t version = r.get(2);
    if (version != kVersion) return refuse(why, "it is of version " + std::to_string(version) + ", not " + std::to_string(kVersion));
    if (r.get(2) != sizeof(ReplayFrames::Packed)) return refuse(why, "its frames are of another size");
    const uint32_t count = r.get(4);
    // Bounding the count first keeps the size computed below small: at most 90000 x 56 = 5,040,000
    // bytes.
    if (count < 2 || count > kMaxFrames) return refuse(why, "it holds " + std::to_string(count) + " frames");
    Lap lap;
    lap.seconds = r.getFloat();
    lap.stepSeconds = r.getFloat();
    const uint32_t keyLength = r.get(2);
    if (keyLength > kMaxKey || !r.has(keyLength)) return refuse(why, "its race name is damaged");
    lap.key.assign(bytes.substr(r.at, keyLength));
    r.at += keyLength;
    const size_t frameBytes = static_cast<size_t>(count) * sizeof(ReplayFrames::Packed);
    // The size must match exactly, with 4 bytes for the check sum. A 20-byte key and 1000 frames
    // need 22 + 20 + 56000 + 4 = 56046 bytes. After this the frame loop cannot read past the end.
    if (bytes.size() - r.at != frameBytes + 4) return refuse(why, "it is " + std::to_string(bytes.size()) + " bytes, not the " +
                                                                   std::to_string(r.at + frameBytes + 4) + " its header says");
    if (crc32(bytes.substr(0, bytes.size() - 4)) != Reader{bytes, bytes.size() - 4}.get(4))
        return refuse(why, "its check sum does not match: it is damaged");
    // Written as negated comparisons so that NaN fails too. The lap time may differ from frames x
    // step by 2 s plus 5 %: 3000 frames at 0.02 s make 60 s, so a lap time of 64 s passes (4 is
    // within 5.2) and one of 70 s does not (10 is over 5.5).
    if (!(lap.stepSeconds > 0 && lap.stepSeconds <= 0.1f) || !(lap.seconds > 0) || lap.seconds > 3600 ||
        std::fabs(lap.seconds - static_cast<float>(count) * lap.stepSeconds) > 2.0f + 0.05f * lap.seconds)
        return refuse(why, "its lap time does not fit its frames");
    for (uint32_t i = 0; i < count; ++i) {
        ReplayFrames::Packed p{};
        for (float& f : p.position) f = r.getFloat();
        for (float& f : p.rotation) f = r.getFloat();
        for (float& f : p.velocity) f = r.getFloat();
        for (float& f : p.angularVelocity) f = r.getFloat();
        p.steer = static_cast<int8_t>(r.get(1));
        p.throttle = static_cast<uint8_t>(r.get(1));
        p.brake = static_cast<uint8_t>(r.get(1));
        p.handbrake = static_cast<uint8_t>(r.get(1));
        // The squared length of the rotation, which is 1 for a unit quaternion.
        const float norm = p.rotation[0] * p.rotation[0] + p.rotation[1] * p.rotation[1] + p.rotation[2] * p.rotation[2] +
                           p.rotation[3] * p.rotation[3];
        if (!finiteWithin(p.position, 3, 1e5f) || !finiteWithin(p.rotation, 4, 1.01f) || !(std::fabs(norm - 1) < 1e-3f) ||
            !finiteWithin(p.velocity, 3, 500) || !finiteWithin(p.angularVelocity, 3, 500))
            return refuse(why, "frame " + std::to_string(i) + " holds values no truck could have");
        lap.frames.pushPacked(p);
    }
    return lap;
}

std::optional<Lap> load(const std::string& path, std::string_view key, float stepSeconds) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A ghost is at most ~5 MB; anything much larger is not one of ours.
    constexpr std::streamsize kLimit = 8 * 1024 * 1024;
    // One byte more than the limit is asked for: if it arrives, the file is too large, and no more
    // of it has to be read.
    std::string bytes(static_cast<size_t>(kLimit) + 1, '\0');
    in.read(bytes.data(), kLimit + 1);
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    std::optional<Lap> lap;
    if (bytes.size() > static_cast<size_t>(kLimit)) why = "it is larger than any ghost";
    else lap = parse(bytes, &why);
    // The file name holds only race type and level, so a level whose scene has changed finds the
    // old file here; the key, which includes the scene, tells them apart.
    if (lap && lap->key != key) {
        why = "it belongs to \"" + lap->key + "\", not \"" + std::string(key) + "\"";
        lap.reset();
    } else if (lap && std::fabs(lap->stepSeconds - stepSeconds) > 1e-6f) {
        // Playback uses one frame per physics step, so at another step length the lap would run
        // too fast or too slow.
        why = "it was recorded at another physics step";
        lap.reset();
    }
    if (!lap) eng::log::warning("Ghost file ", path, " is ignored (", why, "); the next best lap replaces it");
    return lap;
}

bool save(const std::string& path, const Lap& lap) {
    if (path.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failure here is not tested, because opening the file below then fails and is reported.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = serialize(lap);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out write errors that buffering would hide, such as a
        // full disk. The block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            eng::log::error("Ghost file ", temp, " cannot be written; the best lap's ghost is not kept");
            fs::remove(temp, ec);
            return false;
        }
    }
    // Renaming replaces an existing ghost in one step; until then the old file is untouched.
    fs::rename(temp, path, ec);
    if (ec) {
        eng::log::error("Ghost file ", path, " cannot be replaced (", ec.message(), "); the best lap's ghost is not kept");
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace ghost_file
