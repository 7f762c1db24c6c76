// The conversion of one profile between the x spaces, checked against an
// oracle written from the physics (Bragg's law, the TOF polynomial, Q and
// s): abscissae, reflection positions and excluded regions, the round
// trips with every per-point array beside its own point, the points at
// 2theta <= 0, the roots of the TOF polynomial, and the check of the
// excluded regions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/curvix/screens/xspace/xspace_session.h"

namespace {

using curvix_xspace_test::add_pattern;
using curvix_xspace_test::Boxes;
using curvix_xspace_test::oracle;
using curvix_xspace_test::Oracle_Request;
using curvix_xspace_test::range;
using Map = std::function<void(crv::Diffraction_Pattern&, crv::Profile_Info&)>;

class CurvixXspaceMaps : public curvix_xspace_test::XspaceSession {};

Map to_d(bool tof) {
  return [tof](crv::Diffraction_Pattern& p, crv::Profile_Info& i) {
    std::string message;
    const bool ok = tof ? crv::tof_to_d(p, i, message) : crv::twotheta_to_d(p, i, message);
    EXPECT_TRUE(ok) << message;
  };
}

struct Snapshot {
  std::vector<float> x, y, variance, bgr, refl;
  std::vector<std::pair<float, float>> regions;
};

Snapshot snapshot(int k) {
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  const crv::Profile_Info& info = crv::profiles_info(k);
  Snapshot s;
  for (int i = 1; i <= p.npts; ++i) {
    s.x.push_back(p.x(i));
    s.y.push_back(p.y(i));
    s.variance.push_back(p.variance(i));
    s.bgr.push_back(p.bgr(i));
  }
  for (int r = 1; r <= info.nrefl; ++r) s.refl.push_back(info.refl_pos(r));
  for (int r = 0; r < info.nexcl; ++r) s.regions.emplace_back(info.excl_min[r], info.excl_max[r]);
  return s;
}

void expect_relative(double got, double want, double tol, const std::string& what) {
  EXPECT_LE(std::abs(got - want), tol * std::abs(want)) << what << ": " << got << " against " << want;
}

// One map of a profile against the oracle: abscissae (in reverse order
// when the map reverses), reflections in their order, regions swapped
// when the map reverses; the ordinates, variances and background beside
// their own points.
void check_map(int k, const Map& f, const std::string& name, float p1, float p2, bool reverses,
               const std::string& label) {
  const Snapshot before = snapshot(k);
  f(crv::profiles(k), crv::profiles_info(k));
  const Snapshot after = snapshot(k);
  const int n = static_cast<int>(before.x.size());
  ASSERT_EQ(static_cast<int>(after.x.size()), n);
  ASSERT_EQ(after.regions.size(), before.regions.size());
  std::vector<Oracle_Request> q;
  for (float v : before.x) q.push_back({name, p1, p2, v});
  for (float v : before.refl) q.push_back({name, p1, p2, v});
  for (auto [lo, hi] : before.regions) {
    q.push_back({name, p1, p2, lo});
    q.push_back({name, p1, p2, hi});
  }
  const std::vector<double> want = oracle(q);
  ASSERT_EQ(want.size(), q.size());
  for (int i = 0; i < n; ++i) {
    const int j = reverses ? n - 1 - i : i;  // where the point came from
    expect_relative(after.x[i], want[j], 2e-6, label + " x " + std::to_string(i));
    EXPECT_EQ(after.y[i], before.y[j]) << label << " y " << i;
    EXPECT_EQ(after.variance[i], before.variance[j]) << label << " variance " << i;
    EXPECT_EQ(after.bgr[i], before.bgr[j]) << label << " background " << i;
  }
  for (std::size_t r = 0; r < before.refl.size(); ++r)
    expect_relative(after.refl[r], want[n + r], 2e-6, label + " reflection " + std::to_string(r));
  const std::size_t base = n + before.refl.size();
  for (std::size_t r = 0; r < before.regions.size(); ++r) {
    const double lo = want[base + 2 * r], hi = want[base + 2 * r + 1];
    expect_relative(after.regions[r].first, reverses ? hi : lo, 2e-6, label + " region low " + std::to_string(r));
    expect_relative(after.regions[r].second, reverses ? lo : hi, 2e-6, label + " region high " + std::to_string(r));
  }
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  EXPECT_EQ(p.xmin, *std::min_element(after.x.begin(), after.x.end())) << label;
  EXPECT_EQ(p.xmax, *std::max_element(after.x.begin(), after.x.end())) << label;
  EXPECT_EQ(p.ymin, *std::min_element(after.y.begin(), after.y.end())) << label;
  EXPECT_EQ(p.ymax, *std::max_element(after.y.begin(), after.y.end())) << label;
}

// A profile of 40 points with three reflections and two regions inside
// its range; a map there and back against the oracle, and the round trip
// gives the abscissae back in their order with their own values.
struct Trip {
  std::string label, scat_var;
  float a, b, c1, c2;
  Map there;
  std::string there_name;
  Map back;
  std::string back_name;
  bool reverses;
};

TEST_F(CurvixXspaceMaps, MapsAgreeWithTheOracleThereAndBack) {
  const std::vector<Trip> trips = {
      {"2theta", "2theta", 5.0f, 150.0f, 1.5406f, 0.0f, to_d(false), "t2d", crv::d_to_twotheta, "d2t", true},
      {"2theta short", "2theta", 5.0f, 150.0f, 0.5f, 0.0f, to_d(false), "t2d", crv::d_to_twotheta, "d2t", true},
      {"TOF dtt2 0", "TOF", 1000.0f, 20000.0f, 6000.0f, 0.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"TOF dtt2 1", "TOF", 1000.0f, 20000.0f, 6000.0f, 1.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"TOF dtt2 -1", "TOF", 1000.0f, 20000.0f, 6000.0f, -1.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"TOF dtt2 5", "TOF", 1000.0f, 20000.0f, 6000.0f, 5.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"TOF dtt2 -5", "TOF", 1000.0f, 20000.0f, 6000.0f, -5.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"TOF 2000 -3", "TOF", 1000.0f, 20000.0f, 2000.0f, -3.0f, to_d(true), "tof2d", crv::d_to_tof, "d2tof", false},
      {"d to Q", "2theta", 0.5f, 10.0f, 0.0f, 0.0f, crv::d_to_q, "d2q", crv::q_to_d, "d2q", true},
      {"d to s", "2theta", 0.5f, 10.0f, 0.0f, 0.0f, crv::d_to_s, "d2s", crv::s_to_d, "d2s", true},
      {"s to Q", "2theta", 0.1f, 2.0f, 0.0f, 0.0f, crv::s_to_q, "s2q", crv::q_to_s, "q2s", false},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.label);
    crv::nperfiles = 0;
    std::vector<float> x = range(t.a, t.b, 40), y;
    for (int i = 0; i < 40; ++i) y.push_back(100.0f + 37.0f * static_cast<float>(i % 7) + static_cast<float>(i));
    const int k = add_pattern(t.scat_var, x, y, t.c1, t.c2);
    crv::Profile_Info& info = crv::profiles_info(k);
    const float w = t.b - t.a;
    info.nrefl = 3;
    info.refl_pos = rt::Array1<float>(3);
    info.iphase = rt::Array1<int32_t>(3, 1);
    for (int r = 1; r <= 3; ++r) info.refl_pos(r) = t.a + w * (0.2f * static_cast<float>(r) + 0.03f);
    info.nexcl = 2;
    info.excl_min[0] = t.a + 0.1f * w;
    info.excl_max[0] = t.a + 0.15f * w;
    info.excl_min[1] = t.a + 0.7f * w;
    info.excl_max[1] = t.a + 0.8f * w;
    const Snapshot start = snapshot(k);
    check_map(k, t.there, t.there_name, t.c1, t.c2, t.reverses, t.label + " there");
    check_map(k, t.back, t.back_name, t.c1, t.c2, t.reverses, t.label + " back");
    const Snapshot end = snapshot(k);
    for (std::size_t i = 0; i < start.x.size(); ++i) {
      expect_relative(end.x[i], start.x[i], 2e-6, "round trip x " + std::to_string(i));
      EXPECT_EQ(end.y[i], start.y[i]);
      EXPECT_EQ(end.variance[i], start.variance[i]);
      EXPECT_EQ(end.bgr[i], start.bgr[i]);
    }
    for (std::size_t r = 0; r < start.refl.size(); ++r) expect_relative(end.refl[r], start.refl[r], 2e-6, "reflection");
    for (std::size_t r = 0; r < start.regions.size(); ++r) {
      expect_relative(end.regions[r].first, start.regions[r].first, 2e-6, "region low");
      expect_relative(end.regions[r].second, start.regions[r].second, 2e-6, "region high");
    }
  }
}

