// The global searches for a starting structure: the simulated annealing
// (Cry = +-3) with its configuration, moves, cost and value-only kernels.
//
// A refinable value of the model is a slot: one of the 64 slots of an atom,
// one of the 800 slots of a phase for a pattern, or one population of the
// phase's magnetic domains. The slot order is: the atoms of the phase with
// their slots 1 .. 64, the phase-pattern slots 1 .. 800, then for each
// domain k its first and second population. The first slot that carries a
// parameter number holds the parameter's value; later slots with the same
// number follow it by their multipliers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace search_limits {
inline constexpr int solutions = 10;  // places of the best-solution store
inline constexpr float no_cost = 9.9999e34f;
}  // namespace search_limits

// The chains a search's draws are split into: fixed, so that a search
// gives the same solutions on any thread count (tests set other counts).
inline int search_chain_count = 16;
// Atom-operator terms of one block of reflections of an annealing cost on
// the threads (a smaller job keeps its cost on one thread).
inline long annealing_block_terms = 8192;

// The best-solution store's costs, best first (the values are SOLUC of
// refinement_arrays.h, one column per place).
inline std::array<float, search_limits::solutions> solution_costs{};

// Scattering factor (column 1) and magnetic form factor (column 2) of
// every (reflection, atom) pair of the reflection range last .. first of
// one phase: entry (last - r) x Nat + i for reflection r and atom i. Kept
// apart from the point variances, which a run may still need.
// The magnetic value kernels read their form factors from the same table.
inline rt::Array2<float>& form_factor_table = search_form_factors;

// The limited parameters of the run as the search reads them, entry i at
// [i - 1]: parameter number, limits, step, step-given-negative flag and
// boundary condition (0 clamps, other values wrap).
struct Limited_Parameter {
  int number = 0;
  float low = 0.0f, high = 0.0f, step = 0.0f;
  bool own_step = false;
  int bound = 0;
};
std::vector<Limited_Parameter> limited_parameters();

// Maps from each limited parameter to the slots that carry its number,
// built once per searched phase. Entry i (1-based, i <= Nre) is the first
// slot of parameter i in the map of its kind: atom slots coded as
// atom x 65 + slot, phase-pattern slot numbers, domain populations 1 .. 2d
// (d + k the second population of domain k). Entries after Nre hold the
// further slots in one running sequence shared by the three maps; the maps
// grow with the run (no fixed ceiling). count(i) > 0 atom slots, < 0 phase
// slots or populations.
struct Slot_Maps {
  std::vector<int> atom, phase, domain, count;  // index 0 unused
  int nre = 0;
};

// Builds the maps of phase g (atoms offset + 1 .. offset + nat) in pattern
// p. A limited parameter with no slot in the phase stops the run naming
// its number and name.
Slot_Maps build_slot_maps(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim);

// Moves limited parameter i by d in the model (its first slot and, through
// the cursor, its further slots). A domain population move is halved until
// the balancing population stays within 0 .. 1; shortened says so and d
// comes back changed.
void apply_annealing_move(int p, int g, int i, int& cursor, const Slot_Maps& maps, float& d, bool& shortened);

// The configuration of the phase in the model, by limited parameter.
std::vector<float> current_configuration(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim);

// Start configuration: the model's values when InitConf is 1, else drawn
// within the limits (with the domain populations drawn to sum to 1) and
// written into the model.
std::vector<float> start_configuration(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim);

// Writes value y for parameter number n into the model by the slot rule.
void write_parameter(int p, int g, int offset, int nat, int n, float y);

// Puts the model's configuration at place j (1-based) of the store, moving
// the later places down one and dropping the last (Nsolu places).
void store_solution(int p, int j, int g, int offset, int nat, float cost);
// The configuration store_solution takes: (parameter number, value of its
// first slot) in the slot order.
std::vector<std::pair<int, float>> solution_values(int p, int g, int offset, int nat);
// Puts the given configuration at place j of the store, as store_solution.
void store_solution_values(int j, const std::vector<std::pair<int, float>>& values, float cost);
// Puts solution 1 back into the model, constrained partners moved along.
void restore_best_solution(int p, int g, int offset, int nat);

