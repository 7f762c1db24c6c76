// ctest-labels: oracle
#include "refinement/cycles/microstructure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "refinement/cycles/derivative_row.h"
#include "platform/runtime/stop.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/oracle.h"

namespace t = tessaro;

namespace {

using Derivs = t::Microstructure_Derivatives;

std::string stop_text;

void set_cell(float a, float b, float c, float al, float be, float ga) {
  // As the control-file reader leaves them: the cell record, the direct
  // cell of the phase in the pattern and the metric coefficients in slots
  // 6 to 11.
  auto& cell = t::phase_cells(1);
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, b, c), rt::Vec3<float>(al, be, ga), cell);
  t::phase_pattern_state.cell_parameters(1)(1) = {a, b, c, al, be, ga};
  const float metric[6] = {cell.GR(1, 1),        cell.GR(2, 2),        cell.GR(3, 3),
                           2.0f * cell.GR(2, 3), 2.0f * cell.GR(1, 3), 2.0f * cell.GR(1, 2)};
  for (int i = 0; i < 6; ++i) t::phase_pattern_parameters.value(1, 6 + i, 1) = metric[i];
}

float q_of(float h, float k, float l) {
  const auto qf = t::reciprocal_quadratic_form(1, 1);
  const float v[3] = {h, k, l};
  float q = 0.0f;
  for (int i = 1; i <= 3; ++i)
    for (int j = i; j <= 3; ++j) q += qf(i, j) * v[i - 1] * v[j - 1];
  return q;
}

float& slot(int s) { return t::phase_pattern_parameters.value(1, s, 1); }

// A condition row n1 h + n2 k + n3 l = n4 n + n5, by a search over n.
bool row_holds_by_search(const std::array<std::int32_t, 5>& n, int h, int k, int l) {
  const int m = n[0] * h + n[1] * k + n[2] * l;
  for (int j = -60; j <= 60; ++j)
    if (n[3] * j + n[4] == m) return true;
  return false;
}

// Every reflection of the box -4 .. 4 but 0 0 0.
template <class F>
void for_box_reflections(F f) {
  for (int h = -4; h <= 4; ++h)
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l)
        if (h != 0 || k != 0 || l != 0) f(h, k, l);
}

class CyclesMicrostructure : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    t::deallocate_refinement_arrays();
    t::run_dimensions.npatt = 1;
    t::run_dimensions.maxpoint = 20;
    t::run_dimensions.maxreflx = 10;
    t::run_dimensions.maxparam = 10;
    t::run_dimensions.maxoverl = 10;
    t::allocate_refinement_arrays();
    t::init_global_state();
    t::pattern_control.uni(1) = 0;
    t::pattern_control.lambda1(1) = 1.54056f;
    t::pattern_control.lambda2(1) = 1.54439f;
    t::pattern_blocks.dtt1_total(1) = 5000.0f;
    t::pattern_parameters.value(2, 1) = 4000.0f;
    set_cell(5.1f, 6.3f, 7.2f, 90.0f, 100.0f, 90.0f);
    stop_text.clear();
    t::Sink_Bodies b;
    b.stop_warning = [](std::string_view text, std::int32_t) { stop_text = std::string(text); };
    t::install_sink_bodies(b);
  }
  void TearDown() override {
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  static void strain(float h, float k, float l, float& v, Derivs* d = nullptr, int reflection = 1) {
    const float q = q_of(h, k, l);
    if (d)
      t::strain_broadening_laue(1, reflection, h, k, l, 1, v, q, t::reciprocal_quadratic_form(1, 1),
                                rt::View1<float>(d->data(), 21));
    else
      t::strain_broadening_laue(1, reflection, h, k, l, 1, v, q, t::reciprocal_quadratic_form(1, 1));
  }
  static void size(float h, float k, float l, float& v, Derivs* d = nullptr) {
    const float q = q_of(h, k, l);
    std::optional<rt::View1<float>> dv;
    if (d) dv = rt::View1<float>(d->data(), 21);
    t::anisotropic_size_broadening(1, 1, 1, h, k, l, 1, v, q, t::reciprocal_quadratic_form(1, 1), dv);
  }
  static void shift(float h, float k, float l, float& v, Derivs* d = nullptr) {
    const float q = q_of(h, k, l);
    std::optional<rt::View1<float>> dv;
    if (d) dv = rt::View1<float>(d->data(), 21);
    t::anisotropic_peak_shift(1, 1, 1, h, k, l, 1, 0.3f, v, q, t::reciprocal_quadratic_form(1, 1), dv);
  }
};

TEST_F(CyclesMicrostructure, ReflectionNumberLimit) {
  t::phase_control.str(1) = 0;
  t::phase_pattern_state.strain_model(1) = 2;
  slot(18) = 1.0f;
  float v = -1.0f;
  strain(1, 0, 0, v, nullptr, 10);  // equal to MaxREFLX: accepted
  EXPECT_GT(v, 0.0f);
  EXPECT_TRUE(stop_text.empty());
  EXPECT_THROW(strain(1, 0, 0, v, nullptr, 11), rt::ProgramStopped);
  EXPECT_EQ(stop_text, "  Too many reflections passed to STRAIN!");
}

// Models without a rule give 0 and a zeroed derivative vector.
TEST_F(CyclesMicrostructure, ZeroModels) {
  for (int i = 18; i <= 32; ++i) slot(i) = 0.7f;
  struct Case {
    int str, model;
  } cases[] = {{0, 0}, {0, 12}, {0, -3}, {4, 0}, {4, 15}, {4, -5}};
  for (const auto& c : cases) {
    t::phase_control.str(1) = c.str;
    t::phase_pattern_state.strain_model(1) = c.model;
    Derivs d;
    d.fill(9.0f);
    float v = 9.0f;
    strain(1, 2, 3, v, &d);
    EXPECT_EQ(v, 0.0f) << c.str << " " << c.model;
    for (float x : d) EXPECT_EQ(x, 0.0f) << c.str << " " << c.model;
  }
  // Size model 0 and shift model 0 likewise.
  t::phase_control.str(1) = 0;
  t::phase_pattern_state.size_model(1) = 0;
  t::phase_model_state.mods(1) = 0;
  slot(51) = 1.0f;
  slot(38) = 1.0f;
  Derivs d;
  d.fill(9.0f);
  float v = 9.0f;
  size(1, 2, 3, v, &d);
  EXPECT_EQ(v, 0.0f);
  for (float x : d) EXPECT_EQ(x, 0.0f);
  d.fill(9.0f);
  v = 9.0f;
  shift(1, 2, 3, v, &d);
  EXPECT_EQ(v, 0.0f);
  for (float x : d) EXPECT_EQ(x, 0.0f);
}

