// tessaro.dim as the launcher reads and rewrites it, and as the refinement
// engine then reads it: the default file, values by position, "shorten"
// from line 5 on, comments and extra lines kept byte for byte.
#include "programs/sbr/model/sbr_dimensions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "tests/programs/sbr/model/sbr_fixture.h"
#include "tests/support/files.h"

namespace {

using Dimensions = sbr_test::Scratch;

// Goes through a real file, replacing any earlier tessaro.dim in the current directory, so the
// tests cover line splitting as well as parsing.
sbr::Dimensions_Lines read_text(std::string_view text) {
  klvr_test::write_file("tessaro.dim", text);
  return sbr::read_dimensions("tessaro.dim");
}

// The engine's reader fills the global run_dimensions, so each call reads the file again and
// overwrites the limits of the call before. The order of the four values is that of
// Dimensions_Lines::limits, which lets the tests compare the arrays directly.
std::array<int, 4> engine_limits() {
  tessaro::read_dimensions_file();
  const auto& d = tessaro::run_dimensions;
  return {d.maxpoint, d.maxreflx, d.maxparam, d.maxoverl};
}

TEST(DimensionsDefaults, AreTheRefinementsOwnLimitsInTheirColumns) {
  // The launcher and the engine each have their own constants for these limits; this ties them
  // together, so a change on one side alone fails here.
  EXPECT_EQ(sbr::standard_limits, (std::array<std::int32_t, 4>{tessaro::standard_maxpoint, tessaro::standard_maxreflx,
                                                                tessaro::standard_maxparam, tessaro::standard_maxoverl}));
  const std::vector<std::string> lines = sbr::default_dimension_lines();
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& l : lines) {
    // Positions count from 0: "=" at 10 and "!" at 22 leave the eleven characters 11 to 21 for the
    // value and its blanks.
    EXPECT_EQ(l.find('='), 10u) << l;
    EXPECT_EQ(l.find('!'), 22u) << l;
  }
  EXPECT_EQ(lines[0], "MaxPOINT  = 70000     ! Maximum number of data points per pattern");
  EXPECT_EQ(lines[2], "MaxPARAM  =   500     ! Maximum number of free parameters");
  // Written unchanged: columns 12 to 22 as the values' field.
  sbr::Dimensions_Lines d;
  // Only the lines are filled in; the limits and shorten keep the struct's initial values, which
  // must therefore be the defaults as well.
  d.lines = lines;
  const std::vector<std::string> w = sbr::dimension_lines_with(d);
  // One blank, the value right-aligned in six columns, then four blanks up to the "!". 70000 thus
  // ends at position 17, one further right than in the default file, and a six-digit limit still
  // fits.
  EXPECT_EQ(w[0].substr(11, 11), "  70000    ");
  EXPECT_EQ(w[3].substr(11, 11), "   4096    ");
  // shorten uses the same six columns, with three decimals; the name before it and the comment
  // after it must come through untouched.
  EXPECT_EQ(w[4].substr(12, 10), " 0.700    ");
  EXPECT_EQ(w[4].substr(0, 12), lines[4].substr(0, 12));
  EXPECT_EQ(w[4].substr(22), lines[4].substr(22));
}

TEST_F(Dimensions, ReadingByPosition) {
  struct Case {
    std::string_view text;
    std::array<std::int32_t, 4> limits;
    float shorten;
    // Number of lines held after reading. For a file that is too short this is the 5 of the
    // default file, not the 3 that were read.
    std::size_t lines;
  };
  const Case cases[] = {
      // Four lines: shorten 0.7; the text after "!" holding "=" is no value.
      {"A = 1 ! x = 9\nB = 2 !\nC = 3 !\nD = 4 !\n", {1, 2, 3, 4}, 0.7f, 4},
      // An unreadable or empty value is the default of its line.
      {"A = many !\nB = !\nC = 3 !\nD = 4 !\nshorten = 0.5 !\n", {70000, 20000, 3, 4}, 0.5f, 5},
      // "shorten" on line 7, comments on 5 and 6.
      {"A = 1 !\nB = 2 !\nC = 3 !\nD = 4 !\n! c5 shorten\n! c6\nshorten = 0.9 !\n", {1, 2, 3, 4}, 0.7f, 7},
      {"A = 1 !\nB = 2 !\nC = 3 !\nD = 4 !\n! c5\n! c6\nshorten = 0.9 !\n", {1, 2, 3, 4}, 0.9f, 7},
      // Too short: the default file.
      {"A = 1 !\nB = 2 !\nC = 3 !\n", sbr::standard_limits, 0.7f, 5},
  };
  for (const Case& c : cases) {
    const sbr::Dimensions_Lines d = read_text(c.text);
    EXPECT_EQ(d.limits, c.limits) << c.text;
    EXPECT_FLOAT_EQ(d.shorten, c.shorten) << c.text;
    EXPECT_EQ(d.lines.size(), c.lines) << c.text;
  }
}

