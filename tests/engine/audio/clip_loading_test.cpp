// Reading clips: WAV variants and their faults, OGG Vorbis, clips made in code.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/wav_io.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace {

using eng::audio::DecodeError;
using eng::audio::readWav;

// A WAVE file: format, channels, bits, frames of a ramp, and optional extra chunks first.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint16_t bits, int frames, uint32_t rate = 22050,
                         std::vector<uint8_t> before = {}) {
    // The file is put together byte by byte instead of with encodeWav, so a mistake shared by
    // writer and reader cannot hide, and shapes the reader must refuse can be made too.
    std::vector<uint8_t> v;
    // WAVE numbers are little-endian, so the lowest byte goes first whatever the byte order of the
    // machine.
    auto p32 = [&](uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i))); };
    auto p16 = [&](uint16_t x) { v.push_back(static_cast<uint8_t>(x)); v.push_back(static_cast<uint8_t>(x >> 8)); };
    auto tag = [&](const char* t) { v.insert(v.end(), t, t + 4); };
    // 16-bit stereo has blocks of 4 bytes, so 100 frames make 400 data bytes. For the 12-bit case
    // the division rounds down to 1 byte, which does no harm because the format itself must be
    // refused.
    const uint32_t block = channels * bits / 8, dataBytes = block * static_cast<uint32_t>(frames);
    tag("RIFF");
    // The RIFF size stays 0. The valid files built here must still be read, so the reader has to
    // find its way by the chunk sizes.
    p32(0);
    tag("WAVE");
    // Extra chunks go ahead of "fmt ", so a reader that expects the format at a fixed offset would
    // fail on them.
    v.insert(v.end(), before.begin(), before.end());
    tag("fmt ");
    p32(16);
    p16(format);
    p16(channels);
    p32(rate);
    p32(rate * block);
    p16(static_cast<uint16_t>(block));
    p16(bits);
    tag("data");
    p32(dataBytes);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // The ramp starts at -1 and reaches 0 at the middle frame, which gives the tests two
            // known values. It stops short of +1: with 100 frames the last value is 0.98.
            float x = -1.0f + 2.0f * static_cast<float>(f) / static_cast<float>(frames);
            if (format == 3) {
                uint32_t u;
                std::memcpy(&u, &x, 4);
                p32(u);
            } else if (bits == 8) {
                // 8-bit WAVE samples are unsigned with silence at 128, so -1 is stored as 1 and 0
                // as 128.
                v.push_back(static_cast<uint8_t>(128 + x * 127));
            } else {
                // The factor lies just under 2^31, so the cast stays within int32_t.
                int32_t s = static_cast<int32_t>(x * 2147483000.0f);
                // Only the top bytes are kept, lowest first: bytes 2 and 3 for 16-bit, 1 to 3 for
                // 24-bit, all four for 32-bit.
                for (int b = 4 - bits / 8; b < 4; ++b) v.push_back(static_cast<uint8_t>(s >> (8 * b)));
            }
        }
    return v;
}

TEST(WavReading, ReadsEverySupportedSampleFormat) {
    struct Case {
        const char* what;
        uint16_t format, channels, bits;
    };
    for (Case c : {Case{"16-bit mono", 1, 1, 16}, Case{"16-bit stereo", 1, 2, 16}, Case{"8-bit", 1, 1, 8},
                   Case{"24-bit", 1, 1, 24}, Case{"32-bit", 1, 1, 32}, Case{"float", 3, 2, 32}}) {
        DecodeError err;
        auto pcm = readWav(wav(c.format, c.channels, c.bits, 100), err);
        ASSERT_TRUE(pcm) << c.what << ": " << err.field << " " << err.message;
        EXPECT_EQ(pcm->channels, c.channels) << c.what;
        EXPECT_EQ(pcm->frequency, 22050) << c.what;
        EXPECT_EQ(pcm->frames(), 100) << c.what;
        // The tolerance is set by the 8-bit case, where one step is 256 on the 16-bit scale. The
        // stored 1 becomes (1 - 128) * 256 = -32512, which is 255 away from -32767.
        EXPECT_NEAR(pcm->samples.front(), -32767, 400) << c.what;
        // Samples are interleaved, so the index is the frame number times the channels: 50 for
        // mono, 100 for stereo. Frame 50 of 100 is where the ramp crosses zero.
        EXPECT_NEAR(pcm->samples[static_cast<size_t>(50 * c.channels)], 0, 400) << c.what;
    }
}

