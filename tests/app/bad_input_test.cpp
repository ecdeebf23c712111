// Nonsense from outside: command-line flags the game refuses (a clear message and exit code 2,
// before anything runs), and saved values out of their range, which the game uses clamped to
// it with one log line, keeping what is saved.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/sound_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "state/progression.h"
#include "state/save_keys.h"
#include "tests/audio/game_audio_fixture.h"
#include "tests/support/race_game_setup.h"

namespace {

// The result of one run of the game. The code stays -1 when the process could not be started or
// did not exit normally, so it matches neither of the codes the tests expect.
struct GameRun {
    int code = -1;
    std::string output;  // stdout and stderr
};

// Runs the game binary through the shell and waits for it to end. The args text is pasted in
// unquoted, so one string can carry several flags. popen() pipes stdout alone, and the 2>&1 adds
// the messages written to stderr.
GameRun runGame(const std::string& args) {
    const std::string cmd = std::string(TRUCKRACE_BIN) + " --headless --data-dir :memory: " + args + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads to the end of the stream before pclose(), so that a long output cannot fill the pipe
    // and stall the game. The byte count is passed on because fread() adds no terminating zero.
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.output.append(buf.data(), n);
    const int status = pclose(p);
    // pclose() returns a wait status, not the exit code itself. A run ended by a signal has no
    // exit code and is reported as -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, NonsenseFlagsAreRefusedWithAMessageAndExitCode2) {
    struct Case {
        const char* args;
        const char* says;
    };
    // The second text is a fragment looked up in the whole output, so the words around it may
    // change without breaking a row.
    const Case cases[] = {
        {"--fixed-dt nan", "--fixed-dt: \"nan\" must be a finite number"},
        {"--fixed-dt inf", "--fixed-dt: \"inf\" must be a finite number"},
        {"--fixed-dt 1", "--fixed-dt: Value 1 not in range"},
        {"--seconds -5", "--seconds: \"-5\" must be a finite number above 0"},
        {"--seconds nan", "--seconds: \"nan\" must be a finite number above 0"},
        {"--seconds 0", "--seconds: \"0\" must be a finite number above 0"},
        {"--seconds ten", "--seconds: \"ten\" is not a number"},
        {"--frames -3", "--frames: \"-3\" must be 0 or more"},
        {"--at-frame -1", "--at-frame: \"-1\" must be 0 or more"},
        {"--time-limit nan", "--time-limit: \"nan\" must be a finite number above 0"},
        {"--time-limit -60", "--time-limit: \"-60\" must be a finite number above 0"},
        {"--race-type Sprint", "--race-type: \"Sprint\" is not a race type"},
        {"--difficulty Insane", "--difficulty: \"Insane\" is not a difficulty"},
        {"--laps 0", "--laps: Value 0 not in range 1 to 1000"},
        {"--opponents 65", "--opponents: Value 65 not in range 1 to 64"},
        {"--log-level loud", "unknown --log-level \"loud\""},
        {"--no-such-flag", "--no-such-flag"},
        {"--race-report --scene EngineTest", "scene \"EngineTest\" has no race manager and no route"},
    };
    for (const Case& c : cases) {
        // Adds the flags of the current row to a failure message, which would otherwise show just
        // the loop's line.
        SCOPED_TRACE(c.args);
        const GameRun r = runGame(c.args);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // ...while sensible ones run.
    const GameRun ok = runGame("--scene EngineTest --frames 3 --seconds 5 --fixed-dt 0.02 --log-level warning");
    // The counterpart to the table: a game that refused every command line would pass all the rows
    // above but not this.
    EXPECT_EQ(ok.code, 0) << ok.output;
}

// Adds the race components to the audio fixture, so that a scene written as JSON can refer to them
// by type name.
class SavedValues : public test::NullGameAudioTest {
protected:
    void SetUp() override {
        test::NullGameAudioTest::SetUp();
        test::registerGameComponents();
    }
    /// Loads a race scene whose race manager reads the saved race preferences on create, as a
    /// track's does, with the race sound manager that sets the listener volume.
    static RaceManager* loadRace() {
        // EXPECT rather than ASSERT, because a failing ASSERT returns void and cannot be used in a
        // function that returns a pointer. The caller asserts on the pointer instead.
        EXPECT_TRUE(loadScene(R"({"objects": [
            {"name": "RaceManager", "components": [{"type": "RaceManager", "loadRacePreferences": true}, {"type": "DataLoader"}]},
            {"name": "RaceSound", "components": [{"type": "AudioSource"}, {"type": "SoundManager"}]}]})"));
        return RaceManager::instance.get();
    }
};

// Each row saves one raw value, runs the code that reads it, and then checks the value used, the
// log and the store. Laps, opponents and volume are read by loading a race scene; the level and
// launch counts come from direct calls.
TEST_F(SavedValues, OutOfRangeValuesAreUsedClampedWithOneLogLineAndKept) {
    struct Case {
        const char* key;
        // A double holds every 32-bit int exactly, INT_MAX included, so one column serves both int
        // and float keys.
        double saved;  // stored as an int unless the key holds a float
        double used;
        const char* says;  // the log line's words; empty: nothing is said
    };
    // Out-of-range warnings are remembered per key and value for the whole process, so a repeated
    // row would find no log line. Give each new row a pair of its own.
    const Case cases[] = {
        {"Laps", 0, 1, "saved \"Laps\" is 0, outside 1 to 1000; 1 is used"},
        {"Laps", -7, 1, "saved \"Laps\" is -7, outside 1 to 1000; 1 is used"},
        {"Laps", 5000, 1000, "saved \"Laps\" is 5000, outside 1 to 1000; 1000 is used"},
        {"Laps", 12, 12, ""},
        {"Opponents", -3, 0, "saved \"Opponents\" is -3, outside 0 to 64; 0 is used"},
        {"Opponents", 500, 64, "saved \"Opponents\" is 500, outside 0 to 64; 64 is used"},
        {"MasterVolume", 7.5, 1, "saved \"MasterVolume\" is 7.5, outside 0 to 1; 1 is used"},
        {"MasterVolume", -1, 0, "saved \"MasterVolume\" is -1, outside 0 to 1; 0 is used"},
        {"MasterVolume", NAN, 1, "saved \"MasterVolume\" is not a number"},
        {"MasterVolume", 0.25, 0.25, ""},
        {"LevelsUnlcoked_Circuit", 0, 1, "saved \"LevelsUnlcoked_Circuit\" is 0, outside 1 to 30; 1 is used"},
        {"LevelsUnlcoked_Circuit", 99, 30, "saved \"LevelsUnlcoked_Circuit\" is 99, outside 1 to 30; 30 is used"},
        {"sessioncount", INT_MAX, INT_MAX, ""},  // one more launch does not wrap round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
        // A new store for each row, so that no value saved by an earlier row is read by this one.
        eng::Store::openInMemory();
        const std::string key = c.key;
        if (key == "MasterVolume") eng::Store::setFloat(key, static_cast<float>(c.saved));
        else eng::Store::setInt(key, static_cast<int>(c.saved));
        eng::log::Capture log;
        double used = 0;
        if (key == "Laps" || key == "Opponents" || key == "MasterVolume") {
            RaceManager* rm = loadRace();
            ASSERT_TRUE(rm);
            // totalRacers is one more than the number of opponents: a saved 500 is clamped to 64,
            // totalRacers becomes 65, and 64 is compared.
            if (key == "Laps") used = rm->totalLaps;
            else if (key == "Opponents") used = rm->totalRacers - 1;
            else used = eng::AudioListener::volume();
        } else if (key == "sessioncount") {
            used = progression::countLaunch();
        } else {
            used = progression::unlockedLevels(RaceType::Circuit);
            progression::unlockedLevels(RaceType::Circuit);  // read twice, said once
        }
        EXPECT_DOUBLE_EQ(used, c.used);
        const std::string text = log.text();
        // Tests the first character, so an empty text goes to the else branch.
        if (*c.says) {
            const size_t at = text.find(c.says);
            EXPECT_NE(at, std::string::npos) << text;
            // Searches again from one character past the first hit, which finds a second copy of
            // the line if there is one.
            EXPECT_EQ(text.find(c.says, at + 1), std::string::npos) << "said more than once:\n" << text;
        } else {
            // Other log lines are allowed; just the word used by the range warning must be
            // missing.
            EXPECT_EQ(text.find("outside"), std::string::npos) << text;
        }
        if (key != "sessioncount") {
            // The saved value itself stays as it was.
            if (key == "MasterVolume") {
                const float kept = eng::Store::getFloat(key, 0);
                // NaN is not equal to itself, so it needs its own test. The other values are
                // compared as floats, the type they were saved in.
                EXPECT_TRUE(std::isnan(c.saved) ? std::isnan(kept) : kept == static_cast<float>(c.saved));
            } else {
                EXPECT_EQ(eng::Store::getInt(key, 0), static_cast<int>(c.saved));
            }
        }
    }
}

}  // namespace
