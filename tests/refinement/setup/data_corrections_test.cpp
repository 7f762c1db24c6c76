// Reading a pattern's data during the set-up and dividing its counts by
// the intensity-correction function of the corrections file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/setup/setup_stages.h"
#include "tests/refinement/setup/s1_test_support.h"

namespace setup_s1_test {
namespace {

// A test writes the data file and, where needed, the corrections file before it calls
// read_and_correct_pattern_data, which reads the counts and applies the function already loaded by
// corrections().
class SetupDataCorrections : public SetupRun {
 protected:
  // A free-format data file of counts 100, 200, ... at x = 10, 20, ...
  static void data(int n, const std::string& ext = ".dat") {
    // The second line gives start, step and end: n = 5 writes "10 10 50", so point k lies at x =
    // 10k with 100k counts.
    std::string text = "title\n10 10 " + std::to_string(10 * n) + "\n";
    for (int i = 1; i <= n; ++i) text += std::to_string(100 * i) + "\n";
    klvr_test::write_file("pat" + ext, text);
    t::run_identity.data_file_name(1) = rt::ftext(512, "pat");
    t::run_identity.data_file_ext(1) = rt::ftext(6, ext);
    t::control_file_head.ins(1) = 0;
  }
  // Pattern 1 with Cor = 2 and the corrections file text.
  static void corrections(const std::string& text) {
    klvr_test::write_file("run.cor", text);
    // Set before the reader runs, because it selects the layout: 2 expects a function with
    // coefficients, 1 a table of x and y pairs.
    t::pattern_control.cor(1) = 2;
    t::read_intensity_corrections(1);
  }
};

TEST_F(SetupDataCorrections, FunctionTypesDivideCountsAndPropagateTheVariance) {
  struct Case {
    const char* name;
    std::string file;
    // h and its variance at x, as written out by hand.
    double (*h)(double);
    double (*var_h)(double);
  };
  // The second line of each file holds the kind, the function type and the number n of
  // coefficients. The third holds each coefficient followed by its standard deviation, which
  // enters var_h squared: 0.1 gives 0.01 and 0.001 gives 1e-6 x^2 in the first case.
  const Case cases[] = {
      {"polynomial", "c\n2 1 3\n2 0.1 0.01 0.001 1e-4 1e-5\n", [](double x) { return 2 + 0.01 * x + 1e-4 * x * x; },
       [](double x) { return 0.01 + 1e-6 * x * x + 1e-10 * x * x * x * x; }},
      {"thermal term alone (n = 3)", "c\n2 2 3\n1.5 0.1 40 2 0.5 0\n",
       [](double x) { return 1.5 + 40 * std::exp(-0.5 / (x * x)) / std::pow(x, 5); },
       [](double x) {
         const double t = std::exp(-0.5 / (x * x)) / std::pow(x, 5);
         return 0.01 + t * t * 4.0;
       }},
      {"one exponential pair (n = 5)", "c\n2 2 5\n1.5 0 40 0 0.5 0 3 0 0.002 0\n",
       [](double x) { return 1.5 + 40 * std::exp(-0.5 / (x * x)) / std::pow(x, 5) + 3 * std::exp(-0.002 * x * x); },
       [](double) { return 0.0; }},
      {"an incomplete pair is not used (n = 4)", "c\n2 2 4\n1.5 0 40 0 0.5 0 3 0\n",
       [](double x) { return 1.5 + 40 * std::exp(-0.5 / (x * x)) / std::pow(x, 5); }, [](double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    data(5);
    corrections(c.file);
    t::read_and_correct_pattern_data(1);
    for (int k = 1; k <= 5; ++k) {
      const double x = 10.0 * k, y0 = 100.0 * k, v0 = y0;  // free format: VAR = Y
      const double h = c.h(x);
      EXPECT_NEAR(t::y(k, 1), y0 / h, 1e-5 * y0 / h) << k;
      // Error propagation for y / h. In the polynomial case at x = 10, h = 2.11 and var_h =
      // 0.010101, so the counts give 100 / 4.4521 = 22.46, the function adds 5.10, and the
      // variance is about 27.56.
      const double want = v0 / (h * h) + y0 * y0 * c.var_h(x) / (h * h * h * h);
      EXPECT_NEAR(t::var(k, 1), want, 1e-5 * want) << k;
      EXPECT_GE(t::var(k, 1), 0.0f);
    }
  }
}

TEST_F(SetupDataCorrections, OnlyCorrectionKindTwoChangesTheCounts) {
  // The first file has kind 1, the second has kind 2 with function type 3, and the third has an
  // unknown kind with no coefficient line, which must not make the reader stop.
  for (const char* file : {"c\n1 1 2\n2 0.5\n", "c\n2 3 2\n2 0 0.5 0\n", "c\n7 1 2\n"}) {
    start();
    data(3);
    corrections(file);
    t::read_and_correct_pattern_data(1);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(t::y(k, 1), 100.0f * k) << file;
  }
}

TEST_F(SetupDataCorrections, NonPositiveFunctionStopsNamingPatternFileAndPoint) {
  // c = (1, -0.01): h = 0 at x = 100, negative after it.
  data(12);
  // Twelve points reach x = 120, so the zero falls on point 10, inside the data. At point 9, h is
  // 0.1 and 900 counts become 9000, which shows that the division works in place, point by point.
  corrections("c\n2 1 2\n1 0 -0.01 0\n");
  screen().clear();
  const std::string stop = stop_text([] { t::read_and_correct_pattern_data(1); });
  EXPECT_NE(stop.find("not positive"), std::string::npos) << stop;
  const auto out = lines_of(7);
  ASSERT_GE(out.size(), 2u);
  EXPECT_NE(out[out.size() - 2].find("at point 10 "), std::string::npos) << out[out.size() - 2];
  EXPECT_NE(out[out.size() - 2].find("of pattern 1"), std::string::npos);
  EXPECT_NE(out.back().find("run.cor"), std::string::npos) << out.back();
  // The counts before the point are corrected, the rest untouched; the
  // stop box is the last thing written.
  EXPECT_FLOAT_EQ(t::y(9, 1), 900.0f / (1.0f - 0.01f * 90.0f));
  EXPECT_EQ(t::y(10, 1), 1000.0f);
  EXPECT_EQ(screen().back().rfind("STOP:", 0), 0u);
}

// With an empty extension the data file itself is called "pat", so the name must be found and
// announced without a trailing dot.
TEST_F(SetupDataCorrections, AnnouncementNamesTheExtensionOnlyWhenGiven) {
  for (const std::string ext : {".dat", ""}) {
    start();
    data(2, ext);
    t::read_and_correct_pattern_data(1);
    ASSERT_FALSE(screen().empty());
    EXPECT_EQ(screen().front(), " => Reading intensity file of pattern  1  pat" + ext);
  }
}

TEST_F(SetupDataCorrections, CorrectionTableOfPairsStopsAtTheEndOfTheFile) {
  klvr_test::write_file("run.cor", "header\n10 1.1\n20 1.2\n30 1.3\n");
  t::pattern_control.cor(1) = 1;
  t::read_intensity_corrections(1);
  // The file gives no count, so the reader has to find it: the third pair is kept and the end of
  // the file adds no fourth.
  EXPECT_EQ(t::setup_state.corrections_count(1), 3);
  EXPECT_EQ(t::pattern_control.corr_x_at(3, 1), 30.0f);
  EXPECT_EQ(t::pattern_control.corr_y_at(3, 1), 1.3f);
  // Reaching the end of the file must still close the unit.
  EXPECT_FALSE(rt::unit_connected(25));
}

TEST_F(SetupDataCorrections, MissingOrDamagedCorrectionsFileStops) {
  t::pattern_control.cor(1) = 2;
  // A run.cor left in the directory by an earlier test would otherwise be read and hide the
  // missing file.
  std::filesystem::remove("run.cor");
  std::filesystem::remove("cor.cor");
  EXPECT_NE(stop_text([] { t::read_intensity_corrections(1); }).find(".cor"), std::string::npos);
  // The stop above interrupted the run, so the second half starts afresh and sets cor again.
  start();
  klvr_test::write_file("run.cor", "header\n2 1 200\n");  // more than 150 coefficients
  t::pattern_control.cor(1) = 2;
  EXPECT_NE(stop_text([] { t::read_intensity_corrections(1); }).find("run.cor"), std::string::npos);
}

}  // namespace
}  // namespace setup_s1_test
