// Every fixture of the further layouts cut after each of its lines: the
// read either gives the whole pattern (up to the cut for a file whose
// points run to its end) or stops with a message that names the data file
// and a line; it never crashes and never returns an empty pattern. Every fixture with one line spoiled (its first
// number written as a word), line by line: the read stops naming that line
// (or the file's end, where a keyword was looked for), or gives the pattern
// of the intact file (a line that holds no data).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"
#include "tests/support/number_words.h"

namespace {

using namespace layouts_test;

struct Fixture {
  int instr;
  const char* stem;
  const char* ext;
  int job;
  bool to_the_end = false;  // no count or range announces the points
};

const std::vector<Fixture> fixtures = {
      {1, "ta_counts", ".dat", 0},        {2, "ta_fixed", ".dat", 0},      {3, "ta_run", ".dat", 0},
      {5, "ta_multi", ".dat", 0},         {4, "sy_scan", ".dat", 0},       {-4, "sy_sets_aug86", ".dat", 0},
      {11, "vt_scan", ".dat", 0},         {14, "mb_two_banks", ".dat", 0, true}, {14, "mb_ralf", ".dat", 0, true},
      {6, "fu_hires", ".dat", 0},         {7, "fu_triplets", ".dat", 0},   {8, "fu_hrpt", ".dat", 0},
      {9, "uxd_counts", ".uxd", 0},       {9, "uxd_2thetacps", ".uxd", 0, true}, {12, "gsas_cw_std", ".gsa", 0},
      {12, "gsas_two_banks", ".gsa", -1}, {13, "pan_scan", ".csv", 0},     {13, "pan_scan", ".xrdml", 0},
      {13, "pan_scan", ".udf", 0},        {13, "pan_scan", ".jcp", 0},     {0, "ff_range", ".dat", 0},
      {0, "ff_banks", ".dat", 0},         {10, "xy_keyword", ".xy", 0, true},    {10, "xy_plain", ".xye", 0, true},
      {-4, "sy_sets_oct85", ".dat", 0},   {3, "ta_run394", ".dat", 0},
};

// The pattern read: its count, abscissae, counts and variances.
std::string pattern_read();

TEST(PatternLayoutsTruncation, EveryCutIsReadOrRefused) {
  for (const auto& f : fixtures) {
    const auto lines = klvr_test::read_lines(fixture(f.stem) + f.ext);
    start_run(1, 2000);
    set_pattern(1, f.instr, fixture(f.stem), f.ext, f.job);
    ASSERT_TRUE(read(1)) << f.stem << f.ext << ": " << stop_text;
    const int whole = npts(1);
    for (std::size_t keep = 0; keep < lines.size(); ++keep) {
      SCOPED_TRACE(std::string(f.stem) + f.ext + " cut after line " + std::to_string(keep));
      std::string text;
      for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
      start_run(1, 2000);
      set_pattern(1, f.instr, scratch_file("cut", text, f.ext), f.ext, f.job);
      if (read(1)) {
        EXPECT_GE(npts(1), 1);
        // A file that announces its points (a range, a count) is read whole
        // or refused; those that hold their points to their end are read up
        // to the cut.
        if (!f.to_the_end) EXPECT_EQ(npts(1), whole) << "read in part without a word";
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

// The pattern read: its count, abscissae, counts and variances.
std::string pattern_read() {
  std::string t = std::to_string(npts(1)) + ":";
  for (int i = 1; i <= npts(1); ++i)
    t += " " + std::to_string(txv(i, 1)) + "," + std::to_string(y(i, 1)) + "," + std::to_string(var(i, 1));
  return t;
}

TEST(PatternLayoutsTruncation, EverySpoiledLineIsRefusedAtItsLineOrChangesNothing) {
  for (const auto& f : fixtures) {
    const auto lines = klvr_test::read_lines(fixture(f.stem) + f.ext);
    start_run(1, 2000);
    set_pattern(1, f.instr, fixture(f.stem), f.ext, f.job);
    ASSERT_TRUE(read(1)) << f.stem << f.ext << ": " << stop_text;
    const std::string intact = pattern_read();
    for (std::size_t k = 0; k < lines.size(); ++k)
      for (const std::string word : {"", "nan", "inf", "?", "1e39"}) {
        const std::string spoiled = klvr_test::first_number_spoiled(lines[k], word);
        if (spoiled == lines[k]) continue;
        // The free-format and X, Y, sigma readers take a line that begins
        // with a word (no number), before their data, for a heading line.
        const std::size_t first = spoiled.find_first_not_of(" \t");
        const auto number_start = [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
        };
        if ((f.instr == 0 || f.instr == 10) && first != std::string::npos && !number_start(spoiled[first])) continue;
        SCOPED_TRACE(std::string(f.stem) + f.ext + " line " + std::to_string(k + 1) + ": " + spoiled);
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i == k ? spoiled : lines[i]) + "\n";
        start_run(1, 2000);
        set_pattern(1, f.instr, scratch_file("spoilt", text, f.ext), f.ext, f.job);
        if (read(1)) {
          EXPECT_EQ(pattern_read(), intact) << "read as another pattern";
        } else {
          // At the line, or at the file's end where a marker was looked for.
          EXPECT_TRUE(stop_names_line(static_cast<int>(k) + 1) || stop_names_line(static_cast<int>(lines.size())))
              << stop_text;
        }
      }
  }
}

}  // namespace
