/*
 * Follows script text on its way to input state: the parser turns lines into timed events, and
 * ScriptedInputBackend applies them to an InputSystem as poll adds up frame time. A bad line is
 * logged, counted and left out, and the rest still plays. The backend tests call poll themselves,
 * so they see the state right after the events are applied. A live script stays tied to its file,
 * and followFile must be given the offset where loadScript stopped, or lines would be read twice
 * or missed.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/log.h"

namespace eng::input {
namespace {

// The first line has the time 2.0 and ends up as event 3, behind the earlier ones. Events with
// equal times keep the order of their lines, which the fixed indices below depend on.
TEST(ScriptParser, ReadsEveryEventKindSortedByTime) {
    auto s = parseScript(R"(# a comment line
        2.0 key up Space
        t=1.0 key down Space     # trailing comment
        t=1.0 axis Vertical -0.5
        t=1.5 touch 2 move 10.5 20
        t=3 text Player One
        t=3 tilt 0.1 0.2 -0.9
        t=4 click 640 360
        t=4 pad add 1
    )", "s.input");
    EXPECT_EQ(s.errors, 0);
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Key);
    EXPECT_TRUE(s.events[0].down);
    EXPECT_EQ(s.events[1].text, "Vertical");
    EXPECT_EQ(s.events[1].value.x, -0.5f);
    EXPECT_EQ(s.events[2].index, 2);
    EXPECT_EQ(s.events[2].phase, TouchPhase::Moved);
    EXPECT_EQ(s.events[3].kind, ScriptEvent::Kind::Key);  // the key up at 2.0
    EXPECT_EQ(s.events[4].text, "Player One");
    EXPECT_EQ(s.events[5].value, Vec3(0.1f, 0.2f, -0.9f));
    // The pad line gives no name, so the event gets a default one.
    EXPECT_EQ(s.events[7].text, "Scripted controller");
}

TEST(ScriptParser, BadLinesAreReportedByLineNumberAndSkipped) {
    // Covers times that are negative, not finite or too large for a double (1e400), unknown names
    // and verbs, missing or extra arguments, and values out of range.
    const char* bad[] = {
        "t=x key down Space", "t=-1 key down Space", "t=1 key down NoSuchKey", "t=1 key sideways A",
        "t=1 axis Horizontal", "t=1 axis Horizontal nan", "t=1 touch 0 down 1", "t=1 touch 99 down 1 2",
        "t=1 mouse down 7", "t=1 tilt", "t=1 jump", "t=1 button down Z", "t=inf back", "t=1 back 2",
        "t=1e400 back", "t=1 click 1e30 0", "t=1 button tap", "t=1 stick LeftZ 0.5", "t=1 stick LeftX 2",
        "t=1 stick LeftX",
    };
    for (const char* line : bad) {
        log::Capture cap;
        std::string text = std::string("t=0 back\n") + line + "\n";
        auto s = parseScript(text, "bad.input");
        EXPECT_EQ(s.errors, 1) << line;
        EXPECT_EQ(s.events.size(), 1u) << line;
        EXPECT_TRUE(cap.contains("bad.input:2:")) << line << " -> " << cap.text();
    }
}

TEST(ScriptParser, GarbageNeverCrashesAndAMissingFileIsOneError) {
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Made mostly of characters that scripts use, so some lines get past the first checks; the
    // last byte is not ASCII.
    const std::string alphabet = "t=0123456789.-+e keydownupaxistouchmovetilt#\n\t\r\xff";
    log::Capture cap;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        int len = static_cast<int>(rng() % 300);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        auto s = parseScript(text, "fuzz");
        ScriptedInputBackend backend(std::move(s));
        InputSystem sys;
        // What did parse is played as well, since odd values could also do harm when applied.
        for (int f = 0; f < 5; ++f) backend.poll(sys, 1.0f);
    }
    auto missing = loadScript("/nonexistent/none.input");
    EXPECT_EQ(missing.errors, 1);
    EXPECT_TRUE(missing.events.empty());
}

TEST(ScriptedBackend, EventsFireOnTheFrameTheirTimeIsReached) {
    ScriptedInputBackend b(parseScript("t=0.1 key down A\nt=0.3 key up A\n", "s"));
    InputSystem sys;
    std::vector<bool> held;
    for (int f = 0; f < 5; ++f) {
        b.poll(sys, 0.1f);
        held.push_back(sys.key(Key::A));
    }
    // With polls of 0.1 s the press at 0.1 is there on the first frame, and the release at 0.3
    // takes effect on the third.
    EXPECT_EQ(held, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(b.finished());
}

TEST(ScriptedBackend, ALiveScriptIsReadOnAsItGrowsAndLateEventsComeAtOnce) {
    const auto path = std::filesystem::temp_directory_path() / "truckrace_live_script.input";
    auto append = [&](const std::string& text) { std::ofstream(path, std::ios::app) << text << std::flush; };
    // Appending would add to a file left by an earlier run, so it is removed first.
    std::filesystem::remove(path);
    append("live\nt=0.1 key down A\nt=0.2 key up A\nt=0.3 key do");  // the writer is mid-line
    Script s = loadScript(path.string());
    EXPECT_TRUE(s.live);
    EXPECT_EQ(s.errors, 0);
    ASSERT_EQ(s.events.size(), 2u) << "the unfinished line waits";
    const size_t at = s.consumed;
    // The three whole lines are 5, 17 and 15 bytes with their line ends, 37 in all. The offset is
    // read before s is moved into the backend.
    EXPECT_EQ(at, 37u) << "whole lines only";
    ScriptedInputBackend b(std::move(s));
    b.followFile(path.string(), at);
    InputSystem sys;
    b.poll(sys, 0.1f);
    EXPECT_TRUE(sys.key(Key::A));
    b.poll(sys, 0.1f);
    EXPECT_FALSE(sys.key(Key::A));
    append("wn B\n");
    // The clock now stands at 0.7 s, past the 0.3 s of the line that has just been completed.
    b.poll(sys, 0.5f);
    EXPECT_TRUE(sys.key(Key::B)) << "the line finished late, its time long past: applied now";
    append("t=0 key up B\nt=9 key down C\n");
    b.poll(sys, 0.1f);
    EXPECT_FALSE(sys.key(Key::B));
    EXPECT_FALSE(sys.key(Key::C)) << "a later time waits for its time";
    EXPECT_FALSE(b.finished()) << "a live script never runs out";
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng::input
