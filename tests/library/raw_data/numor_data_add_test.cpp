// Adding numors into a pattern: the position-sensitive sums and the spline
// merges of VK3 and U7, against values worked out by hand (a flat field, a
// straight line, which every cubic spline reproduces, and a peak centre).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"

namespace {

namespace nd = klvr_numor_data;
using klvr_numor_test::message;

// Cell c holds c counts, so a sum of k such numors gives k * c and shows both which cell was read
// and how many numors went in.
nd::Numor_Powder_Type psd(const std::string& instr, int numor, float lambda, float start, float monitor,
                          int cells = 100) {
  nd::Numor_Powder_Type n;
  nd::init_powder_numor(n, 0, cells, 1);
  n.instrument = instr;
  n.title = "psd title";
  n.header = "psd header";
  n.numor = numor;
  n.wavelength = lambda;
  n.scan = {start, 0.1f, 0.0f};
  n.monitor = monitor;
  n.count_time = 10.0f;
  for (int c = 1; c <= cells; ++c) n.counts(c, 1) = static_cast<float>(c);
  return n;
}

// VK3 numor of ndet detectors and frames at start + (j - 1) * step; the
// intensity of cell c at angle a is f(a) (no calibration: raw counts).
template <class Fn>
nd::Numor_Powder_Type vk3(int numor, int ndet, int frames, float start, float step, Fn f, float monitor = 1000.0f) {
  nd::Numor_Powder_Type n;
  nd::init_powder_numor(n, 4, ndet, frames);
  n.instrument = "VK3";
  n.numor = numor;
  n.count_time = 1.0f;
  for (int j = 1; j <= frames; ++j) {
    // A step of zero is allowed and puts all frames at the same angle, which the refusal test
    // uses.
    const float scan = start + static_cast<float>(j - 1) * step;
    n.frame_values(2, j) = monitor;
    n.frame_values(3, j) = scan;
    for (int c = 1; c <= ndet; ++c) n.counts(c, j) = f(scan - 6.0f * static_cast<float>(c - 1));
  }
  return n;
}

// Here f is the intensity per unit of monitor: numors with different monitors have proportional
// counts and agree once they are scaled. Bank b starts 15 * (b - 1) after first, and its 64 cells
// are 0.125 apart.
template <class Fn>
nd::Numor_Powder_Type u7(int numor, float monitor, float first, Fn f) {
  nd::Numor_Powder_Type n;
  nd::init_powder_numor(n, 12, 64, 9);
  n.instrument = "U7";
  n.numor = numor;
  n.monitor = monitor;
  n.count_time = 100.0f;
  n.frame_values(3, 1) = first;
  for (int b = 1; b <= 9; ++b)
    for (int c = 1; c <= 64; ++c)
      n.counts(c, b) = f(first + 15.0f * static_cast<float>(b - 1) + 0.125f * static_cast<float>(c - 1)) * monitor;
  return n;
}

// The view refers to the vector's own storage, so the list must stay alive and keep its size
// during the call.
rt::View1<const nd::Numor_Powder_Type> view(const std::vector<nd::Numor_Powder_Type>& v) {
  return {v.data(), static_cast<int>(v.size())};
}
rt::View1<const bool> flags(const bool* f, int n) { return {f, n}; }

TEST(NumorDataAdd, Rx6SingleNumor) {
  klvr_numor_test::rx6_numor().save("rx6_add");
  std::vector<nd::Numor_Powder_Type> list(1);
  nd::load_powder_numor("rx6_add", "RX6", list[0]);
  ASSERT_FALSE(nd::err_numor_data) << message();
  const bool on[] = {true};
  nd::Diffraction_Pattern pat;
  nd::numors_to_pattern(view(list), 1, flags(on, 1), pat);
  ASSERT_FALSE(nd::err_numor_data) << message();
  ASSERT_EQ(pat.npts, 1600);
  EXPECT_FLOAT_EQ(pat.xmin, 10.0f);
  // 1600 cells at a step of 0.1 from 10 end at 10 + 159.9 = 169.9.
  EXPECT_NEAR(pat.xmax, 169.9f, 1e-3f);
  EXPECT_EQ(pat.y(1600), 1700.0f);
  // With one numor and no scaling the variance is the count itself.
  EXPECT_EQ(pat.variance(1600), 1700.0f);
  EXPECT_EQ(pat.n_contrib(7), 1);
  EXPECT_EQ(pat.title.trimmed(),
            "NiO--Ni powder, Instr: RX6, Header:HEADER-ONE   header two text  Numors added from  654321 to  654321");
}

TEST(NumorDataAdd, PsdSumsAndRefusals) {
  // The second numor starts 0.05 later than the others and is still accepted; a difference of 0.2
  // is refused further down.
  std::vector<nd::Numor_Powder_Type> list = {
      psd("QM7", 11, 2.52f, 5.0f, 1000.0f), psd("QM7", 12, 2.52f, 5.05f, 1000.0f), psd("QM7", 13, 2.52f, 5.0f, 1000.0f),
      psd("QM7", 14, 2.52f, 5.0f, 1000.0f)};
  const bool all[] = {true, true, true, true};
  nd::Diffraction_Pattern pat;
  nd::numors_to_pattern(view(list), 4, flags(all, 4), pat, 1000.0f);
  ASSERT_FALSE(nd::err_numor_data) << message();
  // Summed monitor 4000 scaled to 1000: y / 4, variances / 16.
  EXPECT_FLOAT_EQ(pat.monitor, 4000.0f);
  EXPECT_FLOAT_EQ(pat.norm_monitor, 1000.0f);
  // Cell 100 sums to 400 counts. Divided by 4 that is 100, and the variance is 400 / 16 = 25.
  EXPECT_FLOAT_EQ(pat.y(100), 100.0f);
  EXPECT_FLOAT_EQ(pat.variance(100), 25.0f);
  EXPECT_FLOAT_EQ(pat.ymax, 100.0f);
  // The counting times add up to 4 * 10 and are not scaled with the monitor.
  EXPECT_FLOAT_EQ(pat.count_time, 40.0f);

  const bool middle[] = {false, true, true, false};
  nd::numors_to_pattern(view(list), 4, flags(middle, 4), pat);
  // Without a norm monitor the sum is left unscaled: 3 + 3 from the two active numors. The numbers
  // in the title are those of the first and last active numor, not of the list.
  EXPECT_FLOAT_EQ(pat.y(3), 6.0f);
  EXPECT_NE(pat.title.view().find("Numors added from      12 to      13"), std::string::npos);

  // The wavelength may differ a little: 0.07 passes and 0.12 does not. An empty message means that
  // the sum is accepted.
  struct Case {
    float lambda2, start2;
    std::string message;
  } cases[] = {
      {2.40f, 5.0f, "Impossible to add the numors selected. Not all Numors have the same Wavelength!"},
      {2.45f, 5.0f, ""},
      {2.52f, 5.2f, "Impossible to add the numors selected. Not all Numors have the same initial Angle!"},
  };
  for (const auto& c : cases) {
    // The lower-case name still reaches the position-sensitive sum, whose messages come back, so
    // case does not matter. The accepted case follows a refused one, so it also shows that each
    // call clears the previous error.
    std::vector<nd::Numor_Powder_Type> two = {psd("qm7", 1, 2.52f, 5.0f, 1.0f),
                                              psd("QM7", 2, c.lambda2, c.start2, 1.0f)};
    nd::numors_to_pattern(view(two), 2, flags(all, 2), pat);
    EXPECT_EQ(message(), c.message) << c.lambda2;
  }
  // A numor with fewer cells than the first.
  std::vector<nd::Numor_Powder_Type> short_list = {psd("RX6", 1, 2.52f, 5.0f, 1.0f),
                                                   psd("RX6", 2, 2.52f, 5.0f, 1.0f, 50)};
  nd::numors_to_pattern(view(short_list), 2, flags(all, 2), pat);
  EXPECT_TRUE(nd::err_numor_data);
  // The numor at fault is named in the separate location text, padded with zeros to six digits.
  EXPECT_NE(nd::err_numor_data_where.find("000002"), std::string::npos);
}

// The calibrated sum divides each cell by its efficiency: one of zero is
// refused (it gave Infinity); a cell whose count comes out negative (an
// efficiency below zero marks an unused cell) has its size as variance
// (it gave a negative variance, NaN as a sigma).
TEST(NumorDataAdd, CalibratedSumRefusesZeroEfficiencyAndKeepsVariancesPositive) {
  std::vector<nd::Numor_Powder_Type> list = {psd("RX6", 21, 1.0f, 10.0f, 1.0f), psd("RX6", 22, 1.0f, 10.0f, 1.0f)};
  const bool all[] = {true, true};
  nd::Detector_Calibration_Type cal = klvr_numor_test::plain_calibration(100, 1);
  // The calibration is indexed by cell and then detector, and here each of the 100 cells counts as
  // a detector of its own with one cell. Cell 40 is therefore (1, 40) here but (40, 1) in the
  // counts.
  cal.efficiency(1, 40) = 0.0f;
  nd::Numor_Powder_Type total;
  nd::sum_psd_numors(view(list), 2, flags(all, 2), total, &cal);
  EXPECT_TRUE(nd::err_numor_data);
  EXPECT_NE(message().find("the efficiency of cell    40 of the calibration is zero"), std::string::npos) << message();

  cal.efficiency(1, 40) = -2.0f;
  nd::sum_psd_numors(view(list), 2, flags(all, 2), total, &cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  // The two numors give 40 + 40 = 80 counts in this cell, and 80 / -2 = -40. The variance below is
  // the size of that number.
  EXPECT_FLOAT_EQ(total.counts(40, 1), -40.0f);
  nd::Diffraction_Pattern pat;
  nd::psd_numor_to_pattern(total, pat);
  EXPECT_FLOAT_EQ(pat.y(40), -40.0f);
  EXPECT_FLOAT_EQ(pat.variance(40), 40.0f);
  // A comparison with NaN is false, so this catches NaN as well as negative variances.
  for (int i = 1; i <= pat.npts; ++i) EXPECT_GE(pat.variance(i), 0.0f) << i;
}

TEST(NumorDataAdd, NoMethodAndEmptyLists) {
  // Neither name has a method for adding. That is no error: the pattern stays without points, and
  // only its title is filled in.
  std::vector<nd::Numor_Powder_Type> list = {psd("TZ5", 7, 1.0f, 1.0f, 1.0f), psd("XYZ", 8, 1.0f, 1.0f, 1.0f)};
  const bool on[] = {true, true}, off[] = {false, false};
  const bool second[] = {false, true};
  nd::Diffraction_Pattern pat;
  nd::numors_to_pattern(view(list), 2, flags(on, 2), pat);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(pat.npts, 0);
  // The empty title leaves two leading blanks, which trimmed() keeps; it takes off trailing ones
  // only.
  EXPECT_EQ(pat.title.trimmed(), "  Numors added from       7 to       8");
  // The first active numor, not the first in the list, decides the instrument; here it is the
  // second entry.
  nd::numors_to_pattern(view(list), 2, flags(second, 2), pat);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(pat.npts, 0);
  nd::numors_to_pattern(view(list), 2, flags(off, 2), pat);
  EXPECT_EQ(message(), " Number of active Numors in the List was zero!");
  // The count given is zero although the view holds two numors, and the count is what matters.
  nd::numors_to_pattern(view(list), 0, flags(on, 2), pat);
  EXPECT_EQ(message(), " Number of Numors in the List was zero!");
  list[0].instrument = "   ";
  nd::numors_to_pattern(view(list), 2, flags(on, 2), pat);
  EXPECT_EQ(message(), " The Instrument name for the first active numor was empty!");
}

TEST(NumorDataAdd, Vk3GridFlatFieldAndLine) {
  const bool on[] = {true};
  nd::Diffraction_Pattern pat;
  // Flat field of 40 counts: 40 wherever covered (the mean, where two
  // detectors' ranges meet).
  std::vector<nd::Numor_Powder_Type> flat = {vk3(1, 25, 121, 150.0f, 0.05f, [](float) { return 40.0f; })};
  nd::numors_to_pattern(view(flat), 1, flags(on, 1), pat);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_EQ(pat.instr.trimmed(), "VK3");
  // The last detector lies 24 * 6 = 144 below the scan angle, so the grid starts at 150 - 144 = 6.
  // It ends where the first detector stands in the last frame, 150 + 120 * 0.05 = 156.
  EXPECT_NEAR(pat.xmin, 6.0f, 1e-4f);
  EXPECT_NEAR(pat.xmax, 156.0f, 1e-4f);
  EXPECT_NEAR(pat.step, 0.05f, 1e-5f);
  // 150 / 0.05 steps and one more point.
  ASSERT_EQ(pat.npts, 3001);
  EXPECT_FLOAT_EQ(pat.monitor, 1000.0f);
  // The last grid point lies up to half a step beyond xmax, uncovered.
  EXPECT_EQ(pat.n_contrib(pat.npts), 0);
  for (int i = 1; i < pat.npts; ++i) {
    ASSERT_GE(pat.n_contrib(i), 1) << pat.x(i);
    EXPECT_NEAR(pat.y(i), 40.0f, 1e-4f * 40.0f) << pat.x(i);
    // The mean of m values that each have variance 40 has variance 40 / m: 40 for one detector, 20
    // where two ranges meet.
    EXPECT_NEAR(pat.variance(i), 40.0f / static_cast<float>(pat.n_contrib(i)), 1e-3f);
  }
  // A straight line of counts: every spline reproduces it.
  const auto line = [](float a) { return 100.0f + 2.0f * a; };
  std::vector<nd::Numor_Powder_Type> ramp = {vk3(1, 25, 121, 150.0f, 0.05f, line)};
  nd::numors_to_pattern(view(ramp), 1, flags(on, 1), pat);
  for (int i = 1; i < pat.npts; i += 7) EXPECT_NEAR(pat.y(i), line(pat.x(i)), 1e-4f * line(pat.x(i))) << pat.x(i);
}

TEST(NumorDataAdd, Vk3GaussianCentre) {
  const auto peak = [](float a) { return 10.0f + 1000.0f * std::exp(-0.5f * (a - 60.0f) * (a - 60.0f) / 0.09f); };
  // The second scan is offset by 0.02, so the two numors sample the peak at different angles, and
  // a merge that ignored the offset would move its centre.
  std::vector<nd::Numor_Powder_Type> list = {vk3(1, 25, 121, 150.0f, 0.05f, peak),
                                             vk3(2, 25, 121, 150.02f, 0.05f, peak)};
  const bool on[] = {true, true};
  nd::Diffraction_Pattern pat;
  nd::add_numors_step_scan(view(list), 2, flags(on, 2), pat);
  ASSERT_FALSE(nd::err_numor_data) << message();
  double s = 0.0, sx = 0.0;
  // Takes the centre of gravity over five standard deviations (5 * 0.3) to each side. The
  // background of 10 is subtracted first, since it would otherwise weigh in the mean.
  for (int i = 1; i <= pat.npts; ++i)
    if (std::abs(pat.x(i) - 60.0f) < 1.5f) {
      s += pat.y(i) - 10.0;
      sx += (pat.y(i) - 10.0) * pat.x(i);
    }
  EXPECT_NEAR(sx / s, 60.0, 0.01);
}

TEST(NumorDataAdd, Vk3CalibratedVariance) {
  // Calibration: positions 0, efficiencies 1. With norm_monitor ten times
  // the frame monitor, v = 10 c and its variance c (N/M)^2 = 100 c.
  nd::Detector_Calibration_Type cal = klvr_numor_test::plain_calibration(25, 1);
  // Switches off detector 2, which leaves 24 of the 25.
  cal.active(1, 2) = 0;
  std::vector<nd::Numor_Powder_Type> list = {vk3(1, 25, 11, 20.0f, 0.1f, [](float) { return 50.0f; })};
  const bool on[] = {true};
  nd::Diffraction_Pattern pat;
  nd::add_numors_step_scan(view(list), 1, flags(on, 1), pat, 10000.0f, &cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  // With all positions at 0 the usual distance of 6 between detectors no longer applies, so the
  // grid covers just the scan from 20 to 21.
  EXPECT_NEAR(pat.xmin, 20.0f, 1e-5f);
  EXPECT_NEAR(pat.xmax, 21.0f, 1e-5f);
  // Every used detector sits at the scan angle: 24 contributions each.
  EXPECT_EQ(pat.n_contrib(5), 24);
  EXPECT_NEAR(pat.y(5), 500.0f, 1e-3f);
  // Each contribution has variance 100 * 50 = 5000, and the mean of 24 has 5000 / 24, about 208.3.
  EXPECT_NEAR(pat.variance(5), 100.0f * 50.0f / 24.0f, 1e-2f);
}

TEST(NumorDataAdd, Vk3Refusals) {
  const auto one = [](float) { return 1.0f; };
  // Five frames at one angle span no range, so this numor gets the same refusal as one with a
  // single frame.
  auto equal = vk3(1, 25, 5, 20.0f, 0.0f, one);
  auto down = vk3(2, 25, 5, 20.0f, 0.1f, one);
  // The frames run 20, 20.1, 20.2, 19, 20.4. A spline needs increasing angles, so the step back
  // has to be refused.
  down.frame_values(3, 4) = 19.0f;
  struct Case {
    std::vector<nd::Numor_Powder_Type> list;
    std::string what;
  } cases[] = {
      {{vk3(1, 25, 1, 20.0f, 0.1f, one)}, "two frames"},
      {{equal}, "two frames"},
      {{vk3(1, 25, 5, 20.0f, 0.1f, one), vk3(2, 20, 5, 20.0f, 0.1f, one)}, "fewer detectors"},
      {{vk3(1, 25, 5, 20.0f, 0.1f, one), down}, "do not increase"},
  };
  const bool on[] = {true, true};
  for (const auto& c : cases) {
    nd::Diffraction_Pattern pat;
    nd::add_numors_step_scan(view(c.list), static_cast<int>(c.list.size()), flags(on, static_cast<int>(c.list.size())),
                             pat);
    EXPECT_TRUE(nd::err_numor_data) << c.what;
    EXPECT_NE(message().find(c.what), std::string::npos) << message();
    // A refused merge leaves the new pattern without points, so no partial result can be mistaken
    // for data.
    EXPECT_EQ(pat.npts, 0);
  }
  // A numor of one frame further down the list is left out and noted.
  std::vector<nd::Numor_Powder_Type> list = {vk3(1, 3, 5, 20.0f, 0.1f, one), vk3(2, 3, 1, 20.0f, 0.1f, one)};
  nd::Diffraction_Pattern pat;
  nd::add_numors_step_scan(view(list), 2, flags(on, 2), pat);
  EXPECT_FALSE(nd::err_numor_data) << message();
  // The note is left in the location text while the error flag stays false. A caller that looks
  // only at the flag will not learn that a numor was dropped.
  EXPECT_NE(nd::err_numor_data_where.find("Left out: detector 1 numor 000002"), std::string::npos);
}

TEST(NumorDataAdd, U7BanksGapsAndMonitors) {
  const auto line = [](float a) { return 5.0f + 0.1f * a; };
  // Two numors with monitors 1000 and 4000, each scaled to N = 1000.
  std::vector<nd::Numor_Powder_Type> list = {u7(1, 1000.0f, 10.0f, line), u7(2, 4000.0f, 10.0f, line)};
  const bool on[] = {true, true};
  nd::Diffraction_Pattern pat;
  nd::numors_to_pattern(view(list), 2, flags(on, 2), pat);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_FLOAT_EQ(pat.step, 0.125f);
  EXPECT_FLOAT_EQ(pat.xmin, 10.0f);
  // The last bank starts at 10 + 8 * 15 = 130, and its last cell lies 63 * 0.125 = 7.875 further
  // on.
  EXPECT_FLOAT_EQ(pat.xmax, 10.0f + 120.0f + 7.875f);
  for (int i = 1; i <= pat.npts; ++i) {
    const float x = pat.x(i);
    // The distance from the start of the nearest bank below. Up to 7.875 the point lies within a
    // bank, beyond that in the gap of 7.125 before the next one.
    const float offset = std::fmod(x - 10.0f, 15.0f);
    if (offset <= 7.875f + 1e-4f) {
      ASSERT_EQ(pat.n_contrib(i), 2) << x;
      const float v = line(x) * 1000.0f;
      EXPECT_NEAR(pat.y(i), v, 1e-4f * v) << x;
      // Variance: (v * 1 + v * 1/4) / 4.
      EXPECT_NEAR(pat.variance(i), v * 1.25f / 4.0f, 1e-3f * v) << x;
    } else {
      EXPECT_EQ(pat.n_contrib(i), 0) << x;
      // Points without data carry a variance of 1, not 0, so n_contrib is what tells them from
      // measured ones.
      EXPECT_EQ(pat.variance(i), 1.0f);
    }
  }
  // Bank 3 only: the grid of all banks, data in bank 3's range.
  nd::numors_to_pattern(view(list), 2, flags(on, 2), pat, std::nullopt, 3);
  for (int i = 1; i <= pat.npts; ++i) {
    // Bank 3 starts at 10 + 2 * 15 = 40. The comparison works both ways: no data outside its range
    // and no holes inside.
    const bool in3 = pat.x(i) >= 40.0f && pat.x(i) <= 47.875f;
    EXPECT_EQ(pat.n_contrib(i) > 0, in3) << pat.x(i);
  }
  // Cell 10 of bank 1 switched off: the point it brackets has no data.
  nd::Detector_Calibration_Type cal = klvr_numor_test::plain_calibration(9, 64);
  // The order is cell, then bank.
  cal.active(10, 1) = 0;
  std::vector<nd::Numor_Powder_Type> one = {list[0]};
  nd::add_numors_banks(view(one), 1, flags(on, 1), pat, std::nullopt, std::nullopt, &cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  const int i10 = 10;  // x = 10 + 9 * 0.125, cell 10 of bank 1
  EXPECT_FLOAT_EQ(pat.x(i10), 11.125f);
  EXPECT_EQ(pat.n_contrib(i10), 0);
  // The neighbours on both sides keep their data, so the spline is interrupted at the missing cell
  // and not drawn across it.
  EXPECT_EQ(pat.n_contrib(i10 - 1), 1);
  EXPECT_EQ(pat.n_contrib(i10 + 1), 1);
}

}  // namespace
