// Generation of the reflection lists against gemmi (the reflections by
// their asymmetric-unit orbit, multiplicities, d-spacings and positions),
// wavelength doublets, the user's d limit, propagation vectors, magnetic
// symbols and the list overflow.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/ftext.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

// Radians in one degree: multiplying turns degrees into radians, dividing turns radians back into
// degrees.
constexpr double deg = 3.14159265358979323846 / 180.0;

// One crystal and one scan. Angles are in degrees, the cell edges and both wavelengths in
// Angstroms. lambda2 = 0 means a single wavelength, and dlim = 0 means no user limit on d.
struct Gen_Case {
  const char* name;
  float a, b, c, al, be, ga;
  const char* symbol;
  float thmin, thmax;
  float lambda1, lambda2;
  float dlim;
};

// The tests share global state: SetUp starts a run, configure fills the globals for pattern 1 and
// phase 1, generate_reflections builds the list from them, and rows reads it back. That order
// matters, and a test that varies one setting must write it after configure, which would otherwise
// overwrite it.
class ReflectionsGeneration : public ::testing::Test {
 protected:
  // gtest calls this once before each test. Tests with several configurations call it again by
  // hand, so that a later one does not start from the list and settings of the one before.
  void SetUp() override { reflections_test::start_run(1, 3000, 10); }

  // Writes only the fields listed here. Others that tests change, such as nvk, pm_k and
  // mag_sym_below, keep whatever value they had, so a fresh start_run belongs before each call.
  void configure(const Gen_Case& k) {
    reflections_test::set_phase(1, k.a, k.b, k.c, k.al, k.be, k.ga, k.symbol);
    auto& pc = pattern_control;
    pc.uni(1) = 0;
    pc.job(1) = 0;
    pc.ilo(1) = 0;
    pc.cthm(1) = 0.8f;
    pc.thmin(1) = k.thmin;
    pc.thmax(1) = k.thmax;
    pc.step(1) = 0.02f;
    pc.wdt(1) = 8.0f;
    pc.lambda1(1) = k.lambda1;
    pc.lambda2(1) = k.lambda2;
    pc.ratio_pair(1) = {1.0f, 0.5f};
    phase_control.isy(1) = 0;
    phase_control.jbt(1) = 0;
    phase_control.irf(1)(1) = 0;
    phase_state.npr(1)(1) = 5;
    phase_parameters.dlim(1)(1) = k.dlim;
    // These three values are the U, V and W of the peak width, and upper_edge repeats them as
    // literals together with the 8.0 of wdt and the 1.5406 range tests. Changing one here without
    // the other moves the expected edge.
    phase_pattern_parameters.value(1, 3, 1) = 0.02f;
    phase_pattern_parameters.value(1, 4, 1) = -0.02f;
    phase_pattern_parameters.value(1, 5, 1) = 0.01f;
  }

  // The upper window edge worked in double.
  static double upper_edge(const Gen_Case& k) {
    // The width is sqrt(U t^2 + V t + W) with t = tan(theta), and the window grows by 2 * 8
    // widths. For thmax = 150, t is 3.732, the width 0.4625 and the margin 7.40, so the edge lies
    // near 157.4 degrees.
    const double th = k.thmax / 2.0 * deg, t = std::tan(th);
    const double h = std::sqrt(0.02 * t * t - 0.02 * t + 0.01);
    double m = h * 8.0 * 2.0;
    if (k.lambda1 < 0.5) m *= 0.5;
    if (k.lambda1 > 2.5) m *= 3.0;
    double edge = std::min(k.thmax + m, 179.0);
    // The user's d limit can only lower the edge. With d = 1 and lambda = 1.5406 it becomes 2
    // asin(0.7703), about 100.8 degrees, in place of 157.4. The strict comparison makes 0.001
    // count as no limit.
    if (k.dlim > 0.001f) edge = std::min(edge, 2.0 * std::asin(k.lambda1 / (2.0 * k.dlim)) / deg);
    return edge;
  }

