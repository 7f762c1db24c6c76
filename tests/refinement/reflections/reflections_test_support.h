// Set-up shared by the reflection-list tests: a small run of one or two
// patterns with allocated arrays, a phase with its cell and group, and the
// doubles of the width, broadening and structure-factor routines.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace reflections_test {

// Thompson-Cox-Hastings total width and mixing from HG and HL.
inline void tch_double(float hg, float hl, float& h, float& eta) {
  const float h5 = std::pow(hg, 5.0f) + 2.69269f * std::pow(hg, 4.0f) * hl + 2.42843f * std::pow(hg, 3.0f) * hl * hl +
                   4.47163f * hg * hg * std::pow(hl, 3.0f) + 0.07842f * hg * std::pow(hl, 4.0f) + std::pow(hl, 5.0f);
  h = std::pow(h5, 0.2f);
  const float q = h > 0.0f ? hl / h : 0.0f;
  eta = std::max(1.0e-6f, (1.36603f - (0.47719f - 0.11116f * q) * q) * q);
}
inline void strain_laue_zero(int, int, float, float, float, int, float& result, float) { result = 0.0f; }
inline void strain_model_zero(int, int, int, float, float, float, int, float& result, float) { result = 0.0f; }
inline void size_zero(int, int, int, float, float, float, int, float, float& result, float) { result = 0.0f; }

// F by the indices (rounded) of the reflection; 1 when not in the table.
inline std::map<std::tuple<int, int, int>, float> f_table;
inline void structure_factor_table(int, int, int, int, int, int, int, const rt::Vec3<float>& v, float, float& r) {
  const auto key = std::make_tuple(static_cast<int>(std::lround(v(1))), static_cast<int>(std::lround(v(2))),
                                   static_cast<int>(std::lround(v(3))));
  const auto it = f_table.find(key);
  r = it == f_table.end() ? 1.0f : it->second;
}

inline void install_doubles() {
  tessaro::reflection_hooks.tch_fwhm_eta = tch_double;
  tessaro::reflection_hooks.strain_broadening_laue = strain_laue_zero;
  tessaro::reflection_hooks.strain_broadening_model = strain_model_zero;
  tessaro::reflection_hooks.size_broadening = size_zero;
  tessaro::reflection_hooks.structure_factor_nuclear = structure_factor_table;
}

// A run of npatt patterns with MaxREFLX rows and MaxPOINT points, every
// array allocated, the listing on unit 7 (a scratch file).
inline void start_run(int npatt = 1, int maxreflx = 2000, int maxpoint = 200) {
  rt::throw_on_stop();
  tessaro::init_global_state();
  tessaro::reset_reflection_state();
  tessaro::run_dimensions.npatt = npatt;
  tessaro::run_dimensions.maxreflx = maxreflx;
  tessaro::run_dimensions.maxpoint = maxpoint;
  tessaro::run_dimensions.maxparam = 50;
  tessaro::deallocate_refinement_arrays();
  tessaro::allocate_refinement_arrays();
  tessaro::run_control.nph = 1;
  tessaro::run_control.nref_par = 0;
  rt::close_unit(7);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  rt::open_unit(7, "listing.out", opt);
  install_doubles();
}

inline void set_phase(int phase, float a, float b, float c, float al, float be, float ga, const char* symbol) {
  using namespace tessaro;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, b, c), rt::Vec3<float>(al, be, ga), phase_cells(phase));
  klvr_crystallographic_symmetry::set_spacegroup(symbol, phase_space_groups(phase));
  phase_state.sg_symbol(phase) = symbol;
  phase_cell_set(phase) = true;
}

// The individually treated reflections (h, k, l, vector) of phase p in
// pattern n, in the control file's table.
inline void set_special_reflections(int p, int n, const std::vector<std::array<int, 4>>& list) {
  using namespace tessaro;
  auto& st = phase_model_state;
  if (st.special_rows == 0) {
    st.special_rows = model_limits::min_special_rows;
    st.special_phases = limits::npht;
    st.special_patterns = limits::npatt;
    st.special_reflections.assign(static_cast<std::size_t>(st.special_rows) * limits::npht * limits::npatt, {});
  }
  phase_state.nsp_ref(p)(n) = static_cast<int>(list.size());
  for (std::size_t j = 0; j < list.size(); ++j) st.special_reflection(static_cast<int>(j) + 1, p, n) = list[j];
}

// Transmission of a cylinder of radius 1 and absorption mu_r (muR) for a
// beam scattered through two_theta in the plane normal to its axis: the
// mean over the cross section of exp(-muR (l_in + l_out)), the path in and
// the path out of each point. Gauss-Legendre in the radius, the periodic
// trapezoid rule in the angle; converged to 1e-6 up to muR 5.
inline double cylinder_transmission(double mu_r, double two_theta_deg) {
  constexpr int nr = 96, nphi = 384;
  constexpr double pi = 3.14159265358979323846;
  static const auto nodes = [] {
    std::array<std::array<double, 2>, nr> out{};
    for (int i = 0; i < nr; ++i) {
      double x = std::cos(pi * (i + 0.75) / (nr + 0.5)), dp = 1.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = x;
        for (int k = 2; k <= nr; ++k) {
          const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = nr * (x * p1 - p0) / (x * x - 1.0);
        const double dx = p1 / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-15) break;
      }
      out[static_cast<std::size_t>(i)] = {(x + 1.0) / 2.0, 1.0 / ((1.0 - x * x) * dp * dp)};  // on [0, 1]
    }
    return out;
  }();
  const double t = two_theta_deg * pi / 180.0, ox = std::cos(t), oy = std::sin(t);
  double sum = 0.0;
  for (const auto& [r, w] : nodes)
    for (int j = 0; j < nphi; ++j) {
      const double phi = 2.0 * pi * j / nphi, x = r * std::cos(phi), y = r * std::sin(phi);
      const double l_in = x + std::sqrt(1.0 - y * y);  // the beam travels along +x
      const double b = x * ox + y * oy;
      const double l_out = -b + std::sqrt(b * b + 1.0 - r * r);
      sum += w * r * std::exp(-mu_r * (l_in + l_out));
    }
  return sum * 2.0 / nphi;  // (1 / pi) * (2 pi / nphi) per angle step
}

}  // namespace reflections_test
