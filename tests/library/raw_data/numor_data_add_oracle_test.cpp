// The spline merges of VK3 and U7 numors against scipy's cubic splines
// (end slopes of the first and last chords), with and without calibration.
// ctest-labels: oracle
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/oracle.h"

namespace {

namespace nd = klvr_numor_data;
using klvr_numor_test::message;

const std::string oracle = "tests/library/raw_data/oracles/merge_numors_scipy.py";

// A sloping background with two Gaussians of standard deviation 0.2 at 60 and 0.3 at 101.3. Both
// are several steps of 0.05 or 0.125 wide, so the splines have enough points to follow them.
float peaks(float a) {
  return 50.0f + 0.3f * a + 2000.0f * std::exp(-0.5f * (a - 60.0f) * (a - 60.0f) / 0.04f) +
         800.0f * std::exp(-0.5f * (a - 101.3f) * (a - 101.3f) / 0.09f);
}

// A float widened to double and printed with nine digits reads back as the same float, so the
// script starts from the numbers stored in the numors.
std::string num(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// Expects one line per grid point from the script: angle, intensity, variance and number of
// contributions. The ASSERTs leave only this function, so the calling test carries on with its
// next case.
void compare(const nd::Diffraction_Pattern& pat, const std::string& input) {
  klvr_test::write_file("merge_numors.txt", input);
  const auto r = klvr_test::run_python(oracle, {"merge_numors.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int covered = 0;
  for (int i = 1; i <= pat.npts; ++i) {
    double x = 0, y = 0, v = 0;
    int m = -1;
    ASSERT_TRUE(in >> x >> y >> v >> m) << i;
    ASSERT_NEAR(pat.x(i), x, 1e-6 * std::abs(x)) << i;
    EXPECT_EQ(pat.n_contrib(i), m) << x;
    // The absolute part of the tolerance is needed where the expected value is zero or close to
    // it.
    EXPECT_NEAR(pat.y(i), y, 1e-4 * std::abs(y) + 1e-4) << x;
    EXPECT_NEAR(pat.variance(i), v, 1e-4 * std::abs(v) + 1e-4) << x;
    if (m > 0) ++covered;
  }
  // Skips trailing blanks and fails if text remains, which would mean that the script's grid is
  // longer than the pattern's.
  EXPECT_FALSE(in >> std::ws && !in.eof());
  // Guards against two empty results agreeing. One bank of U7 has 64 cells, so even the case of a
  // single bank must be covered over nearly its whole range.
  EXPECT_GT(covered, 60);
}

TEST(NumorDataAddOracle, Vk3StepScans) {
  for (bool calibrated : {false, true}) {
    std::vector<nd::Numor_Powder_Type> list(2);
    nd::Detector_Calibration_Type cal = klvr_numor_test::plain_calibration(25, 1);
    // The zeros stand for no norm monitor and no calibration, matching the nullopt and null
    // pointer passed further down.
    std::string text = "vk3 2 25 " + std::string(calibrated ? "12000 1" : "0 0") + "\n";
    if (calibrated) {
      std::string p = "positions", e = "effic", a = "active";
      for (int c = 1; c <= 25; ++c) {
        // The detectors sit about 6 apart with a small individual shift: the second at -5.98, the
        // last at -143.75. The shifts make an ignored or misnumbered position show up.
        cal.positions(c) = c == 1 ? 0.3f : -6.0f * static_cast<float>(c - 1) + 0.01f * static_cast<float>(c);
        cal.efficiency(1, c) = 0.9f + 0.01f * static_cast<float>(c);
        cal.active(1, c) = c == 5 ? 0 : 1;
        p += " " + num(cal.positions(c));
        e += " " + num(cal.efficiency(1, c));
        a += " " + std::to_string(cal.active(1, c));
      }
      text += p + "\n" + e + "\n" + a + "\n";
    }
    for (int k = 0; k < 2; ++k) {
      nd::Numor_Powder_Type& n = list[static_cast<std::size_t>(k)];
      nd::init_powder_numor(n, 4, 25, 121);
      n.instrument = "VK3";
      n.numor = 100 + k;
      text += std::to_string(n.numor) + " 121\n";
      for (int j = 1; j <= 121; ++j) {
        // The second numor is shifted by 0.02, less than a step, so its frames fall between those
        // of the first. The 120 steps of 0.05 span 6, the nominal distance between detectors.
        const float scan = 150.0f + 0.02f * static_cast<float>(k) + 0.05f * static_cast<float>(j - 1);
        // The monitor rises from 1003 to 1363 over the frames, so scaling with one monitor for the
        // whole numor would not match the oracle.
        n.frame_values(2, j) = 1000.0f + 3.0f * static_cast<float>(j);
        n.frame_values(3, j) = scan;
        text += num(scan) + " " + num(n.frame_values(2, j));
        for (int c = 1; c <= 25; ++c) {
          n.counts(c, j) = std::round(peaks(scan - 6.0f * static_cast<float>(c - 1)));
          text += " " + num(n.counts(c, j));
        }
        text += "\n";
      }
    }
    const bool on[] = {true, true};
    nd::Diffraction_Pattern pat;
    nd::add_numors_step_scan(rt::View1<const nd::Numor_Powder_Type>(list.data(), 2), 2, rt::View1<const bool>(on, 2),
                             pat, calibrated ? std::optional<float>(12000.0f) : std::nullopt,
                             calibrated ? &cal : nullptr);
    ASSERT_FALSE(nd::err_numor_data) << message();
    compare(pat, text);
  }
}

TEST(NumorDataAddOracle, U7Banks) {
  struct Case {
    bool calibrated;
    // No bank means all of them, which is written as 0 in the text for the script.
    std::optional<int32_t> bank;
  } cases[] = {{false, std::nullopt}, {true, std::nullopt}, {true, 3}};
  for (const auto& c : cases) {
    nd::Detector_Calibration_Type cal = klvr_numor_test::plain_calibration(9, 64);
    std::string text = "u7 2 0 " + std::string(c.calibrated ? "1 " : "0 ") + std::to_string(c.bank.value_or(0)) + "\n";
    if (c.calibrated) {
      std::string p = "positions";
      for (int b = 1; b <= 9; ++b) {
        cal.positions(b) = 0.01f * static_cast<float>(b);
        p += " " + num(cal.positions(b));
      }
      text += p + "\n";
      std::string eff, act;
      for (int b = 1; b <= 9; ++b) {
        eff += "effic " + std::to_string(b);
        act += "active " + std::to_string(b);
        for (int cell = 1; cell <= 64; ++cell) {
          cal.efficiency(cell, b) = 0.95f + 0.001f * static_cast<float>(cell);
          // A single cell is switched off, inside the first bank, so the merge has to deal with a
          // hole there and not just a shortened end.
          if (b == 1 && cell == 10) cal.active(cell, b) = 0;
          eff += " " + num(cal.efficiency(cell, b));
          act += " " + std::to_string(cal.active(cell, b));
        }
        eff += "\n";
        act += "\n";
      }
      text += eff + act;
    }
    std::vector<nd::Numor_Powder_Type> list(2);
    for (int k = 0; k < 2; ++k) {
      nd::Numor_Powder_Type& n = list[static_cast<std::size_t>(k)];
      nd::init_powder_numor(n, 12, 64, 9);
      n.instrument = "U7";
      n.numor = 200 + k;
      n.monitor = k == 0 ? 1000.0f : 4000.0f;
      // The second numor starts 0.05 later, less than the cell spacing of 0.125, so at most one of
      // the two can have its cells on the grid points.
      n.frame_values(3, 1) = 10.0f + 0.05f * static_cast<float>(k);
      text += num(n.monitor) + " " + num(n.frame_values(3, 1)) + "\n";
      for (int b = 1; b <= 9; ++b) {
        for (int cell = 1; cell <= 64; ++cell) {
          const float a =
              n.frame_values(3, 1) + 15.0f * static_cast<float>(b - 1) + 0.125f * static_cast<float>(cell - 1);
          // The counts grow with the monitor, so after scaling both numors describe the same curve
          // although the second has four times the counts. Rounding keeps them whole numbers.
          n.counts(cell, b) = std::round(peaks(a) * n.monitor / 1000.0f);
          text += (cell > 1 ? " " : "") + num(n.counts(cell, b));
        }
        text += "\n";
      }
    }
    const bool on[] = {true, true};
    nd::Diffraction_Pattern pat;
    nd::add_numors_banks(rt::View1<const nd::Numor_Powder_Type>(list.data(), 2), 2, rt::View1<const bool>(on, 2), pat,
                         std::nullopt, c.bank, c.calibrated ? &cal : nullptr);
    ASSERT_FALSE(nd::err_numor_data) << message();
    compare(pat, text);
  }
}

}  // namespace
