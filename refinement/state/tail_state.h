// State of the tail of the control file (limits, search settings, single crystal, restraints, plot ranges),
// filled by the control-file reader and written back by its writer.
//
// The limits by parameter number live in the dynamic arrays of
// refinement_arrays.h, indexed 1 .. MaxPARAM: vlim1 (limit_low), vlim2
// (limit_high) and ili (limit_set: 1 when the parameter has limits). The
// names read go to nampar too, until the run set-up names the parameters
// its own way; the writer takes them from limit_name. Nre, Cry, NLI and
// Num_Ref are in run_control; n_refined is run_control.nref_par.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace tail_limits {
inline constexpr int restraint_coefficients = 10;  // pairs of one linear restraint
inline constexpr int real_imag_coefficients = 12;  // coefficients of the real/imaginary switch
}  // namespace tail_limits

struct Linear_Restraint {
  rt::FixedText<8> name{};
  std::int32_t ncoeff = 0;
  float value = 0.0f, sigma = 0.0f;
  float current = 0.0f;  // calculated by the run; written, never read
  std::array<float, tail_limits::restraint_coefficients> coeff{};
  std::array<std::int32_t, tail_limits::restraint_coefficients> param{};
};

struct Tail_State {
  // ---- limits, by entry 1 .. Nre (entry m at [m - 1]) ----
  std::vector<std::int32_t> limit_param_number;
  std::vector<float> limit_step;           // stored positive
  std::vector<float> limit_step_negative;  // 1.0 when the step was given negative
  std::vector<std::int32_t> limit_bound_cond;
  std::vector<rt::FixedText<20>> limit_name;  // the name of the line, left-adjusted
  std::vector<std::int32_t> limit_line;       // its line of the control file (0 when none)
  // Set by the run set-up for the angles of rigid bodies it turned into
  // radians (limits and step); the writer gives the file degrees again.
  std::vector<bool> limit_in_radians;
  // The parameter numbers of those angles, limited or not: the cycles hold
  // their values, esds and limits in radians, the listings by parameter
  // number give them in degrees, as the file does.
  std::vector<std::int32_t> radian_parameters;

  // Cell-parameter limits as read, saved by the run set-up before it
  // converts them ([phase-1][pattern-1][a..gamma][low, high]); the writer
  // puts them back only when cell_limits_saved says the set-up saved them.
  bool cell_limits_saved = false;
  std::vector<Per_Pattern<std::array<std::array<float, 2>, 6>>> saved_cell_limits =
      std::vector<Per_Pattern<std::array<std::array<float, 2>, 6>>>(limits::npht);

  // ---- simulated annealing and Monte Carlo ----
  float t_ini = 0.0f, anneal = 0.0f, accept = 0.0f;
  std::int32_t num_temps = 0, num_th_cyc = 0, init_conf = 0, seed_random = 0;
  bool accept_negative = false;
  std::array<std::int32_t, 7> seed_array{};
  std::int32_t ncyclm = 0, nsolu = 0, nscalef = 0, nalgor = 0;  // NCyclM is also Nconfg
  std::int32_t iswap = 0, var_real_imag = 0;
  std::array<std::int32_t, tail_limits::real_imag_coefficients> real_imag_coefficients{};

  // ---- single crystal (Cry = 4) ----
  float lambda = 0.0f;
  std::int32_t itypd = 0, ipow = 0;
  float polarp = 0.0f, polarm = 0.0f;
  bool ub_given = false;
  std::array<std::array<float, 3>, 3> ub{};  // ub[row - 1][column - 1]

  // ---- linear restraints (NLI of run_control in use) ----
  std::array<Linear_Restraint, limits::n_linc> restraints{};

  // ---- closing plot-range lines ----
  Per_Pattern<float> th1_tof1{}, th2_tof2{};
  // The range as the file gave it, kept by the run's set-up when it cuts
  // the range to the pattern's data: the rewritten control file gives it
  // back, so that the next run (the next file of a series) starts from the
  // user's range and not from the cut of this run's data.
  Per_Pattern<float> th1_tof1_given{}, th2_tof2_given{};
  Per_Pattern<bool> range_cut{};
  std::int32_t plot_pattern = 0;
  // -- fields added by other sections --
};

inline Tail_State tail_state;

// The pattern the plot shows: the one the range lines name, else 1.
inline int shown_pattern() {
  const int p = tail_state.plot_pattern;
  return p >= 1 && p <= limits::npatt ? p : 1;
}

// Pattern d is plotted at each cycle: its Ls2 asks it (4, or -4, which
// polls the stop-request file besides), or it is the pattern the window
// shows while the window draws each cycle of its run.
inline bool plotted_each_cycle(int d) {
  return std::abs(pattern_control.ls2(d)) == 4 || (screen_state.live_plot_each_cycle && d == shown_pattern());
}

// The cycles draw the live plot: the first pattern's Ls2 asks it, or the
// window draws each cycle of its run.
inline bool cycles_plotted() {
  return std::abs(pattern_control.ls2(1)) == 4 || screen_state.live_plot_each_cycle;
}

// The factor that gives parameter k in the unit of the control file: 180/pi
// for an angle the set-up turned into radians, 1 otherwise.
inline float file_unit_factor(int k) {
  const auto& r = tail_state.radian_parameters;
  for (const std::int32_t n : r)
    if (n == k) return 57.29578f;
  return 1.0f;
}

// Back to the starting state (called by init_global_state).
inline void reset_tail_state() { tail_state = Tail_State{}; }

}  // namespace tessaro