TEST_F(CyclesMicrostructure, ModelNineIgnoresThePatternKind) {
  t::phase_control.str(1) = 0;
  t::phase_pattern_state.strain_model(1) = 9;
  slot(18) = 0.37f;
  for (int uni : {0, 1, 2, 7}) {
    t::pattern_control.uni(1) = uni;
    float v = 0.0f;
    strain(1, 2, 3, v);
    EXPECT_FLOAT_EQ(v, 0.37f) << uni;
  }
  // Any other model returns 0 in a pattern of unknown kind.
  t::phase_pattern_state.strain_model(1) = 2;
  float v = 1.0f;
  strain(1, 2, 3, v);
  EXPECT_EQ(v, 0.0f);
}

TEST_F(CyclesMicrostructure, QuarticFormWithoutLaueCodeIsTheCellDistribution) {
  for (int i = 18; i <= 32; ++i) slot(i) = 0.01f * static_cast<float>(i - 15);
  t::phase_control.laue(1) = 2;
  t::phase_control.str(1) = 3;
  float ref = 0.0f;
  strain(1, 2, 3, ref);
  ASSERT_GT(ref, 0.0f);
  t::phase_control.str(1) = 1;
  for (int code : {0, -1, -3, 15}) {
    t::phase_pattern_state.strain_model(1) = code;
    float v = 0.0f;
    strain(1, 2, 3, v);
    EXPECT_EQ(v, ref) << code;
  }
}

TEST_F(CyclesMicrostructure, HexagonalCellDistributionCorrelation) {
  set_cell(4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f);
  t::phase_control.str(1) = 3;
  t::phase_control.laue(1) = 12;
  slot(18) = 0.02f;
  slot(19) = 0.03f;
  const float h = 1, k = 1, l = 2;
  const double q = q_of(h, k, l);
  const double da = -8.0 * (h * h + h * k + k * k) / (3.0 * 64.0), dc = -2.0 * l * l / 216.0;
  const double f = 1.8203743e-4 / (q * q);
  for (float angle : {0.0f, 90.0f}) {
    slot(20) = angle;
    float v = 0.0f;
    strain(h, k, l, v);
    const double expect = angle == 0.0f ? f * (0.02 * 0.02 * da * da + 0.03 * 0.03 * dc * dc)
                                        : f * (0.02 * da + 0.03 * dc) * (0.02 * da + 0.03 * dc);
    EXPECT_NEAR(v, expect, 1e-5 * expect) << angle;
  }
}

TEST_F(CyclesMicrostructure, HarmonicsWithTheUniqueAxisB) {
  t::phase_control.str(1) = 4;
  t::phase_pattern_state.strain_model(1) = 2;
  for (int i = 18; i <= 32; ++i) slot(i) = 0.0f;
  slot(19) = 1.0f;  // Y20 alone
  float v = 0.0f;
  strain(0, 2, 0, v);
  EXPECT_NEAR(v, 1.8203743e-4f, 1e-9f);  // F * Y20^2 with Y20 = 1
  slot(19) = 0.0f;
  slot(20) = 1.0f;  // Y22+
  slot(21) = 1.0f;  // Y22-
  strain(0, 2, 0, v);
  EXPECT_NEAR(v, 0.0f, 1e-12f);
}

// The trigonal S_211 and D4_211 terms take one value on equivalent
// reflections of -3m (hexagonal axes): (1,0,1) and (0,-1,1).
TEST_F(CyclesMicrostructure, TrigonalQuarticTermIsInvariant) {
  set_cell(4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f);
  for (int code : {6, 7}) {
    t::phase_control.str(1) = 1;
    t::phase_pattern_state.strain_model(1) = code;
    for (int i = 18; i <= 32; ++i) slot(i) = 0.0f;
    slot(21) = 1.0f;  // S_211
    float a = 0.0f, b = 0.0f;
    strain(1, 0, 1, a);
    strain(0, -1, 1, b);
    EXPECT_GT(a, 0.0f);
    EXPECT_FLOAT_EQ(a, b) << code;
    t::phase_model_state.mods(1) = 100 + code;
    for (int i = 64; i <= 90; ++i) slot(i) = 0.0f;
    slot(73) = 1.0f;  // D4_211
    shift(1, 0, 1, a);
    shift(0, -1, 1, b);
    EXPECT_NE(a, 0.0f);
    EXPECT_FLOAT_EQ(a, b) << code;
  }
}

// Cubic shifts: (1,1,0), (1,0,1) and (1,-1,0) are equivalent in m3m.
TEST_F(CyclesMicrostructure, CubicQuadraticShiftIsInvariant) {
  set_cell(5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f);
  for (int mods : {113, 114}) {
    t::phase_model_state.mods(1) = mods;
    for (int i = 64; i <= 90; ++i) slot(i) = 0.0f;
    slot(64) = 0.5f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    shift(1, 1, 0, a);
    shift(1, 0, 1, b);
    shift(1, -1, 0, c);
    EXPECT_NE(a, 0.0f);
    EXPECT_FLOAT_EQ(a, b);
    EXPECT_FLOAT_EQ(a, c);
  }
}

// The reflections equivalent to each of `reflections` ("h k l" lines) in
// the group of `symbol`, as gemmi gives them: a set a reflection, the
// reflection itself first.
using Hkl = std::array<float, 3>;
std::vector<std::vector<Hkl>> gemmi_equivalents(const char* symbol, const char* reflections) {
  const auto r =
      klvr_test::run_python("tests/refinement/cycles/oracles/pv_equivalent_reflections.py", {symbol}, reflections);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<Hkl>> sets;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream triples(line);
    std::vector<Hkl>& set = sets.emplace_back();
    for (std::string triple; std::getline(triples, triple, ';');) {
      std::istringstream in(triple);
      Hkl& h = set.emplace_back();
      in >> h[0] >> h[1] >> h[2];
    }
  }
  return sets;
}
std::string hkl_text(const Hkl& h) {
  std::ostringstream o;
  o << h[0] << " " << h[1] << " " << h[2];
  return o.str();
}

