// Shifts of the profile parameters of one phase in one pattern: the slot
// loop with its range repairs, the propagation vectors, and the direct cell
// with its standard deviations and the rebuilt cell record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

// One repair: the warning goes to the message sink and, after the heading
// of the listing, to the output listing.
void warn(const std::string& window, const std::string& listing) {
  if (!window.empty()) window_message_writer(window);
  profile_shift_state.warnings.push_back(listing);
}
void warn(const std::string& text) { warn(text, text); }

}  // namespace

void apply_profile_shifts(int k, int p, int& out_of_limit_count, bool list_out, bool list_sum,
                          std::vector<Logical_Byte>& recorded) {
  (void)recorded;  // the recording rule keeps its flags in shift_call
  auto& st = profile_shift_state;
  st.warnings.clear();
  auto& pp = phase_pattern_parameters;
  const int uni = pattern_control.uni(k);
  int npr = phase_state.npr(p)(k);
  if (npr == 0) npr = pattern_control.npr(k);
  const int irf = phase_control.irf(p)(k);
  const bool integrated = std::abs(irf) == 4;
  const int nor = pattern_control.nor(k);

  // 1. Slot loop.
  for (int s = 1; s <= limits::mpar; ++s) {
    const int n = pp.number(p, s, k);
    float& value = pp.value(p, s, k);
    float& m = pp.code(p, s, k);
    st.slot_sigma[static_cast<std::size_t>(s)] = 0.0f;
    st.slot_shift[static_cast<std::size_t>(s)] = 0.0f;
    if (n == 0) continue;
    float& sigma = st.slot_sigma[static_cast<std::size_t>(s)];
    float& shift = st.slot_shift[static_cast<std::size_t>(s)];
    sigma = std::fabs(std::sqrt(std::fabs(rjac(n, n))) * slot_multiplier(p, s, k));
    shift = run_control.r_pr * m * vx(n);
    bool put_back = false;
    if (shift_is_limited(n)) {
      if (cycle_results_hooks.apply_limited_shift == nullptr) routine_not_available("apply_limited_shift");
      cycle_results_hooks.apply_limited_shift(value, shift, m, n, out_of_limit_count);
    } else {
      value += shift;
      auto fix = [&](float v, float sg, const std::string& text) {
        value = v;
        sigma = sg;
        m *= 0.5f;
        warn(text);
      };
      if ((npr == 7 || npr == 4) && value < 0.0f) {
        if (s == 15) fix(0.0001f, 1.0f, " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2");
        if (s == 16) fix(0.0001f, 1.0f, " WARNING, parameter Y < 0, fixed to 0.0001: Multiplier divided by 2");
        if (s == 33)
          fix(0.00001f, 1.0f, " WARNING, parameter L_Aniso_Strain < 0, fixed to 0.00001: Multiplier divided by 2");
      }
      if (uni == 1 && value < 0.0f) {
        if (s == 41 && pattern_control.iabscor(k) == 4)
          fix(0.0001f, 1.0f, " WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2");
        if (pattern_control.res(k) == 0 && (s == 4 || s == 47)) {
          fix(value - shift, 0.0f,
              s == 4 ? " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2"
                     : " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2");
          put_back = true;
        }
      }
    }
    record_parameter(n, m, value, sigma, shift);
    if (put_back) note_shift_put_back(n);
  }

  // 2. Further parameters (TLS or mode amplitudes), first pattern only.
  if (k == 1 && atom_state.max_amplitude_given(p)) {
    const float limit = phase_parameters.max_amplitude(p);
    for (int w = 1; w <= phase_control.furth(p) && 97 + w <= limits::mpar; ++w) {
      float& value = pp.value(p, 97 + w, k);
      value = std::clamp(value, -limit, limit);
    }
  }

  // 3. Scale, extinction, absorption and preferred orientation.
  // The value fixed is the one the listings give the parameter (recorded
  // before the fix by the slot loop) when the quantity is the one its
  // parameter is listed by.
  auto halve = [&](int s, float v) {
    pp.value(p, s, k) = v;
    const int n = pp.number(p, s, k);
    if (n >= 1 && n <= valx.ubound() && pp.code(p, s, k) > 0.0f) valx(n) = v;
    pp.code(p, s, k) *= 0.5f;
  };
  if (integrated) {
    // Every scale factor (or domain fraction) stays positive.
    static constexpr int scale_slots[] = {1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                          26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};
    for (int s : scale_slots) {
      if (pp.value(p, s, k) >= 0.0f) continue;
      halve(s, 1.0e-10f);
      message_with_values(" WARNING, Negative Scale factor number:", s <= 5 ? s : (s == 12 ? 6 : s), 0.0f, 1);
      warn(" Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts",
           " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2");
    }
  } else if (pp.value(p, 1, k) < 0.0f) {
    halve(1, 1.0e-10f);
    message_with_values(" WARNING, Negative Scale factor for phase:", p, 0.0f, 1);
    warn(" Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts",
         " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2");
  }
  if (!integrated && uni == 1 && pp.value(p, 17, k) < 0.0f) {
    halve(17, 0.0001f);
    message_with_values(" WARNING, Negative Extinction for phase:", p, 0.0f, 1);
    warn(" Program is fixing Extinction to 0.0001 and dividing by 2 the multiplier of shifts",
         " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2");
  }
  if (!integrated && uni == 1 && pattern_control.iabscor(k) == 4 && pp.value(p, 41, k) < 0.0f) {
    halve(41, 0.0001f);
    warn(" WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2",
         " WARNING, Absorption <0, fixed to 0.0001: Multiplier divided by 2");
  }
  if (!integrated && pp.value(p, 13, k) < 0.0f) {
    halve(13, 0.0f);
    warn(" WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2");
  }
  if (!integrated && pp.value(p, 13, k) > 1.0f) {
    halve(13, 1.0f);
    warn(" WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2");
  }
  if (!integrated && nor == 1 && pp.value(p, 12, k) < 0.0f) {
    halve(12, 1.0f);
    warn(" WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2");
  }

  // 5. Propagation vectors: the standard deviation carries the multiplier,
  // as the shift does.
  const int nvk = std::min(std::abs(phase_control.nvk(p)), limits::n_eq);
  for (auto& v : st.kvec_sigma) v = {0.0f, 0.0f, 0.0f};
  for (auto& v : st.kvec_shift) v = {0.0f, 0.0f, 0.0f};
  bool moved = false;
  for (int v = 1; v <= nvk; ++v) {
    for (int c = 1; c <= 3; ++c) {
      const int n = propagation_vectors.number(c, v, p);
      if (n == 0) continue;
      const float m = propagation_vectors.code(c, v, p);
      float& value = propagation_vectors.value(c, v, p);
      float& sigma = st.kvec_sigma[v - 1][c - 1];
      float& shift = st.kvec_shift[v - 1][c - 1];
      sigma = std::fabs(m * std::sqrt(std::fabs(rjac(n, n))));
      shift = run_control.r_pr * m * vx(n);
      if (shift_is_limited(n)) {
        if (cycle_results_hooks.apply_limited_shift == nullptr) routine_not_available("apply_limited_shift");
        cycle_results_hooks.apply_limited_shift(value, shift, m, n, out_of_limit_count);
      } else {
        value += shift;
      }
      record_parameter(n, m, value, sigma, shift);
      moved = true;
    }
  }
  // The phases k'.t that a symbol gives the images of the moments follow
  // the vector, as the waves' do in their kernel.
  if (moved) set_symbol_operator_phases(p);

  // 6. Cell.
  rt::Array1<float> cell(6);
  cell_covariance_matrix(k, st.cell_covariance.view(), cell.view(), p);
  for (int i = 4; i <= 6; ++i) {
    if (std::fabs(cell(i) - 90.0f) < 2.0e-5f) cell(i) = 90.0f;
    if (std::fabs(cell(i) - 120.0f) < 2.0e-5f) cell(i) = 120.0f;
  }
  auto& stored = phase_pattern_state.cell_parameters(p)(k);
  // A cell value that no codeword refines keeps the value read (the control
  // file is the user's record) when the metric gives it back within its
  // round-off: inverting the metric in single precision moves an angle by
  // some 1e-5 degrees and an edge by a few parts in 1e7, run after run.
  for (int i = 1; i <= 6; ++i) {
    if (pp.number(p, 5 + i, k) != 0) continue;
    const float was = stored[i - 1];
    const float tolerance = i <= 3 ? 4.0e-6f * std::fabs(was) : 2.0e-4f;
    if (std::fabs(cell(i) - was) <= tolerance) cell(i) = was;
  }
  for (int i = 1; i <= 6; ++i) {
    st.slot_shift[static_cast<std::size_t>(5 + i)] = cell(i) - stored[i - 1];
    stored[i - 1] = cell(i);
    st.cell[i - 1] = cell(i);
  }
  const int laue = phase_control.laue(p);
  const bool hexagonal = laue >= 8 && laue <= 12;
  std::array<float, 6> sigmas{};
  for (int i = 1; i <= 6; ++i) sigmas[i - 1] = st.cell_covariance(i, i);
  if (hexagonal) sigmas[3] = sigmas[4] = sigmas[5] = 0.0f;
  for (int i = 1; i <= 6; ++i) {
    if (hexagonal && i != 1 && i != 3) continue;
    const int n = pp.number(p, 5 + i, k);
    if (n <= 0 || n > valx.ubound()) continue;
    valx(n) = cell(i);
    svalx(n) = sigmas[i - 1];
  }
  float ca = cell(4), cb = cell(5), cg = cell(6);
  ca = klvr_math_general::cosd_sp(ca);
  cb = klvr_math_general::cosd_sp(cb);
  cg = klvr_math_general::cosd_sp(cg);
  const float volume =
      cell(1) * cell(2) * cell(3) * std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  // The volume's variance through the refined parameters of the cell, with
  // their ties and correlations (a, b and c taken as independent gave a
  // cubic cell sqrt(3) a^2 sigma(a) for 3 a^2 sigma(a)).
  phase_volumes(p)(k) = {volume, static_cast<float>(cell_volume_variance(k, p)), st.slot_sigma[1] * st.slot_sigma[1]};
  phase_setup_state.cell_volume(p)(k) = volume;
  klvr_crystal_metrics::Cell_Type& record = phase_cells(p);
  klvr_crystal_metrics::set_crystal_cell(klvr_crystal_metrics::Vec3f(cell(1), cell(2), cell(3)),
                                         klvr_crystal_metrics::Vec3f(cell(4), cell(5), cell(6)), record,
                                         std::string_view("A"));
  record.lengths_sigma = klvr_crystal_metrics::Vec3f(sigmas[0], sigmas[1], sigmas[2]);
  record.angles_sigma = klvr_crystal_metrics::Vec3f(sigmas[3], sigmas[4], sigmas[5]);
  phase_cell_set(p) = true;
  auto& setup = phase_setup_state;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      setup.orth_cr(p)(i, j) = record.Orth_Cr_cel(i, j);
      setup.orth_cr_t(p)(i, j) = record.Orth_Cr_cel(j, i);
      setup.cr_orth(p)(i, j) = record.Cr_Orth_cel(i, j);
    }
  }

  // 7 - 9. Listings, with the multi-axial preferred orientation repaired
  // after the phase-dependent shifts are listed.
  list_profile_parameters(k, p, list_out, list_sum);
  if (nor == 2 || nor == 3) multi_axial_orientation(k, p, list_out, list_sum);
  list_profile_models(k, p, list_out, list_sum);
  list_special_reflections(k, p, list_out);
}

