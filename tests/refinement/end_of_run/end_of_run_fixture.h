// The small end-of-run state shared by the tests of this folder: one
// pattern of ten points (2theta 10 .. 14.5), two phases with nine
// reflections (phase 2 with one propagation vector), one excluded region
// 13.0 .. 13.6 and a run title beginning "COMM". The numbers are those of
// golden/make_goldens.f90.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/files.h"

namespace eor_test {

inline constexpr int maxpoint = 200, maxreflx = 80;

inline std::int32_t pack(int phase, int code, int h, int k, int l) {
  const std::int64_t low = static_cast<std::int64_t>(code) * 16777216 + (h + 128) * 65536 + (k + 128) * 256 + (l + 128);
  if (phase <= 8) return static_cast<std::int32_t>(phase * 134217728LL + low);
  return static_cast<std::int32_t>(-((phase - 8) * 134217728LL + low));
}

inline void allocate(int npatt = 1) {
  using namespace tessaro;
  run_dimensions = Run_Dimensions{};
  run_dimensions.npatt = npatt;
  run_dimensions.maxpoint = maxpoint;
  run_dimensions.maxreflx = maxreflx;
  for (int p = 1; p <= npatt; ++p) run_dimensions.w_pat(p) = 1;
  irefs = rt::Array2<std::int32_t>(maxreflx, npatt, 0);
  ihkl = rt::Array2<std::int32_t>(maxreflx, npatt, 0);
  mlt = rt::Array2<std::int32_t>(maxreflx, npatt, 0);
  icod = rt::Array2<std::int32_t>(maxreflx, npatt, 0);
  refs = rt::Array2<float>(maxreflx, 6 * npatt, 0.0f);
  for (auto* a : {&ff, &corr, &halfl, &halfg, &gam, &sl_i, &dl_i, &asfa, &bsfa, &fhasen, &fobs, &sigm})
    *a = rt::Array2<float>(maxreflx, npatt, 0.0f);
  for (auto* a : {&txv, &y, &yc, &bk, &var}) *a = rt::Array2<float>(maxpoint, npatt, 0.0f);
  kr = rt::Array2<std::int32_t>(maxpoint, npatt, 0);
}

// The fixture of the golden files; YC holds the background already.
inline void load_profile_fixture() {
  using namespace tessaro;
  allocate();
  run_control = Run_Control{};
  run_control.nph = 2;
  pattern_control = Pattern_Control{};
  pattern_control.prf(1) = 3;
  pattern_control.uni(1) = 0;
  pattern_control.nex(1) = 1;
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.5f;
  pattern_control.thmax(1) = 14.5f;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.lambda2(1) = 1.5444f;
  phase_control = Phase_Control{};
  phase_control.nvk(2) = 1;
  pattern_blocks.zero_i(1) = 0.0f;
  pattern_blocks.dtt1_total(1) = 0.0f;
  pattern_blocks.dtt2_total(1) = 0.0f;
  control_file_head.title = rt::ftext(150, "COMMNaCl end-of-run fixture");
  control_file_head.exc_low(1, 1) = 13.0f;
  control_file_head.exc_high(1, 1) = 13.6f;
  background_flags = Background_Flags{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  reflection_phases.nrefl(1)(1) = 5;
  reflection_phases.nrefl(2)(1) = 4;
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  pattern_parameters.value(1, 1) = 0.012f;
  pattern_parameters.value(2, 1) = -0.003f;
  pattern_parameters.value(3, 1) = 0.001f;
  phase_pattern_parameters.value(2, 95, 1) = 0.01f;
  phase_pattern_parameters.value(2, 96, 1) = 0.002f;
  propagation_vectors.clear();
  propagation_vectors.value(1, 1, 2) = 0.5f;
  propagation_vectors.value(3, 1, 2) = 0.25f;
  auto& cell = phase_cells(1);
  for (int i = 1; i <= 3; ++i) {
    cell.lengths(i) = 5.6402f;
    cell.angles(i) = 90.0f;
  }
  phase_state.sg_symbol(1) = "F m -3 m";
  pattern_input.npts(1) = 10;
  pattern_input.const_step(1) = 1;
  const std::array<float, 10> yo{120.5f, 130.25f, 180.0f, 420.75f, 980.5f, 610.0f, 300.25f, 200.0f, 150.5f, 125.0f};
  const std::array<float, 10> ycal{118.0f, 133.0f, 175.5f, 430.0f, 960.25f, 620.5f, 290.0f, 205.75f, 148.0f, 127.5f};
  for (int i = 1; i <= 10; ++i) {
    txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
    y(i, 1) = yo[static_cast<std::size_t>(i - 1)];
    yc(i, 1) = ycal[static_cast<std::size_t>(i - 1)];
    bk(i, 1) = 100.0f + 0.5f * static_cast<float>(i - 1);
  }
  struct R {
    int ph, h, k, l, code, ivk;
    float r2, r4;
  };
  const std::array<R, 9> rows{{{1, 1, 1, 1, 0, 0, 11.2f, 3.2563f},
                               {2, 1, 0, 0, 0, 1, 11.9f, 3.0f},
                               {1, 2, 0, 0, 1, 0, 12.6f, 2.82f},
                               {1, 2, 2, 0, 0, 0, 13.3f, 1.994f},
                               {2, 1, 1, 0, 0, 1, 13.8f, 1.9f},
                               {1, 3, 1, 1, 0, 0, 14.1f, 1.7f},
                               {2, -1, 2, 0, 0, 0, 14.4f, 1.6f},
                               {1, 2, 2, 2, 0, 0, 14.7f, 1.628f},
                               {2, 0, 0, -3, 0, 1, 15.0f, 1.5f}}};
  for (int j = 1; j <= 9; ++j) {
    const R& r = rows[static_cast<std::size_t>(j - 1)];
    irefs(j, 1) = pack(r.ph, r.code, r.h, r.k, r.l);
    ihkl(j, 1) = r.ivk;
    refs_at(j, 2, 1) = r.r2;
    refs_at(j, 4, 1) = r.r4;
  }
}

// A reflection whose tick every file must put where its peak is. Each case
// turns reflection 1 of the fixture (phase 1, at 11.2, d 2) into one
// abscissa's with the corrections named; peak is where the cycles centre
// its profile, by the position law in double precision.
struct Tick_Case {
  const char* what;
  int uni, pattern_npr, phase_npr;
  double peak;
};

inline const std::vector<Tick_Case>& tick_cases() {
  static const double rad = 3.14159265358979 / 180.0;
  static const std::vector<Tick_Case> cases{
      // E = E(d) + Zero + zero_i + Dtt2/d^2
      {"energy with Zero 0.2, zero_i 0.2 and Dtt2 0.5", 2, 0, 0, 11.2 + 0.2 + 0.2 + 0.5 / 4.0},
      // 2theta + zero terms + (SyCos) cos theta + (SySin) sin 2theta, the
      // pattern's (0.012, -0.003, 0.001) and the phase's (0.05, 0.03, -0.02)
      {"2theta with the phase's zero and displacement", 0, 0, 0,
       11.2 + 0.062 + 0.027 * std::cos(5.6 * rad) - 0.019 * std::sin(11.2 * rad)},
      // Npr 10: the position law whole in the stored position, no zero_i
      {"time of flight Npr 10 with Zero 0.3 and zero_i 0.2", 1, 10, 0, 11.2},
      // t + Zero + zero_i + Dtt2 d^2
      {"time of flight Npr 9 with Zero 0.3 and zero_i 0.2", 1, 9, 0, 11.2 + 0.3 + 0.2 + 0.5 * 4.0},
      // the cycles take the phase's Npr 10 in a pattern of Npr 9
      {"time of flight, the phase's Npr 10 in a pattern of Npr 9", 1, 9, 10, 11.2},
  };
  return cases;
}

// The profile fixture with reflection 1 as case c (reflections 2 to 9 as
// they were).
inline void load_tick_case(const Tick_Case& c) {
  using namespace tessaro;
  load_profile_fixture();
  pattern_control.uni(1) = c.uni;
  pattern_control.npr(1) = c.pattern_npr;
  phase_state.npr(1)(1) = c.phase_npr;
  if (c.uni == 0) {
    phase_pattern_parameters.value(1, 95, 1) = 0.05f;
    phase_pattern_parameters.value(1, 96, 1) = 0.03f;
    phase_pattern_parameters.value(1, 97, 1) = -0.02f;
  } else {
    pattern_parameters.value(1, 1) = c.uni == 2 ? 0.2f : 0.3f;
    pattern_parameters.value(2, 1) = 0.0f;
    pattern_parameters.value(3, 1) = 0.0f;
    pattern_blocks.zero_i(1) = 0.2f;
    pattern_blocks.dtt2_total(1) = 0.5f;
  }
  refs_at(1, 2, 1) = 11.2f;
  refs_at(1, 4, 1) = 2.0f;
}

// ymax and bmin of the fixture as the driver finds them.
inline constexpr float fixture_ymax = 980.5f, fixture_bmin = 100.0f;

// Runs a writer on unit 17 opened on name and returns the file's lines.
template <class F>
std::vector<std::string> written(const std::string& name, F&& writer) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(17, name, o), 0);
  writer();
  rt::close_unit(17);
  return klvr_test::read_lines(name);
}

// The tick of reflection 1 in the profile file of pattern 1 (Prf 3, the
// row after the heading and the npts points' rows).
inline double prf_tick_of_first(int npts = 10, int nrefl = 9) {
  using namespace tessaro;
  const int prf = pattern_control.prf(1);
  pattern_control.prf(1) = 3;
  const auto lines =
      written("tick_case.prf", [nrefl] { write_prf_columns(1, nrefl, 1, fixture_bmin, fixture_ymax); });
  pattern_control.prf(1) = prf;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("\tPosr\t") != std::string::npos)
      return std::stod(lines.at(i + 1 + static_cast<std::size_t>(npts)));
  ADD_FAILURE() << "no heading in the profile file";
  return 0.0;
}

}  // namespace eor_test
