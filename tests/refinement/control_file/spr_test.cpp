// The profile-intensity file of a global search: points, contribution
// lines, the stop at Num_Ref, the file name rule and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

// Checks how read_profile_intensity_file turns a .spr file into the table of points, the sums and
// the reflection count. Input and results pass through globals: read_spr sets the file name and
// Num_Ref, and the tests then look at npoi, profile_points, the sums and findfmt_status. A Num_Ref
// of 0 takes the count from the file, while a positive one can end the reading early. Broken files
// are made by cutting or replacing lines of the good one.
const std::string fixture = "tests/refinement/control_file/fixtures/spr_points.spr";

// Clears the status first, so that a failure left by an earlier call in the same test cannot pass
// for this one's. The maxreflx of 20000 is the base of the from-end places.
void read_spr(const std::string& name, int num_ref) {
  su::findfmt_status = 0;
  control_file_head.spr_file_name(1) = rt::ftext(512, name);
  run_control.num_ref = num_ref;
  run_dimensions.maxreflx = 20000;
  read_profile_intensity_file(1);
}

class ControlFileSpr : public ::testing::Test {
 protected:
  void SetUp() override { klvr_test::write_file("points.spr", klvr_test::read_file(klvr_test::source_path(fixture))); }
};

TEST_F(ControlFileSpr, PointsAndContributions) {
  read_spr("points", 0);  // the file code gets ".spr"
  ASSERT_EQ(su::findfmt_status, 0) << message(0);
  EXPECT_EQ(run_control.num_ref, 250);  // from Neff
  EXPECT_EQ(neff, 250);
  ASSERT_EQ(npoi, 3);
  ASSERT_EQ(profile_points.size(), 3u);
  const auto& p1 = profile_points[0];
  EXPECT_EQ(p1.n_contrib, 16);  // two lines of 8
  ASSERT_EQ(p1.contrib.size(), 16u);
  EXPECT_FLOAT_EQ(p1.contrib[15], 8.5f);
  // A place from the end is maxreflx - n + 1. The point's range, reflections 5 to 20, lands on
  // 19996 and 19981, so the last reflection has the lower place.
  EXPECT_EQ(p1.ref2_from_end, 20000 - 20 + 1);
  EXPECT_EQ(p1.ref1_from_end, 20000 - 5 + 1);
  EXPECT_FLOAT_EQ(p1.x_value, 10.0f);
  const auto& p2 = profile_points[1];
  EXPECT_EQ(p2.n_contrib, 17);  // 8, 8 and 1
  EXPECT_FLOAT_EQ(p2.contrib[16], 10.0f);
  EXPECT_FLOAT_EQ(p2.ycal, 190.0f);
  EXPECT_FLOAT_EQ(profile_points[2].contrib[71], 38.5f);
  EXPECT_FLOAT_EQ(sum_yobs, 600.0f);
  EXPECT_FLOAT_EQ(mean_sigma2, 29.0f / 3.0f);
}

TEST_F(ControlFileSpr, StopsAtTheFirstPointBeyondNumRef) {
  read_spr("points.spr", 100);  // a name with an extension is used as it is
  ASSERT_EQ(su::findfmt_status, 0) << message(0);
  EXPECT_EQ(run_control.num_ref, 100);
  EXPECT_EQ(npoi, 2);
  EXPECT_EQ(profile_points.size(), 2u);
  // The third point's 300 is missing from the full sum of 600.
  EXPECT_FLOAT_EQ(sum_yobs, 300.0f);
  // The point that stopped the reading counts for the mean sigma2.
  EXPECT_FLOAT_EQ(mean_sigma2, 29.0f / 3.0f);
}

TEST_F(ControlFileSpr, FailuresNameTheFile) {
  read_spr("nothere", 0);
  EXPECT_EQ(su::findfmt_status, 100);
  EXPECT_EQ(message(0), " Error reading the profile intensity file: nothere.spr");
  // A directory with a dot does not count as an extension.
  fs::create_directories("dir.d");
  klvr_test::write_file("dir.d/points.spr", klvr_test::read_file("points.spr"));
  read_spr("dir.d/points", 0);
  EXPECT_EQ(su::findfmt_status, 0) << message(0);

  struct Case {
    const char* what;
    std::string text;
    std::string second;
  };
  const auto lines = klvr_test::read_lines("points.spr");
  // The text ends after n whole lines and the message names the line wanted next: 6 lines give 7,
  // and 7 give 8.
  auto first_lines = [&](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += lines[i] + "\n";
    return t;
  };
  const Case cases[] = {
      {"ends inside the contributions", first_lines(6), " The file ends inside the contributions, at line:       7"},
      {"ends inside the points", first_lines(7), " The file ends inside the points, at line:       8"},
      {"unreadable counts", "!\n three points\n",
       " The counts of points and reflections cannot be read, line:       2"},
      {"count beyond the file", "!\n 99999999 5\n!\n!\n", " Wrong number of points, line:       2"},
      {"bad point line", first_lines(4) + "    1    1     5    x0\n", " A point line cannot be read, line:       5"},
      {"huge reflection range", first_lines(4) + "    1    1     1 2000000000 1 1 1 1 1\n",
       " Wrong reflection range of a point, line:       5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    klvr_test::write_file("broken.spr", c.text);
    read_spr("broken", 0);
    EXPECT_EQ(su::findfmt_status, 100);
    EXPECT_EQ(message(0), " Error reading the profile intensity file: broken.spr");
    EXPECT_EQ(message(1), c.second);
  }
}

TEST_F(ControlFileSpr, ASecondReadingReplacesTheTable) {
  read_spr("points", 0);
  ASSERT_EQ(npoi, 3);
  // Num_Ref 20 stops after the first point, so npoi falls from 3 to 1; points appended to the old
  // table would leave more.
  read_spr("points", 20);
  EXPECT_EQ(npoi, 1);
  EXPECT_EQ(profile_points.size(), 1u);
}

}  // namespace
