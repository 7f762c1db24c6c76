// The listing to the character against goldens made with gfortran from the
// record layouts (golden/make_goldens.py): a constant-wavelength run in the
// short mode and a time-of-flight run with a harmonic in the long mode.
// The CPU-time block at the end is compared by its form only.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/wavect/wavect_run.h"

namespace {

TEST(WavectGolden, ListingsMatchTheGoldens) {
  for (const std::string name : {"cw_short", "tof_long"}) {
    const auto dir = wavect_test::fresh_dir("golden_" + name);
    std::filesystem::copy_file(klvr_test::source_path("tests/programs/wavect/golden/" + name + ".sat"),
                               dir / (name + ".sat"));
    const auto r = wavect_test::run_wavect(dir, {name + ".sat"});
    EXPECT_EQ(r.status, 0) << name;
    const std::string listing = klvr_test::read_file(dir / (name + ".kup"));
    const std::string golden =
        klvr_test::read_file(klvr_test::source_path("tests/programs/wavect/golden/" + name + ".kup"));
    ASSERT_FALSE(golden.empty()) << name;
    ASSERT_GT(listing.size(), golden.size()) << name;
    EXPECT_EQ(listing.substr(0, golden.size()), golden) << name;
    const auto tail = klvr_test::split_lines(listing.substr(golden.size()));
    ASSERT_EQ(tail.size(), 6u) << name;
    EXPECT_EQ(tail[0], "");
    EXPECT_EQ(tail[1], "                  Total CPU-Time ");
    EXPECT_EQ(tail[2], "");
    EXPECT_EQ(tail[3].substr(0, 26), "             CPU-seconds: ");
    EXPECT_EQ(tail[3].size(), 40u);
  }
}

}  // namespace
