// Every built-in program, each stage as the back end hands it to the driver, passes the
// reference compiler (glslangValidator, Debian's glslang-tools) both as GLSL 3.30 core and as
// GLSL ES 3.00: the one source must build on a desktop and on a phone context alike, whichever
// the driver of the machine running the tests happens to accept.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/gl_shaders.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::render::shaders;

// Runs the validator on one file; its output, empty when it passed.
std::string validate(const fs::path& file, bool& passed) {
    const std::string cmd = "glslangValidator '" + file.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        passed = false;
        return "cannot run glslangValidator";
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    passed = pclose(p) == 0;
    return out;
}

TEST(ShaderSources, EveryProgramCompilesAsGlsl330CoreAndAsGlslEs300) {
    if (std::system("glslangValidator --version > /dev/null 2>&1") != 0)
        FAIL() << "glslangValidator is missing (scripts/install-deps.sh installs glslang-tools)";
    const fs::path dir = fs::temp_directory_path() / ("truckrace-shaders-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& [api, version] : {std::pair{"core", kVersionCore}, std::pair{"es", kVersionEs}}) {
        int n = 0;
        for (const ProgramSource& prog : kPrograms) {
            ++n;
            for (const auto& [ext, body] : {std::pair{"vert", prog.vertex}, std::pair{"frag", prog.fragment}}) {
                const fs::path file = dir / (std::to_string(n) + "-" + api + "." + ext);
                std::ofstream(file) << version << prog.defines << body;
                bool passed = false;
                const std::string out = validate(file, passed);
                EXPECT_TRUE(passed) << prog.name << " (" << ext << ", " << api << "):\n" << out;
            }
        }
    }
    fs::remove_all(dir);
}

}  // namespace
