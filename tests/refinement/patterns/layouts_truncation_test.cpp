// Every fixture of the further layouts cut after each of its lines: the
// read either gives a pattern of at least one point or stops with a
// message that names the data file and a line; it never crashes and never
// returns an empty pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsTruncation, EveryCutIsReadOrRefused) {
  struct Fixture {
    int instr;
    const char* stem;
    const char* ext;
    int job;
  };
  const std::vector<Fixture> fixtures = {
      {1, "ta_counts", ".dat", 0},        {2, "ta_fixed", ".dat", 0},      {3, "ta_run", ".dat", 0},
      {5, "ta_multi", ".dat", 0},         {4, "sy_scan", ".dat", 0},       {-4, "sy_sets_aug86", ".dat", 0},
      {11, "vt_scan", ".dat", 0},         {14, "mb_two_banks", ".dat", 0}, {14, "mb_ralf", ".dat", 0},
      {6, "fu_hires", ".dat", 0},         {7, "fu_triplets", ".dat", 0},   {8, "fu_hrpt", ".dat", 0},
      {9, "uxd_counts", ".uxd", 0},       {9, "uxd_2thetacps", ".uxd", 0}, {12, "gsas_cw_std", ".gsa", 0},
      {12, "gsas_two_banks", ".gsa", -1}, {13, "pan_scan", ".csv", 0},     {13, "pan_scan", ".xrdml", 0},
      {13, "pan_scan", ".udf", 0},        {13, "pan_scan", ".jcp", 0},
  };
  for (const auto& f : fixtures) {
    const auto lines = klvr_test::read_lines(fixture(f.stem) + f.ext);
    for (std::size_t keep = 0; keep < lines.size(); ++keep) {
      SCOPED_TRACE(std::string(f.stem) + f.ext + " cut after line " + std::to_string(keep));
      std::string text;
      for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
      start_run(1, 2000);
      set_pattern(1, f.instr, scratch_file("cut", text, f.ext), f.ext, f.job);
      if (read(1)) {
        EXPECT_GE(npts(1), 1);
      } else {
        const auto l = listing();
        const bool named = std::any_of(l.begin(), l.end(), [](const std::string& s) {
          return s.rfind(" => File: ", 0) == 0 && s.find("cut") != std::string::npos;
        });
        EXPECT_TRUE(named) << stop_text;
        EXPECT_FALSE(stop_text.empty());
      }
    }
  }
}

}  // namespace