TEST(WavReading, SkipsOtherChunksIncludingOddSizedOnes) {
    // The chunk states a size of 3 but takes up 4 bytes. Skipping only the stated size would leave
    // the reader one byte early, and it would miss "fmt ".
    std::vector<uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // padded to even
    DecodeError err;
    auto pcm = readWav(wav(1, 1, 16, 10, 22050, list), err);
    ASSERT_TRUE(pcm) << err.message;
    EXPECT_EQ(pcm->frames(), 10);
}

TEST(WavReading, RejectsWhatItCannotPlayNamingThePart) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* field;
    };
    auto noData = wav(1, 1, 16, 10);
    // 36 is 12 bytes of RIFF header, 8 of chunk header and 16 of format, so the cut falls exactly
    // where "data" would begin.
    noData.resize(36);  // header and fmt chunk only
    std::vector<Case> cases{
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "header"},
        {"empty", {}, "header"},
        {"three channels", wav(1, 3, 16, 10), "fmt chunk"},
        {"12-bit", wav(1, 1, 12, 10), "fmt chunk"},
        {"compressed", wav(2, 1, 16, 10), "fmt chunk"},
        {"rate 0", wav(1, 1, 16, 10, 0), "fmt chunk"},
        {"no data", noData, "data chunk"},
        {"no samples", wav(1, 1, 16, 0), "data chunk"},
    };
    for (const Case& c : cases) {
        DecodeError err;
        EXPECT_FALSE(readWav(c.bytes, err)) << c.what;
        // The field tells which part was at fault, so a file refused for the wrong reason fails
        // here even though readWav rightly gave nothing.
        EXPECT_EQ(err.field, c.field) << c.what << ": " << err.message;
    }
}

TEST(WavReading, ATruncatedFileKeepsWhatIsThereWithAWarning) {
    auto bytes = wav(1, 1, 16, 100);
    // The file is 44 + 200 = 244 bytes, and 143 remain. That leaves 99 data bytes, or 49 whole
    // frames of 2 bytes and one odd byte to drop, while the data chunk still claims 200.
    bytes.resize(bytes.size() - 101);  // half a sample short of 50 frames lost
    DecodeError err;
    std::string warning;
    auto pcm = readWav(bytes, err, &warning);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->frames(), 49);
    EXPECT_NE(warning.find("cut short"), std::string::npos);
}

TEST(WavReading, WrittenFilesReadBackTheSame) {
    eng::audio::Pcm pcm;
    pcm.channels = 2;
    pcm.frequency = 44100;
    // Three stereo frames that include both ends of the 16-bit range, where scaling or clamping on
    // the way out or back would show.
    pcm.samples = {0, 1, -1, 32767, -32768, 1234};
    DecodeError err;
    auto back = readWav(eng::audio::encodeWav(pcm), err);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, pcm.samples);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->frequency, 44100);
}

// The content root is one setting for the whole process, so it is saved before each test and put
// back after it. Otherwise later tests would look for their files in this test's data folder.
class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = eng::Resources::contentRoot();
        eng::Resources::setContentRoot(AUDIO_TEST_DATA);
    }
    void TearDown() override { eng::Resources::setContentRoot(saved_); }
    std::string saved_;
};

TEST_F(ClipFiles, OggVorbisDecodes) {
    auto clip = eng::AudioClip::load("tone_440.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone_440");
    EXPECT_EQ(clip->path(), "tone_440.ogg");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // 440 Hz: about 220 rising zero crossings in half a second.
    int crossings = 0;
    const auto& s = clip->samples();
    // Each rising crossing adds 1. Comparing neighbouring samples works because the clip is mono;
    // in stereo, neighbours would belong to different channels.
    for (size_t i = 1; i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(crossings, 220, 3);
    auto again = eng::AudioClip::load("tone_440");  // no extension: .wav, then .ogg
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path(), "tone_440.ogg");
}