  // One list entry in plain form. q is sin^2(theta), as the comparison with lambda^2 / (4 d^2)
  // shows, and l_factor is the Lorentz factor stored with the reflection.
  struct Row {
    int h, k, l, component, mult;
    float two_theta, q, l_factor;
  };
  static std::vector<Row> rows() {
    std::vector<Row> out;
    for (int i = 1; i <= reflection_phases.nrefl(1)(1); ++i) {
      const auto u = unpack_reflection(irefs(i, 1));
      // The fields follow the order of Row, not of the columns: column 2 is the position, column 4
      // is q and column 3 is L, so the last two are read in swapped order.
      out.push_back({u.h, u.k, u.l, u.component, mlt(i, 1), refs_at(i, 2, 1), refs_at(i, 4, 1), refs_at(i, 3, 1)});
    }
    return out;
  }
};

// Each case sends the generated indices to a gemmi script, which answers with its own count and
// then one line per index triple. Position, q and L are then recomputed here in double from the
// d-spacing that gemmi returns.
TEST_F(ReflectionsGeneration, ListsMatchGemmiOrbitsMultiplicitiesAndSpacings) {
  const Gen_Case cases[] = {
      {"cubic F", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 10.0f, 150.0f, 1.5406f, 0.0f, 0.0f},
      {"monoclinic", 5.1f, 7.3f, 9.2f, 90.0f, 103.5f, 90.0f, "P 1 21/c 1", 5.0f, 70.0f, 1.5406f, 0.0f, 0.0f},
      {"hexagonal", 3.21f, 3.21f, 5.21f, 90.0f, 90.0f, 120.0f, "P 63/m m c", 10.0f, 130.0f, 1.5406f, 0.0f, 0.0f},
      {"rhombohedral", 4.91f, 4.91f, 13.9f, 90.0f, 90.0f, 120.0f, "R -3 m", 10.0f, 100.0f, 1.5406f, 0.0f, 0.0f},
      {"triclinic", 5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 105.0f, "P -1", 10.0f, 50.0f, 1.5406f, 0.0f, 0.0f},
      {"acentric tetragonal", 4.4f, 4.4f, 6.1f, 90.0f, 90.0f, 90.0f, "I -4 2 d", 10.0f, 110.0f, 1.5406f, 0.0f, 0.0f},
      {"doublet", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 20.0f, 120.0f, 1.5406f, 1.5444f, 0.0f},
      {"d limit", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 10.0f, 150.0f, 1.5406f, 0.0f, 1.0f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The loop runs inside a single test, so the fixture has to be started again for each case by
    // hand.
    SetUp();
    configure(k);
    generate_reflections(1, 3000, 1);
    const auto list = rows();
    ASSERT_FALSE(list.empty());
    // Components 1 alone against gemmi; components 2 pair with them.
    std::string input;
    std::vector<Row> main;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& r = list[i];
      // Both components of a doublet carry the same indices. Sending component 2 as well would
      // make every orbit appear twice and spoil the count.
      if (r.component != 1) continue;
      main.push_back(r);
      input += std::to_string(r.h) + " " + std::to_string(r.k) + " " + std::to_string(r.l) + "\n";
    }
    const double lam = k.lambda1;
    // Bragg's law turns the window into a d range: the largest angle gives the smallest d. For the
    // first case the edge of 157.4 degrees gives about 0.786 and thmin = 10 gives about 8.84. Only
    // the upper end is widened by the peak width; the lower end is thmin itself.
    const double dmin = lam / (2.0 * std::sin(upper_edge(k) / 2.0 * deg));
    const double dmax = lam / (2.0 * std::sin(k.thmin / 2.0 * deg));
    char buf[64];
    std::vector<std::string> args = {std::to_string(k.a),
                                     std::to_string(k.b),
                                     std::to_string(k.c),
                                     std::to_string(k.al),
                                     std::to_string(k.be),
                                     std::to_string(k.ga),
                                     k.symbol};
    // The limits go out with seven decimals, one more than std::to_string gives, because a
    // reflection close to the edge is counted or not by its d.
    std::snprintf(buf, sizeof buf, "%.7f", dmin);
    args.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "%.7f", dmax);
    args.emplace_back(buf);
    const auto res = klvr_test::run_python("tests/refinement/reflections/oracles/generation_check.py", args, input);
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream in(res.out);
    int n_ref = 0, n_matched = 0;
    in >> n_ref >> n_matched;
    EXPECT_EQ(static_cast<int>(main.size()), n_ref) << "count";
    // Equal counts alone would still pass if one orbit were listed twice and another left out.
    // Requiring as many distinct orbits as reference reflections rules that out.
    EXPECT_EQ(n_matched, n_ref) << "distinct orbits";
    // The script's answers are read in the order in which the indices were sent, so this loop has
    // to walk main in the same order as the one that built the input.
    for (const auto& r : main) {
      int mult = 0, member = 0;
      double d = 0;
      in >> mult >> d >> member;
      EXPECT_EQ(member, 1) << r.h << " " << r.k << " " << r.l;
      EXPECT_EQ(r.mult, mult) << r.h << " " << r.k << " " << r.l;
      const double sin2 = lam * lam / (4.0 * d * d);
      EXPECT_NEAR(r.q, sin2, 2e-6 * std::max(1.0, sin2)) << r.h << " " << r.k << " " << r.l;
      EXPECT_NEAR(r.two_theta, 2.0 * std::asin(std::sqrt(sin2)) / deg, 2e-4) << r.h << " " << r.k << " " << r.l;
      // X-rays, Bragg-Brentano, K = 0.8: L = (1 + K cos^2 2theta) / (2 sin^2 theta cos theta).
      const double c2 = (1 - 2 * sin2) * (1 - 2 * sin2);
      // cos(2 theta) is 1 - 2 sin^2(theta), and c2 is its square. For sin2 = 0.25 c2 is 0.25 and L
      // is 1.2 / (0.5 * 0.866) = 2.77. The tolerance is relative, since L grows steeply at low
      // angles.
      const double lw = (1 + 0.8 * c2) / (2 * sin2 * std::sqrt(1 - sin2));
      EXPECT_NEAR(r.l_factor, lw, 4e-6 * lw);
    }
    // The list is ordered by position.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].two_theta, list[i].two_theta);
    if (k.lambda2 > 0.0f) {
      // Every reflection twice, once per component, with the same indices.
      int second = 0;
      for (const auto& r : list)
        if (r.component == 2) {
          ++second;
          bool found = false;
          for (const auto& m : main) found = found || (m.h == r.h && m.k == r.k && m.l == r.l);
          EXPECT_TRUE(found);
        }
      // The second wavelength is the longer one, so component 2 lies at a higher angle than
      // component 1. Near the upper edge a partner can fall outside the window, and one such loss
      // is accepted.
      EXPECT_GE(second, static_cast<int>(main.size()) - 1);
    }
  }
}

