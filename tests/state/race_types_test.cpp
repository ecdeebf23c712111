// Race enumerations by their saved names.
#include "state/race_types.h"

#include <gtest/gtest.h>

#include "platform/store.h"
#include "state/save_keys.h"
#include "tests/state/saved_state_fixture.h"

namespace {

// Pins the names and numbers of the race enumerations, because the names are what goes into the
// store. toString() gives the name to save, and the parse functions turn it back into a value or
// return an empty optional when the name does not match exactly. The plain tests check the
// conversions alone, and the last one sends two values through a store file. Renaming or
// renumbering an enumerator makes these tests fail.
TEST(RaceTypes, NamesAreTheSavedNames) {
    EXPECT_EQ(toString(RaceType::Circuit), "Circuit");
    EXPECT_EQ(toString(RaceType::LapKnockout), "LapKnockout");
    EXPECT_EQ(toString(RaceType::TimeTrial), "TimeTrial");
    EXPECT_EQ(toString(RaceType::SpeedTrap), "SpeedTrap");
    EXPECT_EQ(toString(RaceType::Checkpoints), "Checkpoints");
    EXPECT_EQ(toString(RaceType::Elimination), "Elimination");
    EXPECT_EQ(toString(RaceType::Drift), "Drift");
    EXPECT_EQ(toString(AiDifficulty::Custom), "Custom");
    EXPECT_EQ(toString(AiDifficulty::Easy), "Easy");
    EXPECT_EQ(toString(AiDifficulty::Meduim), "Meduim");
    EXPECT_EQ(toString(AiDifficulty::Hard), "Hard");
    EXPECT_EQ(toString(RaceState::StartingGrid), "StartingGrid");
    EXPECT_EQ(toString(RaceState::Settings), "Settings");
    EXPECT_EQ(toString(static_cast<RaceType>(42)), "");
}

TEST(RaceTypes, ValuesKeepTheirNumbers) {
    // Adding an enumerator before one of these would shift its number, so new ones belong at the
    // end.
    EXPECT_EQ(static_cast<int>(RaceType::Checkpoints), 4);
    EXPECT_EQ(static_cast<int>(RaceType::Drift), 6);
    EXPECT_EQ(static_cast<int>(RaceState::StartNitro), 7);
    EXPECT_EQ(static_cast<int>(RaceState::Settings), 8);
    EXPECT_EQ(static_cast<int>(AiDifficulty::Meduim), 2);
}

TEST(RaceTypes, EveryValueParsesBack) {
    // The upper bounds of these loops are fixed numbers. A value added at the end of an
    // enumeration is not covered until its loop is extended.
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(parseRaceType(toString(static_cast<RaceType>(i))), static_cast<RaceType>(i));
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(parseRaceState(toString(static_cast<RaceState>(i))), static_cast<RaceState>(i));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(parseAiDifficulty(toString(static_cast<AiDifficulty>(i))),
                  static_cast<AiDifficulty>(i));
}

TEST(RaceTypes, OnlyExactNamesParse) {
    EXPECT_EQ(parseAiDifficulty("Meduim"), AiDifficulty::Meduim);
    // The correct spelling is refused, as are other letter case and a leading space. Only the
    // saved form "Meduim" is accepted.
    EXPECT_FALSE(parseAiDifficulty("Medium").has_value());
    EXPECT_FALSE(parseAiDifficulty("meduim").has_value());
    EXPECT_FALSE(parseAiDifficulty(" Meduim").has_value());
    EXPECT_FALSE(parseRaceType("circuit").has_value());
    EXPECT_FALSE(parseRaceType("").has_value());
    // "CheckPoints" is the spelling used in the level count key, not the name of the race type.
    EXPECT_FALSE(parseRaceType("CheckPoints").has_value());
}

using RaceTypesSaved = state_test::SavedStateTest;

TEST_F(RaceTypesSaved, MeduimChosenInTheMenuComesBackAsMedium) {
    eng::Store::setString(savekeys::kAiDifficulty, toString(AiDifficulty::Meduim));
    eng::Store::setString(savekeys::kRaceType, toString(RaceType::Checkpoints));
    // The store is closed and opened again, so both names are read back from the file.
    reopen();
    EXPECT_EQ(eng::Store::getString(savekeys::kAiDifficulty), "Meduim");
    EXPECT_EQ(parseAiDifficulty(eng::Store::getString(savekeys::kAiDifficulty)),
              AiDifficulty::Meduim);
    EXPECT_EQ(parseRaceType(eng::Store::getString(savekeys::kRaceType)), RaceType::Checkpoints);
}

}  // namespace
