// A small search problem: phase 1 in a cubic cell (a = 5 A, P1), a fixed
// atom at the origin and a searched atom, observed integrated intensities
// computed here from the two-atom structure factor, and the annealing
// settings of a short seeded run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/global_search/global_search.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"

namespace search_test {

namespace t = tessaro;

inline constexpr double cell = 5.0;

struct Hkl {
  int h, k, l;
};

// |F|^2 of atoms with scattering factors f at positions x (P1, no
// thermal motion): written apart from the program's kernels.
inline double intensity(const Hkl& q, const std::vector<double>& f, const std::vector<std::array<double, 3>>& x) {
  std::complex<double> F = 0;
  for (std::size_t j = 0; j < f.size(); ++j) {
    const double phi = 2 * std::numbers::pi * (q.h * x[j][0] + q.k * x[j][1] + q.l * x[j][2]);
    F += f[j] * std::polar(1.0, phi);
  }
  return std::norm(F);
}

// Distance on the unit torus between a and +-b (the intensities of P1 do
// not tell a structure from its inverse).
inline double torus_distance(const std::array<float, 3>& a, const std::array<double, 3>& b) {
  double best = 1e9;
  for (double sign : {1.0, -1.0}) {
    double d2 = 0;
    for (int c = 0; c < 3; ++c) {
      double d = a[static_cast<std::size_t>(c)] - sign * b[static_cast<std::size_t>(c)];
      d -= std::round(d);
      d2 += d * d;
    }
    best = std::min(best, std::sqrt(d2));
  }
  return best;
}

class SearchRun : public ::testing::Test {
 protected:
  std::vector<Hkl> hkls;
  // Reflections the arrays hold and the largest |h|, |k|, |l| observed.
  int max_reflections = 400, index_limit = 3;

  void SetUp() override {
    rt::throw_on_stop();
    t::run_dimensions.npatt = 1;
    t::run_dimensions.maxpoint = std::max(5000, 3 * max_reflections);
    t::run_dimensions.maxreflx = max_reflections;
    t::run_dimensions.maxparam = 60;
    t::deallocate_refinement_arrays();
    t::allocate_refinement_arrays();
    t::init_global_state();
    t::reset_scattering_tables();
    t::run_identity.file_code = "search_case";
    t::run_control.nph = 1;
    t::phase_control.nat(1) = 2;
    t::phase_control.jbt(1) = 0;
    t::phase_control.nsym(1) = 1;
    t::phase_control.cen(1) = 1;
    t::phase_state.rot_code(1)[0] = 1;
    t::phase_state.rot_trans(1)[0] = {0, 0, 0};
    t::phase_state.sym_factor(1) = 1;
    t::phase_state.sym_factor_sq(1) = 1;
    t::phase_control.irf(1)(1) = 4;
    t::reflection_phases.lambda(1)(1) = 1.5f;
    t::reflection_phases.ipow(1)(1) = 0;
    // Two species of constant scattering factor (the c term only).
    for (int s : {1, 2}) {
      auto& rec = t::scattering_tables.record(s, 1);
      rec.species_coefficients.fill(0.0f);
      rec.species_coefficients[8] = s == 1 ? 8.0f : 20.0f;
    }
    for (int a : {1, 2}) {
      t::scattering_tables.nuclear(a, 1) = a;
      t::atom_parameters.value(a, 5) = 1.0f;
    }
    for (int q = 6; q <= 8; ++q) t::phase_pattern_parameters.value(1, q, 1) = static_cast<float>(1 / (cell * cell));
    t::phase_pattern_parameters.value(1, 1, 1) = 1.0f;
    // The searched atom 2: x, y, z are parameters 1, 2, 3, limits 0 .. 1,
    // wrapped.
    t::run_control.nre = 3;
    t::tail_state.limit_param_number = {1, 2, 3};
    t::tail_state.limit_step = {0.1f, 0.1f, 0.1f};
    t::tail_state.limit_step_negative = {0, 0, 0};
    t::tail_state.limit_bound_cond = {1, 1, 1};
    for (int n = 1; n <= 3; ++n) {
      t::atom_parameters.number(2, n) = n;
      t::atom_parameters.code(2, n) = 1.0f;
      t::vlim1(n) = 0.0f;
      t::vlim2(n) = 1.0f;
      static const char* const names[] = {"Atom2_x", "Atom2_y", "Atom2_z"};
      t::nampar(n) = rt::FixedText<20>(names[n - 1]);
    }
    auto& ts = t::tail_state;
    ts.t_ini = 10.0f;
    ts.anneal = 0.9f;
    ts.accept = 0.01f;
    ts.num_temps = 80;
    ts.num_th_cyc = 2;
    ts.init_conf = 0;
    ts.seed_random = 4711;
    ts.seed_array.fill(4711);
    ts.ncyclm = 20;
    ts.nsolu = 3;
    ts.nscalef = 1;
    ts.nalgor = 0;
  }

  void TearDown() override { t::deallocate_refinement_arrays(); }

  // Observed intensities of the reflections of the half sphere with
  // |h|,|k|,|l| <= index_limit, for the searched atom at x2 (scale 1,
  // sigma 1 % + 0.1).
  void set_observations(const std::array<double, 3>& x2) {
    hkls.clear();
    const int top = index_limit;
    for (int h = -top; h <= top; ++h)
      for (int k = -top; k <= top; ++k)
        for (int l = 0; l <= top; ++l)
          if (l > 0 || k > 0 || (k == 0 && h > 0)) hkls.push_back({h, k, l});
    const int n = static_cast<int>(hkls.size());
    t::reflection_phases.nrefl_int(1)(1) = n;
    float sum = 0;
    for (int i = 0; i < n; ++i) {
      const int r = t::run_dimensions.maxreflx - n + 1 + i;
      const Hkl& q = hkls[static_cast<std::size_t>(i)];
      t::irefs(r, 1) = ((q.h + 128) << 16) | ((q.k + 128) << 8) | (q.l + 128);
      t::ihkl(r, 1) = 0;
      t::icod(r, 1) = 1;
      const double s2 = (q.h * q.h + q.k * q.k + q.l * q.l) / (4 * cell * cell);
      t::refs_at(r, 4, 1) = static_cast<float>(std::sqrt(s2));
      const double i_obs = intensity(q, {8.0, 20.0}, {{{0, 0, 0}}, x2});
      t::fobs(r, 1) = static_cast<float>(i_obs);
      t::sigm(r, 1) = static_cast<float>(0.01 * i_obs + 0.1);
      sum += static_cast<float>(i_obs);
    }
    t::reflection_phases.sumf(1)(1) = sum;
    t::reflection_phases.nobs(1)(1) = n;
  }
};

}  // namespace search_test
