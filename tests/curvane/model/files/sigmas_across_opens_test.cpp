// An open leaves every pattern it does not replace as it was: after each
// calculation of the Calculations menu that the model runs without the
// mouse, every file of make_patterns.py (and a raw scan of one counter,
// and a file refused) opened beside two loaded patterns
// (and beside one, so that a single column of sigmas holds its own),
// with sigma_arrays on and off, leaves the loaded patterns' points and
// the sigmas the program holds for them unchanged; a sigma the program
// did not hold before the open is not made up by it.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/background_points.h"
#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/derived_curves.h"
#include "curvane/model/calc/pattern_arithmetic.h"
#include "curvane/model/calc/wavelength_normalisation.h"
#include "curvane/model/files/constant_time.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

struct Fixture_File {
  std::string file;
  int format = 0;
};

std::vector<Fixture_File> fixture_files(const std::string& folder) {
  std::vector<Fixture_File> files;
  std::istringstream in(CurvaneFilesTest::pattern_fixtures(folder));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string word;
    Fixture_File f;
    if (l >> word && word == "case" && l >> f.file >> f.format) files.push_back(f);
  }
  return files;
}

// What a pattern is: its points and, when the program holds them, its
// sigmas (a column of its own, or the one column while it is the only
// pattern read last, whose sigmas the readers leave in it).
struct Pattern_State {
  std::string name;
  std::vector<float> x, y;
  std::optional<std::vector<float>> s;
};

std::optional<int> held_column(int p, int read_last) {
  if (!sigma.allocated() || p > sigma.ubound() || !sigma(p)) return std::nullopt;
  if (sigY.cols() > 1) return p <= sigY.cols() ? std::optional<int>(p) : std::nullopt;
  return p == read_last ? std::optional<int>(1) : std::nullopt;
}

Pattern_State state_of(int p, int read_last) {
  Pattern_State st;
  st.name = data_file(p).name;
  for (int i = 1; i <= nombre_de_points(p); ++i) {
    st.x.push_back(X(i, p));
    st.y.push_back(Y(i, p));
  }
  if (const auto c = held_column(p, read_last)) {
    st.s.emplace();
    for (int i = 1; i <= nombre_de_points(p); ++i) st.s->push_back(sigY(i, *c));
  }
  return st;
}

struct Calculation {
  const char* item;
  std::function<void()> run;
};

class CurvaneSigmasAcrossOpens : public CurvaneFilesTest {
 protected:
  void SetUp() override {
    CurvaneFilesTest::SetUp();
    calculation_hooks = {};
    calculation_hooks.coefficients = [](const std::string&, const std::string&, const std::string&) {
      return std::optional<std::pair<std::string, std::string>>({"1.", "3."});
    };
    calculation_hooks.normalization_rate = [](const std::string&) { return std::optional<std::string>("100"); };
    calculation_hooks.dialog_box_enter_integer = [](std::string_view, int&) { click_on_ok = true; };
    calculation_hooks.difference_order = [](const std::string&, const std::string&) { return std::optional<int>(1); };
  }
  void TearDown() override {
    calculation_hooks = {};
    CurvaneFilesTest::TearDown();
  }
  // Two patterns on one grid of 2theta, the first with sigmas of its file
  // (not the counts' roots), both shown; or the first alone.
  void two_patterns(bool arrays, int count) {
    fresh(15, 100);
    sigma_arrays = arrays;
    allocate_sigma_arrays();
    std::string p1, p2;
    for (int i = 0; i < 40; ++i) {
      const std::string x = rt::fmt("(F8.3)", 20.0f + 0.05f * static_cast<float>(i));
      p1 += x + " " + std::to_string(100 + 7 * (i % 9)) + " " + rt::fmt("(F6.2)", 2.5f + 0.1f * static_cast<float>(i)) +
            "\n";
      p2 += x + " " + std::to_string(50 + 3 * (i % 5)) + "\n";
    }
    ASSERT_TRUE(load("p1.xy", 1, p1)) << all_boxes();
    if (count == 2) ASSERT_TRUE(load("p2.xy", 1, p2)) << all_boxes();
    for (int p = 1; p <= Npat; ++p) trace_pattern(p) = true;
  }
};