TEST_F(ReflectionsGeneration, ListingLinesAndTheUserLimit) {
  configure({"", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 10.0f, 150.0f, 1.5406f, 0.0f, 1.0f});
  generate_reflections(1, 3000, 1);
  // The listing is closed before it is read back, so that everything written to it has reached the
  // disk.
  rt::close_unit(7);
  const std::string text = klvr_test::read_file("listing.out");
  EXPECT_NE(text.find(" => Laue symmetry m-3m  will be used to generate HKL for pattern#   1"), std::string::npos);
  EXPECT_NE(text.find(" => Generation of reflections limited by user to d > dmin:       1.000000 Angstroms"),
            std::string::npos);
  const auto at = text.find("                                         2Theta(max) = ");
  ASSERT_NE(at, std::string::npos) << text;
  // The number is cut out by fixed columns: 14 characters starting 55 after the beginning of the
  // label. The unit text must therefore begin at 55 + 14 = 69, which the check on " degrees "
  // confirms.
  const double edge = std::stod(text.substr(at + 55, 14));
  EXPECT_NEAR(edge, 2.0 * std::asin(1.5406 / 2.0) / deg, 1e-4);
  EXPECT_EQ(text.substr(at + 69, 9), " degrees ");
  // F centring leaves the sums 3, 4, 8, 11, 12, 16, 19, 20, 24 and 27. The last belongs to both 5
  // 1 1 and 3 3 3, which makes 11. The next sum, 32, has d = 0.997 and is cut.
  EXPECT_EQ(reflection_phases.nrefl(1)(1), 11);  // d > 1: h^2 + k^2 + l^2 <= 31.8
  EXPECT_NE(text.find(" => The effective number of generated reflections is:       11"), std::string::npos) << text;
  // DLIM = 0.001 counts as not given.
  SetUp();
  configure({"", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 10.0f, 150.0f, 1.5406f, 0.0f, 0.001f});
  generate_reflections(1, 3000, 1);
  rt::close_unit(7);
  EXPECT_EQ(klvr_test::read_file("listing.out").find("limited by user"), std::string::npos);
}

