// The game draws the same picture on an OpenGL ES 3.0 context as on a 3.3 core one: the same
// race moment (headless, fixed steps, one seed) shot through both, at the levels with
// anti-aliasing, compared pixel by pixel within a tolerance for rounding in the drivers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/texture_data.h"

namespace {

namespace fs = std::filesystem;
using eng::render::TextureData;

// Runs the game binary through the shell and loads the picture it wrote. The checks are EXPECT_
// because ASSERT_ cannot be used in a function that returns a value, so the caller has to test the
// image before using it.
TextureData shoot(const fs::path& dir, const std::string& quality, bool gles) {
    // Level and context are both in the name, so the four runs leave four pictures and four logs
    // side by side.
    const fs::path png = dir / (quality + (gles ? "-es.png" : "-core.png"));
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + TRUCKRACE_BIN +
                            "' --headless --scene Track01 --data-dir :memory: --seed 3 --fixed-dt 0.0333333"
                            " --width 480 --height 270 --frames 46 --screenshot '" + png.string() +
                            "' --at-frame 45 --log-level error --quality " + quality + (gles ? " --gles" : "") +
                            " > '" + (dir / (quality + (gles ? "-es.log" : "-core.log"))).string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    TextureData img;
    std::string error;
    EXPECT_TRUE(eng::render::loadPng(png.string(), img, &error)) << error;
    return img;
}

TEST(ScreenshotContexts, EsAndCoreDrawTheSameRaceWithinATolerance) {
    const fs::path dir = fs::temp_directory_path() / ("truckrace-contexts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* quality : {"Medium", "High"}) {
        const TextureData core = shoot(dir, quality, false), es = shoot(dir, quality, true);
        ASSERT_FALSE(core.empty());
        // The loop below indexes both pictures with one counter, so differing sizes must end the
        // test here.
        ASSERT_EQ(es.width, core.width);
        ASSERT_EQ(es.height, core.height);
        double sum = 0;
        size_t far = 0;
        for (size_t i = 0; i < core.pixels.size(); ++i) {
            const auto& a = core.pixels[i];
            const auto& b = es.pixels[i];
            // The worst of the three colour channels counts and alpha is ignored: (100, 50, 20)
            // against (90, 53, 20) gives 10.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            sum += d;
            // Catches a small area that is badly wrong, which the mean would hide: 1296 of the
            // 129600 pixels off by 100 raise the mean by only 1.
            if (d > 48) ++far;
        }
        const double mean = sum / static_cast<double>(core.pixels.size());
        const double farShare = static_cast<double>(far) / static_cast<double>(core.pixels.size());
        EXPECT_LT(mean, 2.0) << quality << ": the pictures differ by " << mean << " on average (" << dir << ")";
        EXPECT_LT(farShare, 0.01) << quality << ": " << farShare * 100 << " % of the pixels differ by more than 48";
    }
    // After a failure the pictures and logs stay on disk for comparison.
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