// After 2theta -> d the points stand reversed: each standard deviation and
// background value goes with its own point (four points, sigma = sqrt(y)).
TEST_F(CurvixXspaceMaps, StandardDeviationsAndBackgroundFollowTheirPoints) {
  const int k = add_pattern("2theta", {20.0f, 30.0f, 40.0f, 50.0f}, {100.0f, 400.0f, 900.0f, 1600.0f}, 1.5406f, 0.0f);
  std::string message;
  ASSERT_TRUE(crv::twotheta_to_d(crv::profiles(k), crv::profiles_info(k), message));
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  const float y[] = {1600.0f, 900.0f, 400.0f, 100.0f};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(p.y(i), y[i - 1]);
    EXPECT_EQ(std::sqrt(p.variance(i)), std::sqrt(y[i - 1])) << "sigma of point " << i;
    EXPECT_EQ(p.bgr(i), y[i - 1] / 10.0f);
  }
  EXPECT_LT(p.x(1), p.x(4));
}

// Points at 2theta <= 0 take the d of the first point after them and end
// up last; a last point at 2theta <= 0 has nothing to take, and the
// profile is refused unchanged.
TEST_F(CurvixXspaceMaps, PointsAtZeroAngle) {
  const int k = add_pattern("2theta", {0.0f, 0.0f, -1.0f, 10.0f, 20.0f}, {1, 2, 3, 4, 5}, 1.5406f, 0.0f, "zero.dat");
  std::string message;
  ASSERT_TRUE(crv::twotheta_to_d(crv::profiles(k), crv::profiles_info(k), message));
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  const float d10 = p.x(2);
  EXPECT_NEAR(d10, 1.5406 / (2.0 * std::sin(5.0 * M_PI / 180.0)), 2e-6 * d10);
  for (int i = 3; i <= 5; ++i) EXPECT_EQ(p.x(i), d10) << i;
  EXPECT_EQ(p.y(5), 1.0f);
  EXPECT_EQ(p.y(3), 3.0f);

  const int m = add_pattern("2theta", {10.0f, 20.0f, 0.0f}, {1, 2, 3}, 1.5406f, 0.0f, "zero_last.dat");
  ASSERT_FALSE(crv::twotheta_to_d(crv::profiles(m), crv::profiles_info(m), message));
  EXPECT_EQ(message,
            "The last point of zero_last.dat has 2theta = 0:\rno d-spacing can be given to it. "
            "The profile is not converted.");
  EXPECT_EQ(crv::profiles(m).x(1), 10.0f);
  EXPECT_EQ(crv::profiles(m).x(3), 0.0f);
}