// Value-only structure factors: m^2 |F|^2 of reflection r of phase g, the
// scattering factors read from the atom-by-reflection table filled for the
// same last reflection.
void structure_factor_nuclear_value(int p, int last, int r, int g, int nsym, int nat, int offset, int cen,
                                    const rt::Vec3<float>& h, float s2, float& value);
void structure_factor_modes_value(int p, int last, int r, int g, int nsym, int nat, int offset, int cen,
                                  const rt::Vec3<float>& h, float s2, float& value);
// Fills CORR and the scattering and magnetic form factors of every
// (reflection, atom) pair of reflections first .. last of phase g (in the
// variance array, entry (last - r) x nat + i). Stops when the pairs exceed
// MaxPOINT.
void precompute_atom_reflection_terms(int p, int g, int offset, int last, int first);
// Clears the positions-ready flag of the mode phase g (the amplitudes
// changed).
void invalidate_mode_positions(int g);
// Forms the mode positions of phase g when they are not ready, before its
// reflections go to the threads.
void prepare_mode_positions(int g, int nat, int offset);

// Cost of the current configuration of phase g over reflections first ..
// last: R(F^2) in percent or the reduced chi-squared. A zero or negative
// denominator gives no_cost with one warning line. With plot the observed
// and calculated clusters go to the point arrays.
float annealing_cost(int p, int g, int offset, int last, int first, float observed_sum, bool plot = false);
// Lets the next undefined cost write its warning line again.
void reset_cost_warning();

// Counts of the search, kept for the listings and the tests.
struct Search_Counts {
  long trials = 0;        // cost evaluations of the last call
  long non_finite = 0;    // trials rejected because their cost was not finite
  std::int32_t seed = 0;  // Seed_Random of the last search (drawn when 0)
};
inline Search_Counts search_counts;

// The annealing search of pattern p over the nre limited parameters.
void simulated_annealing(int p, int nre);

// Seeds the run's random stream from Seed_Random and the six words after
// it. Seed_Random 0 draws a positive integer from the clock and seeds with
// it as if it had been given; returns the seed words used, the first being
// the Seed_Random that repeats the run.
std::vector<std::int32_t> init_random_seed();
// The Seed_Random of a search to the screen and the two listings.
void list_random_seed(const std::vector<std::int32_t>& seed);

// The Monte Carlo search (Cry 2) or its grid form (Cry -2) of pattern p.
void monte_carlo_search(int p);
// One random configuration of the limited parameters of phase g, drawn
// between their limits, constrained partners moved along (the domain
// populations are not drawn).
void draw_trial_configuration(int p, int g, int offset, int nat);
// The stored solutions 1 .. min(Nsolu, 9) as control-file phase blocks in
// <code>.so1 .. <code>.so9; the model ends at solution 1.
void write_best_solutions(int p);

// The current structure of phase g (symmetry modes applied) as a viewer
// structure text on unit 30, which the caller has opened.
void write_current_structure(int g);
// One nuclear frame of the frames file: every position of the orbit of
// every atom of phase g; the labels appear in the program's first frame.
void write_nuclear_frame(int g, int offset, int unit);
// The frames-file header of phase g in pattern p.
void write_frames_header(int p, int g, int unit);
// One magnetic frame of phase g (atoms offset + 1 ..) on the unit: at the
// phase's first frame of the program the MULT and SYMM header, then every
// magnetic atom and its distinct images with their moments and phases.
void write_magnetic_frame(int g, int offset, int unit);

// The moment conversions of the viewer files, installed with the run's
// writers: (m, phi, theta) in degrees to components along the crystal
// axes, by the angle gamma of a cell or by the Cartesian-to-fractional
// matrix and the cell lengths.
struct Moment_Conversions {
  void (*by_gamma)(float m, float phi, float theta, float gamma, rt::Vec3<float>& out) = nullptr;
  void (*by_matrix)(float m, float phi, float theta, const rt::Mat3<float>& b, const rt::Vec3<float>& s,
                    rt::Vec3<float>& out) = nullptr;
};
inline Moment_Conversions moment_conversions;

// Installs the searches and the value kernels in the run's hooks.
void install_global_search();

}  // namespace tessaro
