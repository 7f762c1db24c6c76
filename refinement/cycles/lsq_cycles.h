// The least-squares cycle driver and the phase agreement factors.
//
// The driver reaches the routines of the profile, intensity, update and
// output modules through cycle_hooks, which the program's wiring fills
// (refinement/run/run_wiring.h). A run is refused before its first cycle
// while a hook it needs is empty (list_cycle_routines); one met empty
// later stops through routine_not_available (refinement/sinks.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaro {

struct Cycle_Hooks {
  // Reflection ordering and per-point windows of pattern p (m points).
  void (*order_point_reflections)(int p, int m) = nullptr;
  // The windows of pattern p following the positions and widths in the
  // cycles that do not order it; while empty the windows stay those of the
  // last ordering.
  void (*follow_point_windows)(int p, int m) = nullptr;
  // The reflection list of pattern p made again at the values of cycle
  // `cycle` when the reflections whose profiles reach its range are no
  // longer those of the list; true when the list changed. While empty the
  // list stays that of the set-up.
  bool (*follow_reflection_lists)(int p, int cycle) = nullptr;
  // Background flags of pattern p (start of the call) and its background
  // for the cycle.
  void (*set_background_flags)(int p) = nullptr;
  void (*background_cycle)(int p) = nullptr;
  // Per-reflection routines (r, p, gauss_negative, lorentz_negative) and
  // point sums (i, p, x; i may be advanced) of each pattern kind.
  void (*reflection_quantities_cw)(int r, int p, bool& gauss_negative, bool& lorentz_negative) = nullptr;
  void (*profile_sum_cw)(int& i, int p, float x) = nullptr;
  void (*reflection_quantities_optimised)(int r, int p, bool& gauss_negative, bool& lorentz_negative) = nullptr;
  void (*profile_sum_optimised)(int& i, int p, float x) = nullptr;
  void (*reflection_quantities_pv)(int r, int p, bool& gauss_negative, bool& lorentz_negative) = nullptr;
  void (*profile_sum_pv)(int& i, int p, float x) = nullptr;
  void (*reflection_quantities_tof)(int r, int p, bool& gauss_negative, bool& lorentz_negative) = nullptr;
  void (*profile_sum_tof)(int& i, int p, float x) = nullptr;
  void (*reflection_quantities_ed)(int r, int p, bool& gauss_negative, bool& lorentz_negative) = nullptr;
  void (*profile_sum_ed)(int& i, int p, float x) = nullptr;
  // Integrated intensities and single-crystal data (p, n_refined).
  void (*intensities_normal_matrix)(int p, int n_refined) = nullptr;
  void (*intensities_normal_matrix_domains)(int p, int n_refined) = nullptr;
  void (*laue_intensities_normal_matrix)(int p, int n_refined) = nullptr;
  void (*laue_intensities_normal_matrix_domains)(int p, int n_refined) = nullptr;
  void (*simulate_flipping_ratios)(int p) = nullptr;
  void (*simulate_single_crystal_intensities)(int p) = nullptr;
  // Residual sums of profile pattern p; returns R(p).
  float (*pattern_residual_sums)(int p, int cycle, int mode) = nullptr;
  // Agreement factors of phase phi in intensity pattern p; return chi2(p, phi).
  float (*intensity_agreement_factors)(int p, int phi, int mode, int cycle) = nullptr;
  float (*laue_agreement_factors)(int p, int phi, int mode, int cycle) = nullptr;
  // Shifts, listings and standard deviations of the cycle.
  void (*apply_global_shifts)(int cycle, int mode) = nullptr;
  // Viewer structure file of phase phi on an open unit.
  void (*write_viewer_file)(int phi, int atom_offset, int unit, int mode) = nullptr;
};

// The routines of the modules linked with the driver; the rest stay unset
// until the program's wiring fills them.
Cycle_Hooks default_cycle_hooks();
inline Cycle_Hooks cycle_hooks = default_cycle_hooks();

// The routines the cycles of the prepared run reach through cycle_hooks,
// offered to need(filled, name) in the order the first cycle meets them
// (a routine may be offered more than once), so that a run can be refused
// before its first cycle while one of them is still empty.
void list_cycle_routines(const std::function<void(bool filled, std::string_view name)>& need);

// Runs up to NCY cycles of the prepared run; abnormal_end = 1 on return
// tells the run driver to skip the end-of-run output.
void lsq_cycles(std::int32_t& abnormal_end, std::int32_t n_refined);

// Ends the run at cycle `cycle` (Chi2 s) as a divergence, with its cause
// when one is known, in the listing and the message window.
[[noreturn]] void strong_divergence(int cycle, float s, const std::string& cause = {});

// Bragg R and RF factors of every phase in every refined pattern, from the
// observed profile shared out among the reflections; listing true also
// writes the report to the output listing.
void phase_r_factors(bool listing, int cycle);

}  // namespace tessaro
