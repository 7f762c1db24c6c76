// The option lines of Fetcha, the output groups of the numors read and the
// names of the pattern files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/fetcha/fetcha.h"

namespace {

using fetcha::options;
using fetcha::parse_fetcha_options;

// The parser takes a whole option line as one string and returns 0 when it accepts the line and 1
// when it rejects it.
struct Option_Case {
  std::string line;
  int error;
};

TEST(FetchaOptions, AcceptsAndRejectsLines) {
  // The folder "." exists wherever the test runs. A folder that cannot be found rejects the line
  // by itself, so it would hide the fault a case is meant to show.
  const std::vector<Option_Case> cases = {
      {"-ins pxf -num 1000 1010 -dir .", 0},
      {"-INS PXF -NUM 1000 -DIR .", 0},
      {"-ins pxf -num 1 2 3 4 5 -dir .", 1},  // odd count of block ends
      {"-ins pxf -num 0 5 -dir .", 1},        // numors start at 1
      {"-ins pxf -num 1 10 0 -dir .", 1},     // a step of 0 cannot drive the loop
      {"-ins pxf -num 1 5 -dir /no/such/dir", 1},
      {"-ins pxf -num 1 5 -dir . -add x 5", 1},
      {"-ins pxf -num 1 5 -dir . -lab TT", 1},
      {"-ins pxf -num 1 5 -dir . -xyz 3", 1},
      {"-ins pxf -num 1 5 -dir . -fmt a", 1},
      {"-ins pxf -num 1 5 -dir . -yc 2012", 1},
      {"-ins pxf -num 1 5 -dir . -dex 4", 1},
      {"-ins pxf -num 1 5 -dir . -cod \"\"", 1},
      {"-ins pxf -num 1 5 -dir . -nor", 1},
      {"-ins pxf -num 1 5 -dir . -det", 1},
      {"-ins pxf -num 1 5 -dir . -per", 1},
      {"-ins pxf -num 1 5 -dir . -cal /no/such/file", 1},
      {"-num 1 5 -dir .", 1},
      {"-ins pxf -dir .", 1},
      {"-ins pxf -num 1 5", 1},
      {"no options here", 1},
      {"-ins pxf -num 1 5 -dir . -ver -dex 3 4", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_fetcha_options(c.line), c.error) << c.line;
}

// The parser returns only the error code; the values land in the shared record options, which the
// next call changes. Fields must therefore be read before another line is parsed, and ASSERT_EQ
// stops the test where a rejected line would leave nothing meaningful to read.
TEST(FetchaOptions, FillsTheRecord) {
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1000 1010 -dir ."), 0);
  EXPECT_EQ(options.instrument, "pxf");
  EXPECT_TRUE(options.powder);
  EXPECT_EQ(options.n_blocks, 1);
  EXPECT_EQ(options.block_start[0], 1000);
  EXPECT_EQ(options.block_end[0], 1010);
  EXPECT_EQ(options.step, 1);
  // The separator is appended only when it is lacking: "." gains one here, while "./" below stays
  // as it is.
  EXPECT_EQ(options.directory, std::string(".") + fetcha::separator);
  EXPECT_EQ(options.code, "pxf");

  // Block ends given in descending order are swapped, so 1010 1000 is stored as 1000 to 1010.
  ASSERT_EQ(parse_fetcha_options("-ins SQA -num 1010 1000 -dir ./"), 0);
  EXPECT_FALSE(options.powder);
  EXPECT_EQ(options.block_start[0], 1000);
  EXPECT_EQ(options.block_end[0], 1010);
  EXPECT_EQ(options.directory, "./");

  // The sign of the third number selects its meaning: -3 sets a skip period of 3, stored positive,
  // while 3 is the step of the loop.
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 100 120 -3 -dir ."), 0);
  EXPECT_TRUE(options.skip);
  EXPECT_EQ(options.skip_period, 3);
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 100 120 3 -dir ."), 0);
  EXPECT_FALSE(options.skip);
  EXPECT_EQ(options.step, 3);
  // A step longer than the block is accepted, and the block end stays 5.
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 7 -dir ."), 0);
  EXPECT_EQ(options.step, 7);
  EXPECT_EQ(options.block_end[0], 5);

  // Four numbers make two blocks. They keep the order of the line, even though the second block
  // lies below the first.
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1010 1011 1000 1002 -dir ."), 0);
  EXPECT_EQ(options.n_blocks, 2);
  EXPECT_EQ(options.block_start[0], 1010);
  EXPECT_EQ(options.block_start[1], 1000);
  EXPECT_EQ(options.block_end[1], 1002);

  // Values too small are raised, not rejected: a block of 0 becomes 1 and a window of 0.001
  // becomes 0.01. A bare -add leaves add_block at 0, which sums all numors into one group.
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 -dir . -add n 0"), 0);
  EXPECT_EQ(options.add_block, 1);
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 -dir . -add t 0.001"), 0);
  EXPECT_FLOAT_EQ(options.add_window, 0.01f);
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 -dir . -add"), 0);
  EXPECT_TRUE(options.add);
  EXPECT_EQ(options.add_block, 0);

  // A year or cycle out of range does not reject the line; it only clears year_cycle_valid, and
  // the cycle is stored all the same.
  for (const auto& [line, valid] :
       std::vector<std::pair<std::string, bool>>{{"-yc 2012 3", true}, {"-yc 2012 7", false}, {"-yc 1972 3", false}}) {
    ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 -dir . " + line), 0);
    EXPECT_EQ(options.year_cycle_valid, valid) << line;
  }
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 5 -dir . -yc 2012 7"), 0);
  EXPECT_EQ(options.cycle, 7);
}

TEST(FetchaOptions, QuotedDirectoryMayHoldADash) {
  const std::filesystem::path d = std::filesystem::current_path() / "data-set one";
  // The folder has to exist before the line is parsed, or the line would be rejected.
  std::filesystem::create_directories(d);
  ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 -dir \"" + d.string() + "\" -cod \"run-a\""), 0);
  EXPECT_EQ(options.directory, d.string() + fetcha::separator);
  EXPECT_EQ(options.code, "run-a");
}