// With k = (1/2, 0, 0) and its opposite both given, different main reflections lead to the same
// point: (0,1,0) + k and (1,1,0) - k are both (0.5, 1, 0). The list may hold such a point only
// once.
TEST_F(ReflectionsGeneration, PropagationVectorsGiveOriginSatellitesAndNoDuplicates) {
  configure({"", 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, "P 4/m m m", 20.0f, 60.0f, 1.5406f, 0.0f, 0.0f});
  phase_control.nvk(1) = 2;
  phase_control.pm_k(1) = 'N';
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(1, 2, 1) = -0.5f;
  generate_reflections(1, 3000, 1);
  const int n = reflection_phases.nrefl(1)(1);
  int origin = 0, outside = 0;
  std::vector<std::array<float, 3>> vecs;
  for (int i = 1; i <= n; ++i) {
    const auto u = unpack_reflection(irefs(i, 1));
    const int j = ihkl(i, 1);
    if (u.h == 0 && u.k == 0 && u.l == 0) {
      ++origin;
      EXPECT_EQ(mlt(i, 1), 2);
      // A vector number of 0 would mean the main reflection 0 0 0 itself, which must not be
      // listed; at the origin only satellites are allowed.
      EXPECT_GE(j, 1);
    }
    // The origin satellite has d = 8, hence 2theta of about 11 degrees, while the window starts at
    // 20.
    if (refs_at(i, 2, 1) < 20.0f) ++outside;
    if (u.h == 0 && u.k == 0 && u.l == 0) continue;  // the origin satellites are not compared
    // ihkl is 0 for a main reflection, 1 for the first vector and 2 for the second, so the half is
    // added or subtracted along h to get the true position.
    const float kx = j == 0 ? 0.0f : (j == 1 ? 0.5f : -0.5f);
    vecs.push_back({static_cast<float>(u.h) + kx, static_cast<float>(u.k), static_cast<float>(u.l)});
  }
  // k = (1/2, 0, 0) and its opposite are one vector: one satellite of the
  // origin stands for k and -k.
  EXPECT_EQ(origin, 1);
  EXPECT_GE(outside, 1);  // stored although below the window
  for (std::size_t a = 0; a < vecs.size(); ++a)
    for (std::size_t b = a + 1; b < vecs.size(); ++b) {
      // Q and -Q count as the same reflection, so each pair is tested for equal and for opposite
      // coordinates. The flags start true and one differing coordinate clears them.
      bool same = true, opposite = true;
      for (int c = 0; c < 3; ++c) {
        same = same && std::fabs(vecs[a][c] - vecs[b][c]) < 1e-4f;
        opposite = opposite && std::fabs(vecs[a][c] + vecs[b][c]) < 1e-4f;
      }
      EXPECT_FALSE(same || opposite) << vecs[a][0] << " " << vecs[a][1] << " " << vecs[a][2] << " / " << vecs[b][0]
                                     << " " << vecs[b][1] << " " << vecs[b][2];
    }
  // Satellites only, without vectors: nothing.
  SetUp();
  configure({"", 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, "P 4/m m m", 10.0f, 60.0f, 1.5406f, 0.0f, 0.0f});
  // Set after configure, which writes 0 to irf.
  phase_control.irf(1)(1) = -1;
  generate_reflections(1, 3000, 1);
  EXPECT_EQ(reflection_phases.nrefl(1)(1), 0);
}