// Every S_HKL strain form and every quadratic/quartic shift form takes one
// value on all reflections equivalent under its Laue class (gemmi).
TEST_F(CyclesMicrostructure, LaueFormsAgainstGemmiEquivalents) {
  struct Group {
    int code;
    const char* symbol;
  } groups[] = {{1, "P -1"},      {2, "P 1 2/m 1"}, {-2, "P 1 1 2/m"}, {3, "P m m m"}, {4, "P 4/m"},
                {5, "P 4/m m m"}, {6, "R -3:H"},    {7, "R -3 m:H"},   {8, "P -3"},    {9, "P -3 m 1"},
                {10, "P -3 1 m"}, {11, "P 6/m"},    {12, "P 6/m m m"}, {13, "P m -3"}, {14, "P m -3 m"}};
  const char* reflections = "1 2 3\n2 -1 4\n3 1 1\n1 0 2\n2 2 1\n";
  for (int i = 18; i <= 32; ++i) slot(i) = 0.1f + 0.03f * static_cast<float>(i - 18);
  for (int i = 64; i <= 90; ++i) slot(i) = 0.2f - 0.017f * static_cast<float>(i - 64);
  const rt::Mat3<float> qf;  // not read by these forms
  for (const auto& g : groups) {
    const std::vector<std::vector<Hkl>> sets = gemmi_equivalents(g.symbol, reflections);
    ASSERT_FALSE(sets.empty()) << g.symbol;
    t::phase_control.str(1) = 1;
    t::phase_pattern_state.strain_model(1) = g.code;
    t::phase_model_state.mods(1) = g.code == -2 ? -102 : 100 + g.code;
    for (const std::vector<Hkl>& set : sets) {
      bool first = true;
      float s0 = 0.0f, h0 = 0.0f;
      for (const Hkl& hkl : set) {
        float s = 0.0f, sh = 0.0f;
        t::strain_broadening_laue(1, 1, hkl[0], hkl[1], hkl[2], 1, s, 1.0f, qf);
        t::anisotropic_peak_shift(1, 1, 1, hkl[0], hkl[1], hkl[2], 1, 0.3f, sh, 1.0f, qf);
        if (first) {
          s0 = s;
          h0 = sh;
          first = false;
          EXPECT_NE(s0, 0.0f) << g.symbol;
          continue;
        }
        EXPECT_NEAR(s, s0, 1e-5f * std::fabs(s0)) << g.symbol << " " << hkl_text(hkl) << " of " << hkl_text(set[0]);
        EXPECT_NEAR(sh, h0, 1e-5f * std::fabs(h0) + 1e-9f)
            << g.symbol << " " << hkl_text(hkl) << " of " << hkl_text(set[0]);
      }
    }
    EXPECT_EQ(sets.size(), 5u) << g.symbol;
  }
}