// Beyond lambda / 2d = 1 the angle is 180 degrees (the points reversed).
TEST_F(CurvixXspaceMaps, ShortSpacingGivesBackscattering) {
  const int k = add_pattern("2theta", {0.5f, 0.77f, 1.0f}, {1, 2, 3}, 1.5406f, 0.0f);
  crv::d_to_twotheta(crv::profiles(k), crv::profiles_info(k));
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  expect_relative(p.x(1), 2.0 * std::asin(0.7703) * 180.0 / M_PI, 2e-6, "d = 1");
  EXPECT_EQ(p.x(2), 180.0f);
  EXPECT_EQ(p.x(3), 180.0f);
  EXPECT_EQ(p.y(3), 1.0f);
}

// The root of the TOF polynomial: the values the linear shortcut got
// wrong (numpy: 2.000667, 70.415946), and back to t to single precision;
// a value without a real root, and dtt1 = dtt2 = 0, refuse the profile
// unchanged with a message naming the file and the value.
TEST_F(CurvixXspaceMaps, TofRoots) {
  struct Case {
    float dtt1, dtt2, t;
    double d;  // numpy
  };
  const Case cases[] = {
      {6000.0f, -1.0f, 12000.0f, 2.0006671114818277}, {100.0f, 1.0f, 12000.0f, 70.415945787922965},
      {6000.0f, -5.0f, 30000.0f, 0.0},                {2000.0f, -3.0f, 20000.0f, 0.0},
      {6000.0f, 1e-9f, 12000.0f, 0.0},                {0.0f, 2.0f, 8.0f, 2.0},
  };
  std::vector<Oracle_Request> q;
  for (const Case& c : cases) q.push_back({"tof2d", c.dtt1, c.dtt2, c.t});
  const std::vector<double> want = oracle(q);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float d = crv::tof_d(c.t, c.dtt1, c.dtt2);
    if (c.d != 0.0) expect_relative(d, c.d, 2e-7, "numpy value " + std::to_string(i));
    expect_relative(d, want[i], 2e-7, "oracle " + std::to_string(i));
    expect_relative(crv::d_tof(d, c.dtt1, c.dtt2), c.t, 2.4e-7, "back to t " + std::to_string(i));
  }

  struct Refusal {
    float dtt1, dtt2;
    std::string message;
  };
  const Refusal refusals[] = {
      {100.0f, -1.0f,
       "No real d-spacing for the TOF value 3000 of tof.dat\rwith dtt1 = 100 and dtt2 = -1. The profile is not "
       "converted."},
      {0.0f, 0.0f,
       "No real d-spacing for the TOF value 1000 of tof.dat\rwith dtt1 = 0 and dtt2 = 0. The profile is not "
       "converted."},
  };
  for (const Refusal& r : refusals) {
    crv::nperfiles = 0;
    const int k = add_pattern("TOF", {1000.0f, 2000.0f, 3000.0f}, {1, 2, 3}, r.dtt1, r.dtt2, "tof.dat");
    std::string message;
    EXPECT_FALSE(crv::tof_to_d(crv::profiles(k), crv::profiles_info(k), message));
    EXPECT_EQ(message, r.message);
    EXPECT_EQ(crv::profiles(k).x(1), 1000.0f);
  }
}