// The satellites of a list of vectors, each with its multiplicity, cover
// every Q = G + k and G - k of the centred lattice once, shell by shell
// (tests/refinement/run/oracles/magnetic_shells.py counts them over the
// full sphere, the centring from gemmi): a vector in general position, on
// a rotation axis or a mirror, equal to its own opposite, at the zone
// boundary of a centred lattice, for every Laue class; groups whose screw
// axes and glides forbid main reflections that their satellites do not
// inherit; two vectors in either order, a vector with its opposite.
TEST_F(ReflectionsGeneration, SatellitesCoverTheFullSphereOfEveryVectorOnce) {
  // One space group with its cell and vectors. Where pm_k is 'Y' the table already lists -k as the
  // second vector, so that a reflection numbered 2 finds its vector in the same array.
  struct Sat_Case {
    const char* symbol;
    std::array<float, 6> cell;
    std::vector<std::array<float, 3>> vectors;
    char pm_k = 'N';
    bool magnetic_below = false;  // crystal + magnetic phase, "Magnetic symmetry below": lattice conditions only
  };
  const std::array<float, 6> mono{5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, ortho{5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f},
      tetra{5.0f, 5.0f, 7.0f, 90.0f, 90.0f, 90.0f}, hexa{5.0f, 5.0f, 7.0f, 90.0f, 90.0f, 120.0f},
      rhombo{5.0f, 5.0f, 14.0f, 90.0f, 90.0f, 120.0f}, cubic{7.0f, 7.0f, 7.0f, 90.0f, 90.0f, 90.0f};
  const float t = 1.0f / 3.0f;
  const Sat_Case cases[] = {
      {"P 1 2/m 1", mono, {{0.0f, 0.0f, 0.5f}}},
      {"P 1 2/m 1", mono, {{0.1f, 0.2f, 0.3f}}},
      {"P 1 2/m 1", mono, {{0.0f, 0.3f, 0.0f}}},
      {"P 1 2/m 1", mono, {{0.3f, 0.0f, 0.2f}}},
      {"P 1 2/m 1", mono, {{0.5f, 0.0f, 0.5f}}},
      {"P 1 21 1", mono, {{0.0f, 0.0f, 0.5f}}},
      {"P 1 21/c 1", mono, {{0.5f, 0.0f, 0.0f}}},
      {"C 1 2/m 1", mono, {{1.0f, 0.0f, 0.0f}}},
      {"C 1 2/c 1", mono, {{0.0f, 0.0f, 0.5f}}},
      {"P m m m", ortho, {{0.5f, 0.5f, 0.0f}}},
      {"P n m a", ortho, {{0.0f, 0.25f, 0.0f}}},
      {"P 21 21 21", ortho, {{0.1f, 0.2f, 0.3f}}},
      {"I m m m", ortho, {{1.0f, 0.0f, 0.0f}}},
      {"F d d d", ortho, {{0.0f, 0.0f, 1.0f}}},
      {"P 4/m m m", tetra, {{0.5f, 0.5f, 0.0f}}},
      {"P 4/m m m", tetra, {{0.2f, 0.0f, 0.0f}}},
      {"P 4/m m m", tetra, {{0.1f, 0.1f, 0.0f}}},
      {"P 4/m", tetra, {{0.2f, 0.1f, 0.0f}}},
      {"P 4/n b m", tetra, {{0.0f, 0.0f, 0.5f}}},
      {"I 41/a m d", tetra, {{0.0f, 0.0f, 1.0f}}},
      {"P 6/m m m", hexa, {{t, t, 0.0f}}},
      {"P 6/m m m", hexa, {{0.5f, 0.0f, 0.0f}}},
      {"P 63/m m c", hexa, {{0.0f, 0.0f, 0.5f}}},
      {"P -3 m 1", hexa, {{0.1f, 0.2f, 0.3f}}},
      {"R -3 m", rhombo, {{0.0f, 0.0f, 1.5f}}},
      {"R -3 m", rhombo, {{0.0f, 0.0f, 0.3f}}},
      {"P m -3 m", cubic, {{0.5f, 0.5f, 0.5f}}},
      {"P m -3 m", cubic, {{0.5f, 0.5f, 0.0f}}},
      {"P m -3 m", cubic, {{0.2f, 0.0f, 0.0f}}},
      {"F m -3 m", cubic, {{1.0f, 0.0f, 0.0f}}},
      {"F m -3 m", cubic, {{1.0f, 0.5f, 0.0f}}},
      {"I a -3", cubic, {{0.0f, 0.0f, 0.3f}}},
      {"P 4/m m m", tetra, {{0.5f, 0.5f, 0.0f}, {0.2f, 0.0f, 0.0f}}},
      {"P 4/m m m", tetra, {{0.2f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}}},
      {"P m -3 m", cubic, {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}},
      {"P 1 2/m 1", mono, {{0.0f, 0.3f, 0.0f}, {0.0f, -0.3f, 0.0f}}},
      {"P 1 2/m 1", mono, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, 'Y'},
      {"P 1 2/m 1", mono, {{0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f}}, 'Y'},
      {"P 1 1 2/m", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 100.0f}, {{0.5f, 0.0f, 0.0f}}, 'N', true},
      {"P 1 21/c 1", mono, {{0.0f, 0.0f, 0.5f}}, 'N', true},
      {"P -3 m 1", hexa, {{t, t, 0.0f}}, 'N', true},
      {"P -3 1 m", hexa, {{0.0f, 0.0f, 0.3f}}, 'N', true},
      {"P m -3 m", cubic, {{0.5f, 0.5f, 0.0f}}, 'N', true},
      {"F m -3 m", cubic, {{1.0f, 0.0f, 0.0f}}, 'N', true},
  };
  // Well inside the generated window (s from 0.057 to above 0.325).
  const double dmin = 1.0 / (2.0 * 0.32), dmax = 1.0 / (2.0 * 0.06);
  for (const Sat_Case& c : cases) {
    std::string name = std::string(c.symbol) + " k";
    for (const auto& k : c.vectors)
      name += " (" + std::to_string(k[0]) + " " + std::to_string(k[1]) + " " + std::to_string(k[2]) + ")";
    SCOPED_TRACE(name + (c.pm_k == 'Y' ? " with -k added" : "") + (c.magnetic_below ? ", magnetic symmetry below" : ""));
    // Replaces the run begun by SetUp, which has room for only 3000 reflections. The same 60000 is
    // passed to generate_reflections below, and the two have to agree.
    reflections_test::start_run(1, 60000, 10);
    configure({"", c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5], c.symbol, 10.0f, 60.0f, 1.5406f,
               0.0f, 0.0f});
    // Leaves the main reflections out. The rows sent to the script must all be satellites, which
    // the later check that the vector number is at least 1 enforces.
    phase_control.irf(1)(1) = -1;
    if (c.magnetic_below) {
      // Both settings have to follow configure, which puts jbt back to 0.
      phase_control.jbt(1) = 10;
      phase_state.mag_sym_below(1) = 1;
    }
    phase_control.nvk(1) = static_cast<int>(c.vectors.size());
    phase_control.pm_k(1) = c.pm_k;
    for (std::size_t j = 0; j < c.vectors.size(); ++j)
      for (int i = 0; i < 3; ++i) propagation_vectors.value(i + 1, static_cast<int>(j + 1), 1) = c.vectors[j][i];
    generate_reflections(1, 60000, 1);
    std::ostringstream in;
    // Nine significant digits carry a float without loss. The default of six would send 1/3 as
    // 0.333333 and move the satellites slightly away from the vector used here.
    in.precision(9);
    in << "{\"count\":true,\"symbol\":\"" << c.symbol << "\",\"cell\":[";
    for (int i = 0; i < 6; ++i) in << (i ? "," : "") << c.cell[static_cast<std::size_t>(i)];
    in << "],\"window\":[" << dmin << "," << dmax << "],\"vectors\":[";
    for (std::size_t j = 0; j < c.vectors.size(); ++j)
      in << (j ? "," : "") << "[" << c.vectors[j][0] << "," << c.vectors[j][1] << "," << c.vectors[j][2] << "]";
    in << "],\"rows\":[";
    const int n = reflection_phases.nrefl(1)(1);
    // An empty or nearly empty list would leave little to compare, so the case stops here.
    ASSERT_GT(n, 5);
    for (int i = 1; i <= n; ++i) {
      const auto u = unpack_reflection(irefs(i, 1));
      const int j = ihkl(i, 1);
      ASSERT_GE(j, 1);
      // Vector numbers count from 1, the array from 0.
      const auto& k = c.vectors[static_cast<std::size_t>(j - 1)];
      in << (i > 1 ? "," : "") << "{\"H\":[" << u.h + k[0] << "," << u.k + k[1] << "," << u.l + k[2]
         << "],\"icalc\":" << mlt(i, 1) << "}";
    }
    in << "]}";
    const auto res = klvr_test::run_python("tests/refinement/run/oracles/magnetic_shells.py", {}, in.str());
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream out(res.out);
    int shells = 0, wrong = 0;
    for (std::string line; std::getline(out, line);) {
      std::istringstream f(line);
      double d = 0, listed = 0, oracle = 0;
      int rows = 0;
      f >> d >> listed >> oracle >> rows;
      ++shells;
      // Both totals are sums of whole multiplicities, which a double holds exactly, so they are
      // compared without a tolerance. A mismatch is recorded but does not end the loop, and the
      // output names every shell that differs.
      if (listed != oracle) {
        ++wrong;
        ADD_FAILURE() << "shell d " << d << ": listed " << listed << " (" << rows << " rows), full sphere " << oracle;
      }
    }
    // Without this, a script that printed nothing would pass with zero wrong shells.
    EXPECT_GT(shells, 5);
    EXPECT_EQ(wrong, 0) << wrong << " of " << shells << " shells differ";
  }
}