// The spherical-harmonic strain form of each Laue code, on a cell of that
// class, takes one value on equivalent reflections (gemmi); the trigonal
// classes with mirrors tell -3m1 (mirrors normal to a) from -31m (mirrors
// containing a). The cell record as the set-up forms it (x along a*) and
// as the cycle's results form it (x along a) give the same values.
TEST_F(CyclesMicrostructure, HarmonicFormsAgainstGemmiEquivalents) {
  struct Group {
    int code, size_model;  // strain Laue code; size model of the class (0: none)
    const char* symbol;
    float a, b, c, al, be, ga;
  } groups[] = {{1, 22, "P -1", 5.1f, 6.3f, 7.2f, 80.0f, 100.0f, 95.0f},
                {2, 15, "P 1 2/m 1", 5.1f, 6.3f, 7.2f, 90.0f, 100.0f, 90.0f},
                {-2, 0, "P 1 1 2/m", 5.1f, 6.3f, 7.2f, 90.0f, 90.0f, 105.0f},
                {3, 18, "P m m m", 5.1f, 6.3f, 7.2f, 90.0f, 90.0f, 90.0f},
                {4, 21, "P 4/m", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 90.0f},
                {5, 0, "P 4/m m m", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 90.0f},
                {6, 20, "R -3:H", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {7, 16, "R -3 m:H", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {6, 0, "R -3:R", 5.1f, 5.1f, 5.1f, 75.0f, 75.0f, 75.0f},
                {7, 0, "R -3 m:R", 5.1f, 5.1f, 5.1f, 75.0f, 75.0f, 75.0f},
                {8, 20, "P -3", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {9, 16, "P -3 m 1", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {10, 0, "P -3 1 m", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {11, 19, "P 6/m", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {12, 0, "P 6/m m m", 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f},
                {13, 17, "P m -3", 5.1f, 5.1f, 5.1f, 90.0f, 90.0f, 90.0f},
                {14, 0, "P m -3 m", 5.1f, 5.1f, 5.1f, 90.0f, 90.0f, 90.0f}};
  const char* reflections = "1 2 3\n2 -1 4\n3 1 1\n1 0 2\n";
  for (int i = 18; i <= 32; ++i) slot(i) = 0.1f + 0.03f * static_cast<float>(i - 18);
  for (int i = 51; i <= 59; ++i) slot(i) = 0.4f - 0.07f * static_cast<float>(i - 51);
  t::phase_control.str(1) = 4;
  for (const auto& g : groups) {
    std::vector<float> first_frame;
    for (const bool along_a : {false, true}) {
      set_cell(g.a, g.b, g.c, g.al, g.be, g.ga);
      if (along_a)
        klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(g.a, g.b, g.c), rt::Vec3<float>(g.al, g.be, g.ga),
                                               t::phase_cells(1), "A");
      std::size_t row = 0;
      t::phase_pattern_state.strain_model(1) = g.code;
      t::phase_pattern_state.size_model(1) = g.size_model;
      const std::vector<std::vector<Hkl>> sets = gemmi_equivalents(g.symbol, reflections);
      ASSERT_FALSE(sets.empty()) << g.symbol;
      for (const std::vector<Hkl>& set : sets) {
        bool first = true;
        float v0 = 0.0f, w0 = 0.0f;
        for (const Hkl& hkl : set) {
          const float h = hkl[0], k = hkl[1], l = hkl[2];
          const std::string triple = hkl_text(hkl), line = hkl_text(set[0]);
          float v = 0.0f, w = 0.0f;
          strain(h, k, l, v);
          size(h, k, l, w);
          if (first) {
            v0 = v;
            w0 = w;
            first = false;
            EXPECT_GT(v0, 0.0f) << g.symbol;
            if (!along_a) {
              first_frame.push_back(v0);
            } else if (row < first_frame.size()) {
              EXPECT_NEAR(v0, first_frame[row], 1e-5f * v0) << g.symbol << " " << triple << ", x along a";
            }
            ++row;
            if (g.size_model != 0) {
              EXPECT_NE(w0, 0.0f) << g.symbol;
            }
            continue;
          }
          EXPECT_NEAR(v, v0, 1e-4f * v0) << g.symbol << " " << triple << " of " << line;
          EXPECT_NEAR(w, w0, 1e-4f * std::fabs(w0)) << g.symbol << " size " << triple << " of " << line;
        }
      }
    }
  }
}

// Each harmonic of the Laue classes' sets is a fixed multiple of the real
// or the imaginary part of the spherical harmonic Y_l^m of its name
// (scipy): a wrong monomial, or x for y, shows as a ratio that changes
// from one direction to the next.
TEST(LaueHarmonics, ProportionalToSphericalHarmonics) {
  namespace mh = t::microstructure_harmonics;
  struct Row {
    const char* name;
    mh::Harmonic f;
    int l, m;
    bool imaginary;
  } rows[] = {{"Y20", mh::y20, 2, 0, false},   {"Y21+", mh::y21p, 2, 1, false}, {"Y21-", mh::y21m, 2, 1, true},
              {"Y22+", mh::y22p, 2, 2, false}, {"Y22-", mh::y22m, 2, 2, true},  {"Y40", mh::y40, 4, 0, false},
              {"Y42+", mh::y42p, 4, 2, false}, {"Y42-", mh::y42m, 4, 2, true},  {"Y43+", mh::y43p, 4, 3, false},
              {"Y43-", mh::y43m, 4, 3, true},  {"Y44+", mh::y44p, 4, 4, false}, {"Y44-", mh::y44m, 4, 4, true},
              {"Y60", mh::y60, 6, 0, false},   {"Y63+", mh::y63p, 6, 3, false}, {"Y63-", mh::y63m, 6, 3, true},
              {"Y64+", mh::y64p, 6, 4, false}, {"Y64-", mh::y64m, 6, 4, true},  {"Y66+", mh::y66p, 6, 6, false},
              {"Y66-", mh::y66m, 6, 6, true}};
  const std::array<std::array<float, 3>, 5> dirs = {
      {{0.3f, 0.5f, 0.81f}, {-0.7f, 0.2f, 0.4f}, {0.1f, -0.9f, -0.3f}, {0.6f, 0.6f, -0.2f}, {-0.25f, -0.45f, 0.7f}}};
  std::ostringstream in;
  for (const auto& r : rows)
    for (const auto& d : dirs)
      in << r.l << ' ' << r.m << ' ' << r.imaginary << ' ' << d[0] << ' ' << d[1] << ' ' << d[2] << '\n';
  const auto res = klvr_test::run_python_code(
      "import sys, math\n"
      "from scipy.special import sph_harm\n"
      "for line in sys.stdin:\n"
      "    l, m, im, x, y, z = line.split()\n"
      "    x, y, z = float(x), float(y), float(z)\n"
      "    r = math.sqrt(x*x + y*y + z*z)\n"
      "    v = sph_harm(int(m), int(l), math.atan2(y, x), math.acos(z / r))\n"
      "    print(repr(v.imag if im == '1' else v.real))\n",
      {}, in.str());
  ASSERT_EQ(res.status, 0) << res.err;
  std::istringstream out(res.out);
  for (const auto& r : rows) {
    double ratio = 0.0;
    for (const auto& d : dirs) {
      double want = 0.0;
      ASSERT_TRUE(out >> want) << r.name;
      const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double got = r.f(mh::Unit_Vector{d[0] / n, d[1] / n, d[2] / n});
      if (ratio == 0.0) {
        ratio = got / want;
        continue;
      }
      EXPECT_NEAR(got, ratio * want, 2e-5 * std::fabs(ratio)) << r.name << " at " << d[0] << " " << d[1] << " " << d[2];
    }
  }
}

// Each harmonic size model takes the harmonics of its Laue class: with the
// same coefficients, the size derivatives Fs Y_i and the strain harmonic
// derivatives 2 F s Y_i (Str 4, the class's Laue code) give the same Y_i,
// and nothing past the class's count. Model 21 builds its unit vector from
// Q, the same vector as the Cartesian one on its cell; models 19 and 20
// build theirs from Q with x along a*, 30 degrees from the strain
// harmonics' x along a: there Y66+- change sign (model 19) and Y43+ is the
// strain's Y43-, Y43- its -Y43+ (model 20).
TEST_F(CyclesMicrostructure, SizeHarmonicsAreThoseOfTheLaueClass) {
  struct Pair {
    int size_model, laue, count;
    float a, b, c, al, be, ga;
    std::array<int, 9> from;  // the strain entry of each size entry, signed from 1
  };
  constexpr std::array<int, 9> same = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Pair pairs[] = {{15, 2, 9, 5.1f, 6.3f, 7.2f, 90.0f, 100.0f, 90.0f, same},
                        {16, 9, 7, 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f, same},
                        {17, 13, 5, 5.1f, 5.1f, 5.1f, 90.0f, 90.0f, 90.0f, same},
                        {18, 3, 6, 5.1f, 6.3f, 7.2f, 90.0f, 90.0f, 90.0f, same},
                        {19, 11, 6, 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f, {1, 2, 3, 4, -5, -6}},
                        {20, 8, 5, 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 120.0f, {1, 2, 3, 5, -4}},
                        {21, 4, 8, 5.1f, 5.1f, 7.2f, 90.0f, 90.0f, 90.0f, same},
                        {22, 1, 6, 5.1f, 6.3f, 7.2f, 80.0f, 100.0f, 95.0f, same}};
  for (int i = 1; i <= 9; ++i) slot(17 + i) = slot(50 + i) = 0.4f - 0.07f * static_cast<float>(i);
  t::phase_control.str(1) = 4;
  for (const auto& pr : pairs) {
    set_cell(pr.a, pr.b, pr.c, pr.al, pr.be, pr.ga);
    t::phase_pattern_state.strain_model(1) = pr.laue;
    t::phase_pattern_state.size_model(1) = pr.size_model;
    for (const auto& hkl : {std::array<float, 3>{1, 2, 3}, std::array<float, 3>{3, -1, 1}}) {
      Derivs ds, dz;
      float v = 0.0f, w = 0.0f;
      strain(hkl[0], hkl[1], hkl[2], v, &ds);
      size(hkl[0], hkl[1], hkl[2], w, &dz);
      // dz_i / ds_i = Fs / (2 F s) for every harmonic of the class.
      const double ratio = static_cast<double>(dz[0]) / static_cast<double>(ds[0]);
      for (int i = 0; i < 21; ++i) {
        if (i >= pr.count) {
          EXPECT_EQ(dz[static_cast<std::size_t>(i)], 0.0f) << pr.size_model << " entry " << i + 1;
          EXPECT_EQ(ds[static_cast<std::size_t>(i)], 0.0f) << pr.laue << " entry " << i + 1;
          continue;
        }
        const int from = pr.from[static_cast<std::size_t>(i)];
        const double z = dz[static_cast<std::size_t>(i)];
        const double y = (from < 0 ? -1.0 : 1.0) * ds[static_cast<std::size_t>(std::abs(from) - 1)] * ratio;
        EXPECT_NEAR(z, y, 1e-5 * std::fabs(static_cast<double>(dz[0])))
            << "size model " << pr.size_model << " against Laue code " << pr.laue << " entry " << i + 1;
      }
    }
  }
}

// Strain models 1 .. 11 and both cell-distribution forms against a numpy
// rewrite in double, in the three pattern kinds.
TEST_F(CyclesMicrostructure, StrainModelsAgainstNumpy) {
  struct Cell {
    float v[6];
  };
  const Cell monoclinic{{5.1f, 6.3f, 7.2f, 90.0f, 100.0f, 90.0f}};
  const Cell hexagonal{{4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f}};
  const Cell tilted{{5.1f, 5.4f, 7.2f, 90.0f, 90.0f, 104.0f}};
  struct Case {
    int str, model, laue;
    const Cell* cell;
  };
  std::vector<Case> cases;
  for (int m = 1; m <= 11; ++m)
    cases.push_back({0, m, 3, m == 8 ? &hexagonal : (m == 3 || m == 4) ? &tilted : &monoclinic});
  cases.push_back({3, 0, 2, &monoclinic});
  cases.push_back({3, 0, 3, &tilted});
  cases.push_back({5, 0, 9, &hexagonal});
  const float refl[][3] = {{1, 2, 3}, {2, -1, 1}, {3, 0, 2}, {-1, 2, 4}};
  const std::array<float, 3> axis = {0.3f, 0.2f, 1.0f};
  struct Kind {
    int uni;
    double f;
  } kinds[] = {{0, 1.8203743e-4}, {1, 2.5e-9 * 5000.0 * 5000.0}, {2, 1.0e-8 * 5000.0}};
  for (int i = 0; i < 15; ++i) slot(18 + i) = 0.02f + 0.013f * static_cast<float>(i);
  slot(20) = 35.0f;  // correlation angle of the hexagonal form
  for (int i = 22; i <= 27; ++i) slot(i) = 10.0f * static_cast<float>(i - 21);  // correlation angles
  std::ostringstream in;
  std::vector<float> got;
  for (const auto& k : kinds) {
    t::pattern_control.uni(1) = k.uni;
    for (const auto& c : cases) {
      const float* cv = c.cell->v;
      set_cell(cv[0], cv[1], cv[2], cv[3], cv[4], cv[5]);
      t::phase_control.str(1) = c.str;
      t::phase_control.laue(1) = c.laue;
      t::phase_pattern_state.strain_model(1) = c.model;
      t::phase_pattern_state.strain_axis(1) = {axis[0], axis[1], axis[2], q_of(axis[0], axis[1], axis[2])};
      for (const auto& r : refl) {
        float v = 0.0f;
        strain(r[0], r[1], r[2], v);
        got.push_back(v);
        in << "{\"family\": \"" << (c.str == 0 ? "model" : "cell") << "\", \"model\": " << c.model
           << ", \"laue\": " << c.laue << ", \"hkl\": [" << r[0] << ", " << r[1] << ", " << r[2] << "], \"cell\": [";
        for (int i = 0; i < 6; ++i) in << (i ? ", " : "") << static_cast<double>(cv[i]);
        in << "], \"p\": [";
        for (int i = 0; i < 15; ++i) in << (i ? ", " : "") << static_cast<double>(slot(18 + i));
        in << "], \"F\": " << k.f << ", \"axis\": [" << axis[0] << ", " << axis[1] << ", " << axis[2] << "]}\n";
      }
    }
  }
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/pv_strain_models.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (std::size_t i = 0; i < got.size(); ++i) {
    double want = 0.0;
    ASSERT_TRUE(out >> want) << i;
    EXPECT_NE(want, 0.0) << "case " << i;
    EXPECT_NEAR(got[i], want, 2e-5 * std::fabs(want) + 1e-30) << "case " << i;
  }
}

// Derivatives against central differences of the value in each parameter.
// The slot of derivative entry i is given by slot_of.
struct Derivative_Case {
  const char* name;
  int kind;  // 0 strain, 1 size, 2 shift
  int str, model, laue, count;
  std::function<int(int)> slot_of;
};

TEST_F(CyclesMicrostructure, DerivativesAgainstDifferences) {
  auto strain_slot = [](int i) { return 17 + i; };
  auto size_slot = [](int i) { return 50 + i; };
  auto shift_slot = [](int n2) { return [n2](int i) { return i <= n2 ? 63 + i : 70 + (i - n2 - 1); }; };
  std::vector<Derivative_Case> cases;
  for (int m = 1; m <= 11; ++m)
    cases.push_back({"strain model", 0, 0, m, 3, m == 9 ? 4 : m == 10 ? 6 : m == 11 ? 8 : 3, strain_slot});
  const int quartic_counts[][2] = {{1, 15}, {2, 9}, {-2, 9}, {3, 6}, {4, 4}, {6, 4}, {8, 3}, {13, 2}};
  for (const auto& c : quartic_counts) cases.push_back({"S_HKL", 0, 1, c[0], 3, c[1], strain_slot});
  const int harmonic_counts[][2] = {{1, 6}, {2, 9},  {3, 6},  {4, 8},  {5, 6}, {6, 5},
                                    {7, 7}, {11, 6}, {12, 5}, {13, 5}, {14, 4}};
  for (const auto& c : harmonic_counts) cases.push_back({"harmonics", 0, 4, c[0], 3, c[1], strain_slot});
  cases.push_back({"cell distribution", 0, 3, 0, 3, 10, strain_slot});
  cases.push_back({"hexagonal cell distribution", 0, 3, 0, 9, 3, strain_slot});
  for (int m : {1, -1, 15, 16, 17, 18, 19, 20, 21, 22, 30})
    cases.push_back({"size", 1, 0, m, 3, m == 30 ? 6 : 9, size_slot});
  const int shift_counts[][3] = {{101, 6, 15}, {102, 4, 9}, {-102, 4, 9}, {103, 3, 6},
                                 {104, 2, 4},  {106, 2, 4}, {108, 2, 3},  {113, 1, 2}};
  for (const auto& c : shift_counts) cases.push_back({"shift", 2, 0, c[0], 3, c[1] + c[2], shift_slot(c[1])});
  t::phase_pattern_state.strain_axis(1) = {0.3f, 0.2f, 1.0f, q_of(0.3f, 0.2f, 1.0f)};
  t::phase_pattern_state.size_axis(1) = {1.0f, 0.0f, 0.2f, q_of(1.0f, 0.0f, 0.2f)};
  const float hkl[3] = {2.0f, 1.0f, 3.0f};
  for (const auto& c : cases) {
    t::phase_control.str(1) = c.str;
    t::phase_control.laue(1) = c.laue;
    t::phase_pattern_state.strain_model(1) = c.model;
    t::phase_pattern_state.size_model(1) = c.model;
    t::phase_model_state.mods(1) = c.model;
    for (int i = 1; i <= 21; ++i) {
      slot(17 + i) = 0.05f + 0.01f * static_cast<float>(i);
      slot(50 + i) = 0.3f + 0.05f * static_cast<float>(i);
      slot(63 + i) = 0.02f * static_cast<float>(i);
      slot(70 + i) = 0.01f * static_cast<float>(i);
    }
    auto eval = [&](Derivs* d) {
      float v = 0.0f;
      if (c.kind == 0) strain(hkl[0], hkl[1], hkl[2], v, d);
      if (c.kind == 1) size(hkl[0], hkl[1], hkl[2], v, d);
      if (c.kind == 2) shift(hkl[0], hkl[1], hkl[2], v, d);
      return static_cast<double>(v);
    };
    Derivs d;
    const double v0 = eval(&d);
    Derivs dd;
    EXPECT_EQ(eval(nullptr), v0) << c.name << " " << c.model;
    double scale = 0.0;
    for (int i = 1; i <= c.count; ++i)
      scale = std::max(scale, std::fabs(static_cast<double>(d[static_cast<std::size_t>(i - 1)])));
    for (int i = 1; i <= 21; ++i) {
      const double got = d[static_cast<std::size_t>(i - 1)];
      if (i > c.count) {
        EXPECT_EQ(got, 0.0) << c.name << " " << c.model << " entry " << i;
        continue;
      }
      float& p = slot(c.slot_of(i));
      const float p0 = p, e = 0.01f * std::max(std::fabs(p0), 0.1f);
      p = p0 + e;
      const double vp = eval(&dd);
      p = p0 - e;
      const double vm = eval(&dd);
      p = p0;
      const double num = (vp - vm) / (2.0 * static_cast<double>(e));
      EXPECT_NEAR(got, num, 2e-3 * scale + 1e-12) << c.name << " " << c.model << " entry " << i;
    }
  }
}

// The shift derivatives reach the rows of the slots whose values move the
// shift: with every slot of 38 .. 84 refined (parameter s - 37), each
// parameter's entry of the row against the central difference of the shift
// in its slot, for every model (the quartic coefficients once took the
// entries of the quadratic ones, and the coefficients of the Laue forms also
// reached Shift1 .. Shift3).
TEST_F(CyclesMicrostructure, ShiftDerivativesReachTheRowsOfTheirSlots) {
  t::deallocate_refinement_arrays();
  t::run_dimensions.maxparam = 50;
  t::allocate_refinement_arrays();
  t::init_global_state();
  set_cell(5.1f, 6.3f, 7.2f, 90.0f, 100.0f, 90.0f);
  constexpr int first = 38, last = 84, n = last - first + 1;
  for (int s = first; s <= last; ++s) {
    t::phase_pattern_parameters.number(1, s, 1) = s - first + 1;
    t::phase_pattern_parameters.codes[decltype(t::phase_pattern_parameters)::idx(1, s, 1)] = 1.0f;
  }
  t::phase_pattern_state.shift_axis(1) = {0.3f, 0.2f, 1.0f, q_of(0.3f, 0.2f, 1.0f)};
  std::vector<int> models = {1, -1, -3};
  for (int m = 101; m <= 114; ++m) models.push_back(m);
  models.push_back(-102);
  t::phase_model_state.shift_cond_n(1)[0] = {1, 0, 0, 2, 0};  // h even
  t::phase_model_state.shift_cond_n(1)[1] = {0, 1, 1, 2, 1};  // k + l odd
  t::phase_model_state.shift_cond_n(1)[2] = {0, 0, 0, 0, 0};
  const float hkl[3] = {3.0f, 1.0f, 2.0f};
  for (const int m : models) {
    t::phase_model_state.mods(1) = m;
    for (int s = first; s <= last; ++s) slot(s) = 0.01f + 0.002f * static_cast<float>(s - first);
    Derivs d{};
    float v = 0.0f;
    shift(hkl[0], hkl[1], hkl[2], v, &d);
    for (int j = 1; j <= n; ++j) t::deriv(j) = 0.0f;
    const t::cycle_rows::Row row{1, 1, n};
    t::add_peak_shift_rows(row, 1.0f, d.data());
    double largest = 0.0;
    std::vector<double> numeric(n + 1, 0.0);
    for (int s = first; s <= last; ++s) {
      float& p = slot(s);
      const float p0 = p, e = 0.001f;
      float vp = 0.0f, vm = 0.0f;
      p = p0 + e;
      shift(hkl[0], hkl[1], hkl[2], vp);
      p = p0 - e;
      shift(hkl[0], hkl[1], hkl[2], vm);
      p = p0;
      numeric[s - first + 1] = (static_cast<double>(vp) - vm) / (2.0 * static_cast<double>(e));
      largest = std::max(largest, std::fabs(numeric[s - first + 1]));
    }
    ASSERT_GT(largest, 0.0) << m;
    for (int j = 1; j <= n; ++j)
      EXPECT_NEAR(t::deriv(j), numeric[j], 2e-3 * largest) << "ModS " << m << " slot " << j + first - 1;
  }
}

// The reflection builders reach the three routines through their hooks,
// which pass no quadratic form: it comes from the phase's cell.
TEST_F(CyclesMicrostructure, BuilderHooksReachTheRoutines) {
  t::install_profile_hooks();
  t::phase_control.str(1) = 0;
  t::phase_pattern_state.strain_model(1) = 5;
  t::phase_pattern_state.size_model(1) = 22;
  t::phase_model_state.mods(1) = 101;
  for (int i = 1; i <= 21; ++i) {
    slot(17 + i) = 0.05f * static_cast<float>(i);
    slot(50 + i) = 0.1f * static_cast<float>(i);
    slot(63 + i) = 0.01f * static_cast<float>(i);
  }
  const float h = 2, k = 1, l = 3, q = q_of(h, k, l);
  float direct = 0.0f, hooked = -1.0f;
  strain(h, k, l, direct);
  t::reflection_hooks.strain_broadening_laue(1, 1, h, k, l, 1, hooked, q);
  EXPECT_EQ(hooked, direct);
  t::pattern_control.lambda2(1) = 2.0f;
  t::anisotropic_size_broadening(1, 1, 2, h, k, l, 1, direct, q, t::reciprocal_quadratic_form(1, 1));
  t::reflection_hooks.strain_broadening_model(1, 1, 2, h, k, l, 1, hooked, q);
  EXPECT_EQ(hooked, direct);
  t::anisotropic_peak_shift(1, 1, 2, h, k, l, 1, 0.4f, direct, q, t::reciprocal_quadratic_form(1, 1));
  t::reflection_hooks.size_broadening(1, 1, 2, h, k, l, 1, 0.4f, hooked, q);
  EXPECT_EQ(hooked, direct);
  EXPECT_NE(direct, 0.0f);
  t::reflection_hooks = t::Reflection_Hooks{};
  t::breadth_to_gauss_lorentz = nullptr;
}

TEST_F(CyclesMicrostructure, SelectiveSizeModels) {
  t::phase_control.str(1) = 0;
  slot(51) = 2.0f;
  struct Case {
    int model;
    float h, k, l;
    bool broadened;
  } cases[] = {
      {2, 0, 0, 4, true},    {2, 0, 2, 4, false},  {11, 1, 2, 0, true},   {11, 2, 2, 0, false},   {-14, 1, 1, 1, false},
      {-14, 2, 0, 2, false}, {-14, 1, 1, 0, true}, {4, 0.5f, 0, 0, true}, {12, 0.5f, 0, 0, true}, {12, 2, 1, 1, false},
      {9, 1, 3, 0, true},    {10, 1, 0, 3, true},  {10, 1, 0, 2, false},  {13, 2, 1, 0, true},    {14, 1, 0, 1, true},
      {14, 2, 2, 1, false},  {-12, 2, 2, 2, true}, {40, 1, 0, 0, true},   {3, 0, 1, 0, true},     {5, 1, 1, 0, true},
      {6, 1, 0, 1, true},    {7, 0, 1, 1, true},   {7, 1, 1, 1, false},
  };
  const float fs = 1.54056f * 0.036475625f;
  for (const auto& c : cases) {
    t::phase_pattern_state.size_model(1) = c.model;
    Derivs d;
    float v = -1.0f;
    size(c.h, c.k, c.l, v, &d);
    EXPECT_FLOAT_EQ(v, c.broadened ? fs * 2.0f : 0.0f) << c.model << " (" << c.h << c.k << c.l << ")";
    EXPECT_FLOAT_EQ(d[0], c.broadened ? fs : 0.0f) << c.model;
  }
  // Model 8 broadens satellites only.
  t::phase_pattern_state.size_model(1) = 8;
  float v = 0.0f;
  t::ihkl(1, 1) = 0;
  size(1, 0, 0, v);
  EXPECT_EQ(v, 0.0f);
  t::ihkl(1, 1) = 2;
  size(1, 0, 0, v);
  EXPECT_FLOAT_EQ(v, fs * 2.0f);
  // Str 2 uses the quadratic form whatever Size-Model holds.
  t::phase_control.str(1) = 2;
  t::phase_pattern_state.size_model(1) = 0;
  for (int i = 51; i <= 56; ++i) slot(i) = 0.0f;
  slot(51) = 1.0f;
  size(2, 0, 0, v);
  EXPECT_NEAR(v, fs / q_of(2, 0, 0) * 4.0f, 1e-6f);
}

TEST_F(CyclesMicrostructure, SizeConditionRows) {
  t::phase_control.str(1) = 0;
  t::phase_pattern_state.size_model(1) = -3;
  auto& ms = t::phase_model_state;
  // Row 1: h + k = 2n + 1 on reflections with l divisible by 2; row 2: l =
  // 3n; row 3 holds no indices (counted in Z), so only rows 1 and 2 are tried.
  ms.size_cond_hkl(1)[0] = {0, 0, -2};
  ms.size_cond_n(1)[0] = {1, 1, 0, 2, 1};
  ms.size_cond_hkl(1)[1] = {0, 0, 0};
  ms.size_cond_n(1)[1] = {0, 0, 1, 3, 0};
  ms.size_cond_hkl(1)[2] = {0, 0, 0};
  ms.size_cond_n(1)[2] = {0, 0, 0, 1, 1};
  ms.size_cond_any_count(1) = 1;
  slot(51) = 1.0f;
  slot(52) = 2.0f;
  slot(53) = 3.0f;
  const float fs = 1.54056f * 0.036475625f;
  struct Case {
    float h, k, l;
    float value;
    int entry;
  } cases[] = {
      {1, 0, 2, fs * 1.0f, 1},  // row 1
      {1, 1, 3, fs * 2.0f, 2},  // row 1 filtered out (l odd); row 2 matches
      {1, 1, 2, 0.0f, 0},       // row 1 fails, row 2 fails, row 3 not tried
      {1, -1, 4, 0.0f, 0},      // m = 0 is even, row 1 fails; l = 4 fails row 2
  };
  for (const auto& c : cases) {
    Derivs d;
    float v = -1.0f;
    size(c.h, c.k, c.l, v, &d);
    EXPECT_FLOAT_EQ(v, c.value) << c.h << c.k << c.l;
    for (int i = 1; i <= 21; ++i)
      EXPECT_EQ(d[static_cast<std::size_t>(i - 1)], i == c.entry ? fs : 0.0f) << c.h << c.k << c.l << " " << i;
  }
}

TEST_F(CyclesMicrostructure, ShiftConditionRowsAndAxisModels) {
  auto& ms = t::phase_model_state;
  ms.mods(1) = -2;
  ms.shift_cond_n(1)[0] = {1, 0, 0, 2, 1};  // h odd
  ms.shift_cond_n(1)[1] = {0, 0, 1, 2, 0};  // l even
  slot(64) = 0.5f;
  slot(65) = 0.25f;
  const float q = q_of(3, 0, 1), fh = 0.02f * 0.3f / q;
  float v = 0.0f;
  shift(3, 0, 1, v);
  EXPECT_FLOAT_EQ(v, fh * 0.5f);
  shift(2, 0, 1, v);  // neither
  EXPECT_EQ(v, 0.0f);
  shift(2, 0, 2, v);
  EXPECT_FLOAT_EQ(v, 0.02f * 0.3f / q_of(2, 0, 2) * 0.25f);
  // Axis models carry no unit factor.
  ms.mods(1) = 1;
  t::phase_pattern_state.shift_axis(1) = {0.0f, 0.0f, 1.0f, q_of(0, 0, 1)};
  slot(38) = 0.1f;
  shift(0, 0, 3, v);
  EXPECT_NEAR(v, 0.1f, 1e-6f);
  ms.mods(1) = -1;
  shift(0, 0, 3, v);
  EXPECT_NEAR(v, 0.0f, 2e-4f);
  // They still give their value in a pattern of unknown kind.
  ms.mods(1) = 1;
  t::pattern_control.uni(1) = 9;
  shift(0, 0, 3, v);
  EXPECT_NEAR(v, 0.1f, 1e-6f);
  // Model 2: Shift1 tan(theta) FHASEN; a reflection the arrays do not hold
  // yet (the builders ask before storing) reads FHASEN as 0.
  t::pattern_control.uni(1) = 0;
  ms.mods(1) = 2;
  t::fhasen(1, 1) = 0.5f;
  const float q2 = q_of(1, 1, 1), s2 = 1.54056f * 1.54056f * q2 / 4.0f;
  shift(1, 1, 1, v);
  EXPECT_NEAR(v, 0.1f * std::sqrt(s2 / (1.0f - s2)) * 0.5f, 1e-7f);
  t::anisotropic_peak_shift(1, 11, 1, 1, 1, 1, 1, 0.3f, v, q2, t::reciprocal_quadratic_form(1, 1));
  EXPECT_EQ(v, 0.0f);
}

// Each shift row against its definition, n1 h + n2 k + n3 l = n4 n + n5 for
// some integer n (searched over n), for every reflection of a box: the
// first row that holds gives Fh times its parameter, whatever m is (the
// l = 0 reflections of "l = 2n" among them), later rows tried when an
// earlier one fails at m = 0.
TEST_F(CyclesMicrostructure, ShiftRowsHoldAsTheirConditionReads) {
  using Row = std::array<std::int32_t, 5>;
  struct Case {
    std::vector<Row> rows;
    const char* what;
  };
  const Case cases[] = {
      {{{0, 0, 1, 2, 0}}, "l = 2n"},
      {{{1, 1, 0, 3, 1}}, "h + k = 3n + 1"},
      {{{1, 0, 0, 2, -1}}, "h = 2n - 1"},
      {{{0, 0, 1, 0, 0}}, "l = 0"},
      {{{0, 0, 1, 0, 2}}, "l = 2"},
      {{{1, 0, 0, 2, 1}, {0, 1, 0, 1, 0}}, "h odd, else any k"},
      {{{2, -1, 0, 4, 0}, {0, 0, 1, 2, 0}, {1, 1, 1, 2, 1}}, "three rows"},
  };
  auto& ms = t::phase_model_state;
  for (const Case& c : cases) {
    // one condition stands with a void one (ModS -1 is the sine model)
    ms.mods(1) = -std::max(2, static_cast<int>(c.rows.size()));
    ms.shift_cond_n(1)[1] = {0, 0, 0, 0, 0};
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      ms.shift_cond_n(1)[r] = c.rows[r];
      slot(64 + static_cast<int>(r)) = 0.5f + 0.25f * static_cast<float>(r);
    }
    for_box_reflections([&](int h, int k, int l) {
      float want = 0.0f;
      int entry = 0;
      for (std::size_t r = 0; r < c.rows.size() && entry == 0; ++r)
        if (row_holds_by_search(c.rows[r], h, k, l)) {
          entry = static_cast<int>(r) + 1;
          want = 0.02f * 0.3f / q_of(h, k, l) * slot(63 + entry);
        }
      Derivs d{};
      float v = -1.0f;
      shift(h, k, l, v, &d);
      EXPECT_FLOAT_EQ(v, want) << c.what << " at " << h << ' ' << k << ' ' << l;
      for (int e = 1; e <= 3; ++e)
        EXPECT_EQ(d[static_cast<std::size_t>(e - 1)] != 0.0f, e == entry)
            << c.what << " at " << h << ' ' << k << ' ' << l;
    });
  }
}

// Each size row against its definition, n1 h + n2 k + n3 l = n4 n + n5 for
// some integer n (searched over n), behind its filter triplet, for every
// reflection of a box: the first row that passes its filter and holds
// gives Fs times its parameter, whatever m is (the l = 0 reflections of
// "l = 2n", the negative indices of "h = 2n + 1"), later rows tried when an
// earlier one fails at m = 0.
TEST_F(CyclesMicrostructure, SizeRowsHoldAsTheirConditionReads) {
  using Row = std::array<std::int32_t, 5>;
  using Filter = std::array<std::int32_t, 3>;
  struct Case {
    std::vector<std::pair<Filter, Row>> rows;
    const char* what;
  };
  const Case cases[] = {
      {{{{0, 0, 0}, {0, 0, 1, 2, 0}}}, "l = 2n"},
      {{{{0, 0, 0}, {1, 0, 0, 2, 1}}}, "h = 2n + 1"},
      {{{{0, 0, 0}, {1, 1, 0, 3, 1}}}, "h + k = 3n + 1"},
      {{{{0, 0, 0}, {0, 0, 1, 0, 0}}}, "l = 0"},
      {{{{0, 0, 0}, {0, 0, 1, 0, 2}}}, "l = 2"},
      {{{{0, 0, -2}, {1, 1, 0, 2, 0}}, {{0, 0, 0}, {0, 0, 1, 2, 1}}}, "l even: h + k even, else l odd"},
      {{{{2, 0, 0}, {0, 1, 1, 2, 0}}, {{0, 0, 0}, {1, 1, 1, 2, 1}}, {{0, 0, 0}, {0, 0, 1, 1, 0}}}, "three rows"},
  };
  auto passes = [](const Filter& t, int h, int k, int l) {
    const int idx[3] = {h, k, l};
    for (int i = 0; i < 3; ++i) {
      if (t[i] > 0 && idx[i] != t[i]) return false;
      if (t[i] < 0 && idx[i] % t[i] != 0) return false;
    }
    return true;
  };
  t::phase_control.str(1) = 0;
  auto& ms = t::phase_model_state;
  const float fs = 1.54056f * 0.036475625f;
  for (const Case& c : cases) {
    // one row stands with a void one (Size-Model -1 is the needle model)
    t::phase_pattern_state.size_model(1) = -static_cast<int>(c.rows.size()) - 1;
    ms.size_cond_any_count(1) = 1;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      ms.size_cond_hkl(1)[r] = c.rows[r].first;
      ms.size_cond_n(1)[r] = c.rows[r].second;
      slot(51 + static_cast<int>(r)) = 0.5f + 0.25f * static_cast<float>(r);
    }
    ms.size_cond_hkl(1)[c.rows.size()] = {0, 0, 0};
    ms.size_cond_n(1)[c.rows.size()] = {0, 0, 0, 1, 1};
    for_box_reflections([&](int h, int k, int l) {
      float want = 0.0f;
      int entry = 0;
      for (std::size_t r = 0; r < c.rows.size() && entry == 0; ++r)
        if (passes(c.rows[r].first, h, k, l) && row_holds_by_search(c.rows[r].second, h, k, l)) {
          entry = static_cast<int>(r) + 1;
          want = fs * slot(50 + entry);
        }
      Derivs d{};
      float v = -1.0f;
      size(h, k, l, v, &d);
      EXPECT_FLOAT_EQ(v, want) << c.what << " at " << h << ' ' << k << ' ' << l;
      for (int e = 1; e <= 4; ++e)
        EXPECT_EQ(d[static_cast<std::size_t>(e - 1)], e == entry ? fs : 0.0f)
            << c.what << " at " << h << ' ' << k << ' ' << l;
    });
  }
}

}  // namespace