TEST(FetchaOptions, PercentageAndUbAreKeptFromLineToLine) {
  ASSERT_EQ(parse_fetcha_options("-ins pxa -num 1 -dir . -per 31.25 -fmt 0 -lab t -det 5 -nor 1000"), 0);
  EXPECT_FLOAT_EQ(options.percentage, 31.25f);
  EXPECT_EQ(options.format_code, 0);
  // This line repeats none of the extra options: the percentage survives from the line before,
  // while format, label, detector and monitor return to their defaults.
  ASSERT_EQ(parse_fetcha_options("-ins pxa -num 1 -dir ."), 0);
  EXPECT_FLOAT_EQ(options.percentage, 31.25f);
  EXPECT_EQ(options.format_code, 1);
  EXPECT_FALSE(options.format_given);
  EXPECT_FALSE(options.label);
  EXPECT_EQ(options.detector, 0);
  EXPECT_FLOAT_EQ(options.monitor, -1.0f);

  {
    // Three rows of the matrix, then the wavelength. The file is closed before the parse so that
    // its text is on disk when it is read.
    std::FILE* f = std::fopen("ub.raf", "w");
    std::fputs("0.1 0 0\n0 0.2 0\n0 0 0.3\n1.54\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(parse_fetcha_options("-ins sqa -num 1 -dir . -mat ub.raf"), 0);
  EXPECT_TRUE(options.ub_read);
  EXPECT_TRUE(options.ub_wavelength_read);
  EXPECT_FLOAT_EQ(options.ub[1][1], 0.2f);
  EXPECT_FLOAT_EQ(options.ub_wavelength, 1.54f);
  ASSERT_EQ(parse_fetcha_options("-ins sqa -num 1 -dir ."), 0);
  EXPECT_TRUE(options.ub_read);
  EXPECT_FLOAT_EQ(options.ub[2][2], 0.3f);
  // A missing or damaged UB file never rejects the line.
  ASSERT_EQ(parse_fetcha_options("-ins sqa -num 1 -dir . -mat nothing.raf"), 0);
  // The first row is good and the second is not numeric. The line is still accepted, but ub_read
  // turns false although an earlier line had read a matrix.
  std::FILE* f = std::fopen("bad.raf", "w");
  std::fputs("0.1 0 0\nx y z\n", f);
  std::fclose(f);
  ASSERT_EQ(parse_fetcha_options("-ins sqa -num 1 -dir . -mat bad.raf"), 0);
  EXPECT_FALSE(options.ub_read);
}

// The records of n numors with the given sample temperatures.
fetcha::Line_Numors numors_at(const std::vector<float>& temperatures) {
  fetcha::Line_Numors line;
  klvr_numor_data::alloc_powder_numors(static_cast<int32_t>(temperatures.size()), 0, 0, 0, line.powder);
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    // The records are counted from 1 and the vector from 0. Numors start at 1000, so the second
    // record is numor 1001.
    line.powder(static_cast<int>(i) + 1).numor = 1000 + static_cast<int>(i);
    // Both entries get the same temperature, so grouping and labels see one value whichever entry
    // they read.
    line.powder(static_cast<int>(i) + 1).sample_env[2] = temperatures[i];
    line.powder(static_cast<int>(i) + 1).sample_env[0] = temperatures[i];
  }
  line.taken = static_cast<int32_t>(temperatures.size());
  return line;
}

// groups holds one group number per numor, counted from 1, with 0 for a numor in no window;
// goes_on is what group_numors returns.
struct Group_Case {
  std::string add;
  std::vector<float> temperatures;
  bool goes_on;
  std::vector<int32_t> groups;
  int32_t output_groups;
};

TEST(FetchaGrouping, BlocksAndTemperatureWindows) {
  // With N 3, seven numors give groups 1, 2 and 3, but the incomplete third is not counted in
  // output_groups. With T 1, windows reach 1 to either side of centres 2 apart: from 10 they cover
  // 9 to 11 and 11 to 13. So 12.2 is in group 2, while 13.9 is in none because the next centre,
  // 14, lies above the highest temperature. A numor at the upper edge, 11, is left out as well.
  const std::vector<Group_Case> cases = {
      {"", {1, 2, 3}, true, {1, 2, 3}, 3},
      {"-add N 3", {1, 1, 1, 1, 1, 1, 1}, true, {1, 1, 1, 2, 2, 2, 3}, 2},
      {"-add", {1, 2, 3, 4}, true, {1, 1, 1, 1}, 1},
      {"-add T 1", {5, 5, 5}, true, {1, 1, 1}, 1},
      {"-add T 1", {10.0f, 10.5f, 12.2f, 13.9f}, false, {1, 1, 2, 0}, 2},
      {"-add T 1", {10.0f, 11.0f}, false, {1, 0}, 1},
      {"-add T 1", {10.0f, 10.5f, 12.2f, 12.9f}, true, {1, 1, 2, 2}, 2},
  };
  for (const auto& c : cases) {
    // group_numors receives only the records and takes the kind of grouping from options, so the
    // line is parsed first.
    ASSERT_EQ(parse_fetcha_options("-ins pxf -num 1 9 -dir . " + c.add), 0);
    fetcha::Line_Numors line = numors_at(c.temperatures);
    EXPECT_EQ(fetcha::group_numors(line), c.goes_on) << c.add;
    // The groups are filled in even when group_numors returns false.
    EXPECT_EQ(line.group, c.groups) << c.add;
    EXPECT_EQ(line.output_groups, c.output_groups) << c.add;
  }
}

TEST(FetchaGrouping, OutputNames) {
  struct Name_Case {
    std::string opts;
    std::vector<float> temperatures;
    int32_t group;
    std::string name;
  };
  // Without -add the name carries the numor in six digits, so group 2 gives 001001; with -add it
  // carries the group in four. -lab T puts the temperature there, rounded to the nearest integer:
  // 299.5 gives 0300 and 9.4 gives 0009. Formats 0 and 2 end in .dat, 1 in .xys, and 3 has no
  // extension.
  const std::vector<Name_Case> cases = {
      {"-ins pxf", {1, 1}, 2, "pxf_001001.xys"},
      {"-ins pxf -cod run1 -add -fmt 0", {1, 1}, 1, "run1_0001.dat"},
      {"-ins pxf -add N 2 -fmt 2", {1, 1, 1, 1}, 2, "pxf_0002.dat"},
      {"-ins pxf -lab T", {299.5f}, 1, "pxf_0300.xys"},
      {"-ins pxf -lab T", {9.4f}, 1, "pxf_0009.xys"},
      {"-ins pxg -det 5", {1}, 1, "pxg_001000_Det_005.xys"},
      {"-ins pxf -fmt 3", {1}, 1, "pxf_001000"},
      {"-ins pxf -fmt 1", {1}, 1, "pxf_001000.xys"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(parse_fetcha_options(c.opts + " -num 1000 1003 -dir ."), 0);
    fetcha::Line_Numors line = numors_at(c.temperatures);
    // Grouping comes before naming, since it fills the group data of the line that the name is
    // built for.
    ASSERT_TRUE(fetcha::group_numors(line));
    EXPECT_EQ(fetcha::output_name(line, c.group), c.name) << c.opts;
  }
}

}  // namespace