TEST_F(ReflectionsGeneration, MagneticLatticeOnlySymbolBecomesCentric) {
  configure({"", 5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f, "C 1 2/m 1", 10.0f, 60.0f, 1.5406f, 0.0f, 0.0f});
  // Overwrites the symbol that configure passed to set_phase, so the generator starts from the
  // acentric "C 1" and has to turn it into "C -1" itself.
  phase_state.sg_symbol(1) = "C 1";
  phase_control.isy(1) = 1;
  phase_control.jbt(1) = 1;
  generate_reflections(1, 3000, 1);
  EXPECT_EQ(std::string(phase_state.sg_symbol(1).trimmed()), "C -1");
  EXPECT_GT(reflection_phases.nrefl(1)(1), 0);
  for (int i = 1; i <= reflection_phases.nrefl(1)(1); ++i) {
    const auto u = unpack_reflection(irefs(i, 1));
    // For negative odd sums % gives -1, which is also not 0, so the test holds for either sign.
    EXPECT_EQ((u.h + u.k) % 2, 0);  // C centring kept
  }
}

TEST_F(ReflectionsGeneration, OverflowStopsWithTheLimit) {
  // Room for 12 is too little here: d above 1 Angstrom already gives 11 reflections, and 4 4 0 and
  // 5 3 1 follow within the window.
  reflections_test::start_run(1, 12, 10);
  configure({"", 5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f, "F m -3 m", 10.0f, 150.0f, 1.5406f, 0.0f, 0.0f});
  std::string shown, value;
  Sink_Bodies bodies;
  bodies.stop_warning = [&](std::string_view t, std::int32_t) { shown = std::string(t); };
  bodies.value_line = [&](std::string_view t, std::int32_t iv, float, std::int32_t) {
    value = std::string(t) + "|" + std::to_string(iv);
  };
  install_sink_bodies(bodies);
  EXPECT_THROW(generate_reflections(1, 12, 1), rt::ProgramStopped);
  // The bodies hold references to local variables of this test, and this fixture has no TearDown
  // that removes them, so they are taken out before the test returns.
  reset_sink_bodies();
  EXPECT_EQ(shown, " Too many reflections ");
  // The number reported is the limit of 12, not how many reflections were found.
  EXPECT_EQ(value, " Too many reflections|12");
  rt::close_unit(7);
  EXPECT_NE(klvr_test::read_file("listing.out").find("12  Too many reflections"), std::string::npos);
}