void multi_axial_orientation(int k, int p, bool list_out, bool list_sum) {
  auto& st = profile_shift_state;
  auto& pp = phase_pattern_parameters;
  const int n = std::clamp(phase_pattern_state.naxes(p)(k), 0, md_directions);
  st.warnings.clear();
  for (int d = 1; d <= n; ++d) {
    const int sm = 83 + 2 * d, sf = 84 + 2 * d;
    st.md_listing_copies[d - 1] = {pp.value(p, sm, k), st.slot_sigma[static_cast<std::size_t>(sm)], pp.value(p, sf, k),
                                   st.slot_sigma[static_cast<std::size_t>(sf)]};
    float& md = pp.value(p, sm, k);
    if (md < 0.0f || md > 3.0f) {
      md -= st.slot_shift[static_cast<std::size_t>(sm)];
      pp.code(p, sm, k) *= 0.5f;
      note_shift_put_back(pp.number(p, sm, k));
      warn(" WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2");
    }
    float& fr = pp.value(p, sf, k);
    if (fr < 0.0f || fr > 1.0f) {
      fr -= st.slot_shift[static_cast<std::size_t>(sf)];
      pp.code(p, sf, k) *= 0.5f;
      note_shift_put_back(pp.number(p, sf, k));
      warn(" WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2");
    }
  }
  if (n > 0) {
    // The last fraction closes the sum of the copied fractions.
    float others = 0.0f;
    for (int d = 1; d < n; ++d) others += st.md_listing_copies[d - 1][2];
    const float last = 1.0f - others;
    pp.value(p, 84 + 2 * n, k) = last;
    st.md_listing_copies[n - 1][2] = last;
    if (last < 0.0f) {
      for (int d = 1; d <= n; ++d) pp.value(p, 84 + 2 * d, k) = 1.0f / static_cast<float>(n);
      warn(" WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes");
    }
  }
  list_multi_axial_orientation(k, p, n, list_out, list_sum);
}

}  // namespace tessaro
