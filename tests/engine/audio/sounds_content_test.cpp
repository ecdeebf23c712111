// The game's generated sounds: every clip the shipped scenes and templates name is there, each
// is audible and unclipped, loops that must join seamlessly do; crashes are short noisy hits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/audio/wav_io.h"

namespace {

const std::string kDir = std::string(TRUCKRACE_CONTENT_DIR) + "/sounds/";

struct Entry {
    std::string path, kind;
};

std::vector<Entry> readIndex() {
    std::ifstream in(kDir + "index.txt");
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Entry e;
        ls >> e.path >> e.kind;
        out.push_back(e);
    }
    return out;
}

std::vector<float> samplesOf(const std::string& path) {
    auto bytes = eng::audio::readFileBytes(kDir + path);
    if (!bytes) return {};
    eng::audio::DecodeError err;
    auto pcm = eng::audio::readWav(*bytes, err);
    if (!pcm) return {};
    std::vector<float> f(pcm->samples.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = pcm->samples[i] / 32768.0f;
    return f;
}

float rmsOf(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

/// Every "sounds/..." clip named by the shipped scenes and templates, with the first file
/// naming it.
std::map<std::string, std::string> clipsNamedByContent() {
    namespace fs = std::filesystem;
    const std::string root = TRUCKRACE_CONTENT_DIR;
    const std::regex clip(R"re("sounds/([^"]+\.(wav|ogg))")re");
    std::map<std::string, std::string> out;
    for (const auto& f : fs::recursive_directory_iterator(root)) {
        const std::string name = f.path().filename().string();
        if (!f.is_regular_file() || !(name.ends_with(".scene.json") || name.ends_with(".template.json"))) continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto m = std::sregex_iterator(s.begin(), s.end(), clip); m != std::sregex_iterator(); ++m)
            out.emplace((*m)[1].str(), fs::relative(f.path(), root).string());
    }
    return out;
}

TEST(GeneratedSounds, IndexNamesEverySoundTheShippedContentNames) {
    auto index = readIndex();
    auto has = [&](const std::string& p) {
        return std::any_of(index.begin(), index.end(), [&](const Entry& e) { return e.path == p; });
    };
    const auto named = clipsNamedByContent();
    ASSERT_GE(named.size(), 10u) << "the scenes and templates name hardly any sound; is the content folder right?";
    for (const auto& [clip, file] : named) EXPECT_TRUE(has(clip)) << file << " names sounds/" << clip << ", which the index lacks";
}

TEST(GeneratedSounds, EveryClipExistsIsAudibleAndDoesNotClip) {
    auto index = readIndex();
    ASSERT_GT(index.size(), 20u);
    for (const Entry& e : index) {
        auto s = samplesOf(e.path);
        ASSERT_FALSE(s.empty()) << e.path << " is missing or unreadable";
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(rmsOf(s, 0, s.size()), 0.02f) << e.path << " is (nearly) silent";
        EXPECT_LT(peak, 0.99f) << e.path << " reaches full scale";
    }
}

TEST(GeneratedSounds, LoopsJoinWithoutAJump) {
    for (const Entry& e : readIndex()) {
        if (e.kind != "engine" && e.kind != "loop" && e.kind != "music") continue;
        auto s = samplesOf(e.path);
        ASSERT_GT(s.size(), 4000u) << e.path;
        // The step from the last sample to the first is no bigger than the clip's own steps...
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
        float typicalMax = steps[steps.size() * 999 / 1000];
        float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, typicalMax) << e.path << ": a jump at the loop point";
        if (e.kind == "engine") {
            // Engines are tones: the seam is an ordinary step, not one of the rare big ones.
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
            EXPECT_LE(seam, 4 * steps[steps.size() / 2]) << e.path << ": a jump at the loop point";
        }
        // ...and a steady loop keeps its level across it (100 ms either side; music may
        // rightly start on a drum hit).
        if (e.kind == "music") continue;
        const size_t w = 2205;
        float before = rmsOf(s, s.size() - w, s.size()), after = rmsOf(s, 0, w);
        EXPECT_NEAR(before / after, 1.0f, 0.35f) << e.path << ": level step at the loop point";
    }
}

TEST(GeneratedSounds, CrashesAreShortNoisyHits) {
    for (const Entry& e : readIndex()) {
        if (e.kind != "crash") continue;
        auto s = samplesOf(e.path);
        ASSERT_FALSE(s.empty()) << e.path;
        const size_t rate = 22050;
        EXPECT_LT(s.size(), rate * 3 / 2) << e.path << " lasts over 1.5 s";
        // Loud at once, then dying away.
        float head = rmsOf(s, 0, rate / 10), tail = rmsOf(s, s.size() - rate / 10, s.size());
        EXPECT_GT(head, tail * 8) << e.path;
        // Noisy: the sign changes often, unlike a tone.
        size_t crossings = 0;
        for (size_t i = 1; i < rate / 10; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        EXPECT_GT(crossings, 150u) << e.path << " (zero crossings in the first 0.1 s)";
    }
}

}  // namespace
