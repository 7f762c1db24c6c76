// The results of a least-squares cycle: the shifts of every refined
// quantity, the repairs of values that leave their range, and the listings
// of the cycle in the output listing (unit 7), the summary (unit 8) and the
// parameter file (unit 2).
//
// apply_global_shifts runs once per cycle, called by the cycle driver
// through cycle_hooks.apply_global_shifts (the program's wiring puts it
// there). Routines of modules built on top of this one are reached through
// cycle_results_hooks; one that a run needs while unset stops through
// routine_not_available (refinement/sinks.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Cycle_Results_Hooks {
  // One shift under the limits of parameter n (value in and out).
  void (*apply_limited_shift)(float& value, float shift, float multiplier, int n, int& out_of_limit_count) = nullptr;
  // The list of the parameters held at a limit in this call.
  void (*out_of_limit_listing)(bool list_sum, int out_of_limit_count, int n_refined) = nullptr;
  // Moments and domains of a magnetic phase.
  void (*apply_magnetic_shifts)(int phase) = nullptr;
  // Eigen-analysis of one atom's betas: six betas x 1e4, then their six
  // standard deviations x 1e4.
  void (*adp_eigen_analysis)(int phase, rt::View1<const float> betas) = nullptr;
  // Background of pattern p by Fourier filtering, work length l.
  void (*fourier_filter_background)(int pattern, int work_length) = nullptr;
};
inline Cycle_Results_Hooks cycle_results_hooks;

// State of one call of apply_global_shifts, shared by its blocks.
struct Shift_Call_State {
  bool final_call = false, list_out = false, list_sum = false;
  // By parameter number (0 .. max(MaxPARAM, refined parameters)):
  // recorded: VALX/SVALX/DVX hold the first quantity with a positive
  // multiplier; provisional: they hold the first quantity visited while
  // none with a positive multiplier has been met.
  std::vector<Logical_Byte> recorded, provisional;
  // taken: the quantities that took the shift of the number (recorded,
  // less those that put it back); put_back: some quantity put it back.
  std::vector<std::int32_t> taken;
  std::vector<Logical_Byte> put_back;
  // By slot, the quantity being processed (one atom, one pattern).
  std::vector<float> result_sigma, result_shift;
  Per_Pattern<std::string> refinement_labels{};
  int out_of_limit_count = 0;
  std::array<float, 4> layer_scale{1.0f, 1.0f, 1.0f, 1.0f};
};
inline Shift_Call_State shift_call;

// Left by apply_profile_shifts for its listings (one phase in one pattern).
struct Profile_Shift_State {
  std::vector<float> slot_sigma = std::vector<float>(limits::mpar + 1, 0.0f);
  std::vector<float> slot_shift = std::vector<float>(limits::mpar + 1, 0.0f);
  // Component c of vector v at [v - 1][c - 1]; one entry per vector the
  // phase may hold.
  std::array<std::array<float, 3>, limits::n_eq> kvec_sigma{}, kvec_shift{};
  std::array<float, 6> cell{};
  rt::Array2<float> cell_covariance = rt::Array2<float>(6, 6);
  // March-Dollase parameter, its standard deviation, fraction and its
  // standard deviation of each multi-axial direction, before the repairs.
  std::array<std::array<float, 4>, 8> md_listing_copies{};
  // Repair warnings of the call, written to the output listing whatever
  // the listing flags, after the profile heading.
  std::vector<std::string> warnings;
};
inline Profile_Shift_State profile_shift_state;

// Per phase and pattern ([phase-1][pattern-1]): the cell volume, its
// variance through the refined cell parameters (cell_volume_variance) and
// the variance of the scale factor.
inline Per_Phase<Per_Pattern<std::array<float, 3>>> phase_volumes{};

// The results of cycle `cycle`; cycle_status 123 when the driver judged
// the cycle converged (its shifts are then zero).
void apply_global_shifts(int cycle, int cycle_status);

// Step one of apply_global_shifts: the flags of the call, the labels, and
// the recording and limit state cleared.
void start_shift_call(int cycle, int cycle_status);

// The shift rule of one quantity: standard deviation |m| sqrt|C(n,n)| and
// shift relaxation * m * VX(n), applied (under the limits when Nre is set
// and n is a fitted parameter) and recorded by number. n = 0 leaves the
// value and gives zeros. Returns {sigma, shift}.
struct Shift_Result {
  float sigma = 0.0f, shift = 0.0f;
};
Shift_Result apply_shift_rule(float& value, float multiplier, int number, float relaxation);
// True when the shift of number n goes through apply_limited_shift.
bool shift_is_limited(int number);
// Stores VALX/SVALX/DVX of number n by the recording rule. Every quantity
// of a number is recorded once per call, as having taken its shift.
void record_parameter(int number, float multiplier, float value, float sigma, float shift);
// A recorded quantity of number n whose value went back to where it was
// before the shift: its shift was never applied.
void note_shift_put_back(int number);
// True when some quantity of number n put its shift back in this call and
// none took it.
bool shift_put_back(int number);

// Blocks of apply_global_shifts.
void apply_phase_atom_shifts(int phase);
void list_phase_restraints(int phase);
void list_linear_restraint_results();
void apply_pattern_global_shifts(int pattern);
void apply_profile_shifts(int pattern, int phase, int& out_of_limit_count, bool list_out, bool list_sum,
                          std::vector<Logical_Byte>& recorded);
void list_profile_parameters(int pattern, int phase, bool list_out, bool list_sum);
void list_profile_models(int pattern, int phase, bool list_out, bool list_sum);
// Directions of the multi-axial March-Dollase model a phase may hold.
inline constexpr int md_directions = 8;
void multi_axial_orientation(int pattern, int phase, bool list_out, bool list_sum);
void list_multi_axial_orientation(int pattern, int phase, int naxes, bool list_out, bool list_sum);
void list_special_reflections(int pattern, int phase, bool list_out);

// Records of the parameter file (unit 2): written only in the final call
// when Rpa > 0 (parameter_records_on). The phase records "PHAS", "SPGR ",
// "NATM ", "COND "; per atom "ATOM " with x, y, z, B, occ (fractional) and
// "SIGM     " with their listed standard deviations.
bool parameter_records_on();
void write_phase_records(int phase);
void write_atom_records(int atom, const std::array<float, 5>& values, const std::array<float, 5>& sigmas);

}  // namespace tessaro