// Excluded regions with a limit <= 0 are reported one box each, from the
// last to the first, and deleted; the others are converted.
TEST_F(CurvixXspaceMaps, InvalidExcludedRegionsAreDeleted) {
  const int k = add_pattern("2theta", range(5.0f, 60.0f, 12), range(1.0f, 12.0f, 12), 1.5406f, 0.0f, "regions.dat");
  crv::Profile_Info& info = crv::profiles_info(k);
  info.nexcl = 3;
  info.excl_min = {0.0f, 10.0f, 20.0f};
  info.excl_max = {5.0f, 12.0f, 22.0f};
  Boxes boxes;
  boxes.expect(1);
  std::string message;
  ASSERT_TRUE(crv::twotheta_to_d(crv::profiles(k), info, message));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "The excluded region No.   1 of\rregions.dat contains an invalid value.\rThis excluded region will be "
            "deleted");
  ASSERT_EQ(info.nexcl, 2);
  const auto d = [](double tt) { return 1.5406 / (2.0 * std::sin(tt / 2.0 * M_PI / 180.0)); };
  expect_relative(info.excl_min[0], d(12.0), 2e-6, "region 1 low");
  expect_relative(info.excl_max[0], d(10.0), 2e-6, "region 1 high");
  expect_relative(info.excl_min[1], d(22.0), 2e-6, "region 2 low");

  // Numbers 2 and 4 of five: the box of 4 first, three remain in order.
  const int m = add_pattern("TOF", range(1000.0f, 9000.0f, 9), range(1.0f, 9.0f, 9), 6000.0f, 0.0f, "five.dat");
  crv::Profile_Info& five = crv::profiles_info(m);
  five.nexcl = 5;
  five.excl_min = {1000.0f, -10.0f, 3000.0f, 5000.0f, 7000.0f};
  five.excl_max = {1500.0f, 2000.0f, 3500.0f, 0.0f, 7500.0f};
  Boxes more;
  more.expect(2);
  ASSERT_TRUE(crv::tof_to_d(crv::profiles(m), five, message));
  ASSERT_EQ(more.texts.size(), 2u);
  EXPECT_NE(more.texts[0].find("No.   4 of\rfive.dat"), std::string::npos) << more.texts[0];
  EXPECT_NE(more.texts[1].find("No.   2 of\rfive.dat"), std::string::npos) << more.texts[1];
  ASSERT_EQ(five.nexcl, 3);
  const float lows[] = {1000.0f, 3000.0f, 7000.0f};
  for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(five.excl_min[r], lows[r] / 6000.0f) << r;
}

}  // namespace