TEST_F(ClipFiles, MissingUnsafeAndBadFilesAreLoggedAndGiveNoClip) {
    struct Case {
        const char* path;
        const char* says;
    };
    for (Case c : {Case{"nothing_here.wav", "file not found"}, Case{"../secret.wav", "not a safe content path"},
                   Case{"not_audio.ogg", "not an OGG Vorbis file"}, Case{"not_audio.wav", "not a RIFF/WAVE file"}}) {
        // A new capture for each case keeps a message logged by an earlier path from satisfying
        // the check for this one.
        eng::log::Capture log;
        EXPECT_FALSE(eng::AudioClip::load(c.path)) << c.path;
        EXPECT_TRUE(log.contains(c.says)) << c.path << ": " << log.text();
    }
}

// Under the silent device a loaded clip keeps no samples and reads its file again when asked;
// a file changed since then plays as silence of the loaded length, with an error line.
TEST(SilentDeviceClips, SamplesAreReadAgainWhenAskedAndAChangedFileGivesSilence) {
    const std::string saved = eng::Resources::contentRoot();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "clip_reload_test";
    std::filesystem::create_directories(dir);
    eng::Resources::setContentRoot(dir.string());
    auto write = [&](std::vector<int16_t> samples) {
        eng::audio::Pcm pcm;
        pcm.channels = 1;
        pcm.frequency = 8000;
        pcm.samples = std::move(samples);
        const auto bytes = eng::audio::encodeWav(pcm);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before anything loads it.
        std::ofstream(dir / "blip.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
    };
    write({100, -200, 300});
    auto first = eng::AudioClip::load("blip.wav");
    // Both clips are loaded before the file changes. The first is asked for its samples while the
    // file still matches, the second only after the rewrite.
    auto second = eng::AudioClip::load("blip.wav");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->samples(), (std::vector<int16_t>{100, -200, 300}));
    write({1, 2, 3, 4});
    eng::log::Capture log;
    // Three zeros, not four: the length stays as it was at load time although the file now holds
    // four samples, so lengths already handed out remain true.
    EXPECT_EQ(second->samples(), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_TRUE(log.contains("changed since it was loaded")) << log.text();
    eng::Resources::setContentRoot(saved);
    std::filesystem::remove_all(dir);
}

TEST(MadeClips, SamplesAreClampedAndBadShapesRefused) {
    auto clip = eng::AudioClip::create("made", {0.5f, 2.0f, -3.0f, 0.0f}, 2, 8000);
    ASSERT_TRUE(clip);
    // Four interleaved values in two channels make 2 frames, and the length is counted in frames:
    // 2 / 8000 s.
    EXPECT_EQ(clip->frames(), 2);
    EXPECT_EQ(clip->samples()[1], 32767);
    // Clamping to -1 before scaling by 32767 gives -32767, so the lowest 16-bit value, -32768,
    // does not appear.
    EXPECT_EQ(clip->samples()[2], -32767);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);
    EXPECT_TRUE(clip->path().empty());
    eng::log::Capture log;
    // Three channels, a rate of 100 Hz and an empty sample list are each refused with one error
    // line, which makes the 3 counted below.
    EXPECT_FALSE(eng::AudioClip::create("x", {0.1f}, 3, 8000));
    EXPECT_FALSE(eng::AudioClip::create("x", {0.1f}, 1, 100));
    EXPECT_FALSE(eng::AudioClip::create("x", {}, 1, 8000));
    EXPECT_EQ(log.errors(), 3);
    EXPECT_NE(eng::AudioClip::create("a", {0.1f}, 1, 8000)->id(), eng::AudioClip::create("b", {0.1f}, 1, 8000)->id());
}

}  // namespace