TEST(ReflectionsPacking, WordsRoundTripAndRefuseOutOfRange) {
  struct Case {
    int h, k, l, c, p;
  };
  // The cases cover both ends of the index range, both components, and phases on either side of 8,
  // where the sign of the word changes.
  for (const Case& c : {Case{0, 0, 0, 1, 1}, Case{-128, 127, -1, 2, 8}, Case{127, -128, 5, 1, 9}, Case{3, -4, 5, 2, 11},
                        Case{-128, -128, -128, 2, 16}}) {
    std::int32_t w = 0;
    ASSERT_TRUE(pack_reflection(c.h, c.k, c.l, c.c, c.p, w));
    EXPECT_EQ(w<0, c.p> 8);
    const auto u = unpack_reflection(w);
    EXPECT_EQ(std::make_tuple(u.h, u.k, u.l, u.component, u.phase), std::make_tuple(c.h, c.k, c.l, c.c, c.p));
  }
  // A marker value: a refused call must leave the output word as it was, which the check for 77
  // after the four refusals shows.
  std::int32_t w = 77;
  EXPECT_FALSE(pack_reflection(128, 0, 0, 1, 1, w));  // would alias (-128,0,0) of component 2
  EXPECT_FALSE(pack_reflection(0, -129, 0, 1, 1, w));
  EXPECT_FALSE(pack_reflection(0, 0, 0, 3, 1, w));
  EXPECT_FALSE(pack_reflection(0, 0, 0, 1, 17, w));
  EXPECT_EQ(w, 77);
  // Phase 11: negative with p' = 3.
  ASSERT_TRUE(pack_reflection(1, 2, 3, 1, 11, w));
  // The minus applies before the shift. Phases above 8 are stored as the negative of a word
  // holding p' = phase - 8 from bit 27 up, so phase 11 gives 3.
  EXPECT_EQ(-w >> 27, 3);
}

}  // namespace