TEST_F(CurvaneSigmasAcrossOpens, EveryCalculationThenEveryOpenLeavesTheLoadedPatterns) {
  std::vector<Fixture_File> files = fixture_files("fixtures");
  ASSERT_GE(files.size(), 20u);
  // A raw scan of one counter, and a file refused (its range goes down).
  write("fixtures/counter.scn", "any header\nFILE scan 12\n1\n2\n3\n4\n5\n6\n1000 0 0 0 400\n1010 0 0 0 441\n");
  write("fixtures/refused.dat", "10 0.05 9.0\n1 2\n");
  files.push_back({"counter.scn", 55});
  files.push_back({"refused.dat", 2});
  const Calculation calculations[] = {
      {"none", [] {}},
      {"&Summation", [] { addition(); }},
      {"&Difference", [] { soustraction(""); }},
      {"&Average", [] { moyenne(); }},
      {"&Multiply X and/or Y", [] { multiply_patterns(); }},
      {"&Derivative data", [] { calcul_derivative(); }},
      {"&Conventional Smoothing", [] { calcul_smoothing(); }},
      {"&Fourier Filtering", [] { calcul_fourier_filtering(); }},
      {"&Normalization", [] { data_normalization(); }},
      {"Multi-scans data &normalisation", [] { constant_time_normalization(""); }},
      {"&Background points, &Data - background",
       [] {
         BG_num = 3;
         if (background_X.size() < 3) background_X = background_Y = rt::Array1<float>(3);
         const float bx[] = {20.0f, 21.0f, 21.9f}, by[] = {90.0f, 95.0f, 99.0f};
         for (int j = 1; j <= 3; ++j) background_X(j) = bx[j - 1], background_Y(j) = by[j - 1];
         interpolate_background_points(1);
         data_moins_background();
       }},
      {"&Reload data file", [] { fetcha_file_features(); }},
  };
  int kept_opens = 0;
  for (const bool arrays : {true, false})
    for (const int count : {1, 2})
      for (const Calculation& calc : calculations)
        for (const Fixture_File& f : files) {
          SCOPED_TRACE(std::string("sigma_arrays ") + (arrays ? "Y" : "N") + ", " + std::to_string(count) +
                       " pattern(s), " + calc.item + ", then " + f.file + " as format " + std::to_string(f.format));
          two_patterns(arrays, count);
          calc.run();
          boxes.clear();
          const int before = Npat, read_last = std::min(count, Npat);
          std::vector<Pattern_State> was;
          for (int p = 1; p <= before; ++p) was.push_back(state_of(p, read_last));
          load("fixtures/" + f.file, f.format);
          // A file that replaces the loaded patterns (the scans of a
          // multi-scan file, the columns of a many-column one) keeps none.
          static constexpr int replacing[] = {51, 52, 53, 56, 58};
          if (Lecture_ok && (file_type.multicolonnes ||
                             std::find(std::begin(replacing), std::end(replacing), f.format) != std::end(replacing)))
            continue;
          ++kept_opens;
          for (int p = 1; p <= before; ++p) {
            const Pattern_State& w = was[static_cast<std::size_t>(p - 1)];
            const Pattern_State now = state_of(p, Lecture_ok ? Npat : read_last);
            EXPECT_EQ(now.x, w.x) << "pattern " << p;
            EXPECT_EQ(now.y, w.y) << "pattern " << p;
            if (now.s) {
              EXPECT_TRUE(w.s.has_value()) << "pattern " << p << " has sigmas it did not have before";
              if (w.s) EXPECT_EQ(*now.s, *w.s) << "pattern " << p;
            } else if (arrays) {
              EXPECT_FALSE(w.s.has_value()) << "pattern " << p << " lost its sigmas";
            }
          }
        }
  EXPECT_GE(kept_opens, 2 * 2 * 12 * 20);
}

// The case of the report: pattern 1 normalised, then multiplied, keeps the
// sigmas scaled with its intensities when a file is opened after it.
TEST_F(CurvaneSigmasAcrossOpens, ScaledSigmasOfTheFirstPatternStayScaled) {
  for (const bool normalise : {true, false}) {
    SCOPED_TRACE(normalise ? "normalised" : "multiplied");
    two_patterns(true, 2);
    const float y = Y(1, 1), s = sigY(1, 1);
    if (normalise) data_normalization();
    else
      multiply_patterns();
    const float f = Y(1, 1) / y;
    ASSERT_NE(f, 1.0f);
    ASSERT_FLOAT_EQ(sigY(1, 1), s * f);
    ASSERT_TRUE(load("c3.xy", 1, "20 10\n20.05 11\n"));
    EXPECT_EQ(Npat, 3);
    EXPECT_FLOAT_EQ(Y(1, 1), y * f);
    EXPECT_FLOAT_EQ(sigY(1, 1), s * f);
    EXPECT_FLOAT_EQ(sigY(1, 3), std::sqrt(10.0f));
  }
}

}  // namespace