TEST_F(Dimensions, RewritingKeepsCommentsAndExtraLines) {
  const std::string text =
      "MaxPOINT  = 50000     ! points (my own note, = kept)\n"
      "MaxREFLX  = 20000     ! Maximum number of reflections\n"
      "MaxPARAM  =   300     ! Maximum number of free parameters\n"
      "MaxOVERL  =  2000     ! Maximum number of reflections contributing to a point\n"
      "! site comment\n"
      "   \n"
      "shorten   =  0.7      ! Control the size\n"
      "extra line kept\n";
  sbr::Dimensions_Lines d = read_text(text);
  // Only the first limit and shorten differ from the file; the other three repeat what was read,
  // to show what rewriting does to an unchanged value.
  d.limits = {120000, 20000, 300, 2000};
  d.shorten = 0.65f;
  ASSERT_EQ(sbr::write_dimensions("tessaro.dim", d), "");
  const std::vector<std::string> w = klvr_test::read_lines("tessaro.dim");
  ASSERT_EQ(w.size(), 8u);
  EXPECT_EQ(w[0], "MaxPOINT  = 120000    ! points (my own note, = kept)");
  // The value is the same but has moved: every limit is set again in the six columns, so 20000
  // shifts one place right while the "!" stays at 22.
  EXPECT_EQ(w[1], "MaxREFLX  =  20000    ! Maximum number of reflections");
  EXPECT_EQ(w[4], "! site comment");
  EXPECT_EQ(w[5], "");  // trailing blanks go
  EXPECT_EQ(w[6], "shorten   =  0.650    ! Control the size");
  EXPECT_EQ(w[7], "extra line kept");
  EXPECT_EQ(sbr::read_dimensions("tessaro.dim").limits[0], 120000);

  // Four lines are written back as four lines.
  d = read_text("A = 1 !\nB = 2 !\nC = 3 !\nD = 4 !\n");
  // The 0.7 came from the default and not from a line, and writing must not add a fifth line for
  // it.
  ASSERT_EQ(sbr::write_dimensions("tessaro.dim", d), "");
  EXPECT_EQ(klvr_test::read_lines("tessaro.dim").size(), 4u);
}

TEST_F(Dimensions, ALineWithoutRoomOrMarkStillTakesItsValue) {
  // Each line breaks the layout in its own way: no blanks around the value, no "!", no "=" at all,
  // and a value that will outgrow its field.
  sbr::Dimensions_Lines d = read_text("A=1!\nB = 2\nno value here\nD = 4 !\nshorten =  100       ! x\n");
  d.limits = {11, 22, 33, 44};
  d.shorten = 123.5f;
  const std::vector<std::string> w = sbr::dimension_lines_with(d);
  EXPECT_EQ(w[0], "A= 11 !");
  EXPECT_EQ(w[1], "B =     22");
  // With no "=" there is nowhere to put the value, so the text gives way to the default line for
  // that position, here the third, carrying the new limit.
  EXPECT_EQ(w[2].substr(0, 18), "MaxPARAM  =     33");
  EXPECT_EQ(w[4], "shorten = 123.500     ! x");  // wider than its six columns
  // However odd the line looks, reading it again must give the limit that was written, for each of
  // the four positions.
  for (std::size_t i = 0; i < 4; ++i) {
    klvr_test::write_file("tessaro.dim", "");
    std::string joined;
    for (const std::string& l : w) joined += l + "\n";
    EXPECT_EQ(read_text(joined).limits[i], d.limits[i]);
  }
  EXPECT_FLOAT_EQ(read_text([&] {
                    std::string j;
                    for (const std::string& l : w) j += l + "\n";
                    return j;
                  }()).shorten,
                  123.5f);
}

TEST_F(Dimensions, TheRefinementReadsWhatTheLauncherWrote) {
  // The engine's reader takes no path, so the directory is handed over in the environment, before
  // the first engine_limits call. The last argument replaces a value that is already set.
  setenv("TESSARO", dir_.c_str(), 1);
  // No file: the default file written unchanged keeps the engine's limits.
  const std::array<int, 4> before = engine_limits();
  sbr::Dimensions_Lines d = sbr::read_dimensions("tessaro.dim");
  ASSERT_EQ(sbr::write_dimensions("tessaro.dim", d), "");
  // The same limits must come from the written file as came from no file at all.
  EXPECT_EQ(engine_limits(), before);
  EXPECT_EQ(before, (std::array<int, 4>{70000, 20000, 500, 4096}));
  // Values chosen are the engine's.
  d = sbr::read_dimensions("tessaro.dim");
  d.limits = {90000, 30000, 800, 5000};
  ASSERT_EQ(sbr::write_dimensions("tessaro.dim", d), "");
  EXPECT_EQ(engine_limits(), (std::array<int, 4>{90000, 30000, 800, 5000}));
}

TEST_F(Dimensions, AnUnreadableFileShowsTheDefaults) {
  // A directory of that name cannot be read as a text file, whichever user runs the test; removing
  // read permission would not stop root.
  std::filesystem::create_directory("tessaro.dim");
  std::string error;
  const sbr::Dimensions_Lines d = sbr::read_dimensions("tessaro.dim", &error);
  EXPECT_NE(error.find("tessaro.dim"), std::string::npos);
  EXPECT_EQ(d.limits, sbr::standard_limits);
  // Writing reports failure through a non-empty message that names the path, and must leave the
  // directory in place.
  EXPECT_NE(sbr::write_dimensions("tessaro.dim", d).find("tessaro.dim"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory("tessaro.dim"));
}

}  // namespace
