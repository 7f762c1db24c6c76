// The plain rules of the preferences dialog: Palette A of each granularity
// against its table, the ranges the dialog shows and the 30-character slot
// of the refinement program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/preferences/preferences_rules.h"

namespace {

using crv::rgb;

// Checks three pure rules of the dialog against tables: the palette for a granularity, the
// clamping of stored numbers to what can be shown, and the acceptance of a program path. None of
// them touches the global preferences; the inputs go in as arguments, and only the program slot is
// changed in place.
TEST(CurvixPreferencesRules, PaletteAByGranularity) {
  const std::vector<std::vector<int32_t>> want = {
      {rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 0, 0)},
      {rgb(255, 255, 192), rgb(255, 255, 0), rgb(192, 255, 0), rgb(0, 255, 0), rgb(0, 128, 128), rgb(0, 0, 255),
       rgb(128, 0, 128), rgb(255, 0, 0)},
      {rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0), rgb(212, 255, 0), rgb(150, 255, 0), rgb(0, 255, 0),
       rgb(0, 192, 64), rgb(0, 128, 128), rgb(0, 0, 255), rgb(64, 0, 192), rgb(128, 0, 128), rgb(255, 0, 0)},
      {rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0), rgb(212, 255, 0), rgb(150, 255, 0), rgb(0, 255, 0),
       rgb(0, 192, 64), rgb(0, 128, 128), rgb(200, 193, 255), rgb(0, 169, 255), rgb(0, 0, 255), rgb(100, 0, 115),
       rgb(170, 0, 153), rgb(255, 0, 137), rgb(100, 0, 115), rgb(255, 0, 0)},
      {rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0), rgb(212, 255, 0), rgb(150, 255, 0), rgb(0, 255, 0),
       rgb(0, 192, 64), rgb(0, 128, 128), rgb(200, 193, 255), rgb(0, 169, 255), rgb(0, 0, 255), rgb(100, 0, 115),
       rgb(170, 0, 153), rgb(255, 0, 137), rgb(100, 0, 115), rgb(255, 0, 0), rgb(170, 0, 153), rgb(255, 0, 137),
       rgb(100, 0, 115), rgb(255, 0, 0)},
  };
  // Values from 1000 to 1019 occur in no palette, so an entry that should have been kept can't be
  // mistaken for one that was written. With granularity 8, entries 9 to 20 must still read 1008 to
  // 1019.
  std::array<int32_t, 20> before{};
  for (int k = 0; k < 20; ++k) before[static_cast<std::size_t>(k)] = 1000 + k;
  for (std::size_t g = 0; g < want.size(); ++g) {
    const int granularity = 4 * static_cast<int>(g + 1);
    SCOPED_TRACE(granularity);
    const auto got = crv::palette_a(granularity, before);
    for (std::size_t k = 0; k < 20; ++k)
      EXPECT_EQ(got[k], k < want[g].size() ? want[g][k] : before[k]) << "entry " << k + 1;
  }
  // 7 has no palette of its own: nothing is rounded to 4 or 8, and the colours come back as they
  // were.
  EXPECT_EQ(crv::palette_a(7, before), before);
}

TEST(CurvixPreferencesRules, RangesShown) {
  // Clamped to 3 .. 50, both ends included.
  const std::vector<std::pair<int, int>> levels = {{2, 3}, {3, 3}, {4, 4}, {30, 30}, {50, 50}, {60, 50}, {-5, 3}};
  for (auto [stored, shown] : levels) EXPECT_EQ(crv::levels_shown(stored), shown) << stored;
  // Clamped to 4 .. 20 and taken down to a multiple of 4: 19 gives 16, not the nearer 20.
  const std::vector<std::pair<int, int>> grains = {{0, 4}, {4, 4}, {5, 4}, {8, 8}, {11, 8}, {19, 16}, {30, 20}};
  for (auto [stored, shown] : grains) EXPECT_EQ(crv::granularity_shown(stored), shown) << stored;
}

TEST(CurvixPreferencesRules, ProgramSlotOfThirtyCharacters) {
  std::string slot = rt::ftext(30, "tessarun");
  const std::string long_path = "/home/user/tessaro/build/refinement/front_console/tessarun";
  ASSERT_EQ(long_path.size(), 58u);
  EXPECT_FALSE(crv::take_program_path(long_path, slot));
  // A refused path is not cut to fit; the slot keeps its old name, blanks included.
  EXPECT_EQ(slot, rt::ftext(30, "tessarun"));
  const std::string thirty = "/opt/tessaro/bin/wtessarun_v05";
  ASSERT_EQ(thirty.size(), 30u);
  EXPECT_TRUE(crv::take_program_path(thirty, slot));
  // Exactly 30 characters fill the slot with no padding, so the plain string compares equal.
  EXPECT_EQ(slot, thirty);
  EXPECT_EQ(slot.size(), 30u);
}

}  // namespace
