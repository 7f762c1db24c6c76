// The tail of the run set-up: the varied parameters with their names and
// starting values, the end line, the check that every refined parameter is
// carried by some quantity, the zero-count fix and the calculation modes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/names/parameter_names.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"

namespace tessaro {

namespace {

constexpr int out = 7;

using setup_output::put;
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

// The order is the mode number: entries 0-8 are the general set, and the PV entries lie 10 above
// their CM counterparts, so 5 is CM_XRAYS and 15 is PV_XRAYS. Inserting a name would shift the
// others away from the numbers that choose_calculation_modes forms.
constexpr std::array<std::string_view, 19> mode_names = {
    "CM_GENERAL",      "CM_NEUTRONS_N", "CM_NEUTRONS_NM", "CM_NEUTRONS_MIC", "CM_NEUTRONS_RB",
    "CM_XRAYS",        "CM_XRAYS_MIC",  "CM_XRAYS_RB",    "CM_PROFILEMATCH", "CM_GENERAL",
    "CM_PSEUDO_VOIGT", "PV_NEUTRONS_N", "PV_NEUTRONS_NM", "PV_NEUTRONS_MIC", "PV_NEUTRONS_RB",
    "PV_XRAYS",        "PV_XRAYS_MIC",  "PV_XRAYS_RB",    "PV_PROFILEMATCH"};

}  // namespace

// A mode outside 0..18 gives an empty name instead of reading past the table.
std::string_view calculation_mode_name(int mode) {
  return mode >= 0 && mode < static_cast<int>(mode_names.size()) ? mode_names[static_cast<std::size_t>(mode)]
                                                                 : std::string_view{};
}

void list_varied_parameters() {
  const int n_par = run_control.nref_par;
  if (n_par <= 0) return;
  // Names are made first, because the listing below reads them from nampar.
  name_varied_parameters(n_par);
  // Refined cell parameters start from the current lattice constants.
  const bool have_valx = valx.allocated();
  for (int n = 1; n <= run_dimensions.npatt && have_valx; ++n)
    for (int p = 1; p <= run_control.nph; ++p) {
      const int laue = phase_control.laue(p);
      const bool hexagonal_axes = laue >= 8 && laue <= 12;
      const auto& cell = phase_pattern_state.cell_parameters(p)(n);
      for (int s = slots::cell_a; s <= slots::cell_gamma; ++s) {
        // On hexagonal axes only a and c pass their current value on; the other four cell slots
        // are skipped.
        if (hexagonal_axes && s != slots::cell_a && s != slots::cell_c) continue;
        // A number below 1 means that the slot is not refined. Numbers count from 1 and index valx
        // directly.
        const int k = phase_pattern_parameters.number(p, s, n);
        if (k < 1 || k > valx.ubound()) continue;
        const float current = cell[static_cast<std::size_t>(s - slots::cell_a)];
        // A zero cell entry falls back to the value held in the parameter slot. Where several
        // slots share a number, the last one visited sets the starting value.
        valx(k) = current != 0.0f ? current : phase_pattern_parameters.value(p, s, n);
      }
    }
  const std::string dashes(62, '-');
  put(out, "(/,5x,a)", rt::OutList(dashes));
  put(out, "(5x,a)", rt::OutList(" SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:"));
  put(out, "(5x,a,/)", rt::OutList(dashes));
  for (int k = 1; k <= n_par; ++k) {
    // Kept as a named string because the view chosen on the next line may point into it.
    const std::string blank = rt::ftext(20);
    const std::string name = rt::adjustr(k <= nampar.ubound() ? nampar(k).view() : std::string_view(blank));
    const float value = have_valx && k <= valx.ubound() ? valx(k) : 0.0f;
    put(out, "(5x,a,i4,a,a,e18.8)",
        rt::OutList(" ->  Parameter number ", k, "   -> Symbolic Name: ", std::string_view(name), value));
  }
}

void write_end_of_preliminary() {
  line(out, "  ");
  window_message_writer(" => End of preliminary calculations !");
}

// The parameter numbers of the magnetic-domain populations of phase p.
template <class F>
static void for_each_domain_number(int p, F&& take) {
  // The set index also tells whether the phase has domain populations at all: outside 1..npht
  // there is nothing to visit.
  const int set = phase_control.magdom_index(p);
  if (set < 1 || set > limits::npht) return;
  const Magdom_Type& d = magdom(set);
  for (int i = 0; i < std::min(d.count, limits::max_domains); ++i)
    for (int j = 0; j < 2; ++j) {
      // The population numbers are held as reals whose integer part is
      // the number (as the names read them).
      const float number = d.number[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      // The upper bound keeps the conversion within the range of int, and a NaN fails both
      // comparisons and is skipped.
      if (number >= 1.0f && number < 2.0e9f) take(static_cast<int>(number));
    }
}

// Per phase and pattern, the distinct refined parameters the phase's
// intensities in the pattern depend on.
static void count_refined_phase_parameters() {
  const int n_par = run_control.nref_par;
  auto& counter = phase_setup_state.refined_phase_parameters;
  // Cleared before the early return, so a run without refined parameters does not keep old counts.
  for (auto& c : counter) c.fill(0);
  if (n_par <= 0) return;
  std::vector<char> seen(static_cast<std::size_t>(n_par) + 1, 0);
  for (int p = 1; p <= run_phases(); ++p)
    for (int n = 1; n <= run_patterns(); ++n) {
      // A phase that does not contribute to the pattern keeps a count of 0 there.
      if (phase_control.ph_contr(p)(n) == 0) continue;
      std::fill(seen.begin(), seen.end(), 0);
      // Counts a parameter once per phase and pattern however many quantities carry it: two atom
      // coordinates tied to number 7 add 1, not 2. The marks are cleared for each phase and
      // pattern, so the same number can count again in the next.
      const auto take = [&](const Refinable_Quantity& q) {
        const int k = q.number();
        if (k < 1 || k > n_par || seen[static_cast<std::size_t>(k)]) return;
        seen[static_cast<std::size_t>(k)] = 1;
        counter(p)(n) += 1;
      };
      for_pattern_globals(n, take);
      for_phase_slots(p, n, take);
      for_phase_kvectors(p, take);
      for_phase_domains(p, take);
      for_phase_atoms(p, take);
    }
}

void check_normal_matrix_holes() {
  // Called ahead of the early return below, so the per-pattern counts are reset even when nothing
  // is refined.
  count_refined_phase_parameters();
  const int n_par = run_control.nref_par;
  const int npatt = run_dimensions.npatt, nph = run_control.nph;
  auto& counter = phase_setup_state.refined_atom_parameters;
  counter.fill(0);
  if (n_par <= 0) return;
  // One pass over the quantities in search order: a number's first
  // carrier decides where it is found.
  std::vector<char> found(static_cast<std::size_t>(n_par) + 1, 0);
  // True only for the first quantity that carries the number; repeats and numbers outside 1..n_par
  // give false. Only the atom loop uses the result.
  auto take = [&](int k) {
    if (k < 1 || k > n_par || found[static_cast<std::size_t>(k)]) return false;
    found[static_cast<std::size_t>(k)] = 1;
    return true;
  };
  // The order of the loops decides the atom counts: a number already found in a pattern or phase
  // slot is no longer new when an atom carries it, so it is not added to refined_atom_parameters.
  for (int n = 1; n <= npatt; ++n)
    for (int s = 1; s <= limits::ngl; ++s) take(pattern_parameters.number(s, n));
  for (int p = 1; p <= nph; ++p)
    for (int n = 1; n <= npatt; ++n)
      for (int s = 1; s <= limits::mpar; ++s) take(phase_pattern_parameters.number(p, s, n));
  for (int p = 1; p <= nph; ++p) {
    // Atoms of all phases share one numbering. With 8 atoms before the phase and 3 in it, its
    // atoms are 9 to 11.
    const int a0 = atoms_before(p);
    for (int a = a0 + 1; a <= a0 + phase_control.nat(p); ++a)
      for (int s = 1; s <= limits::nat_p; ++s)
        if (take(atom_parameters.number(a, s))) counter(p) += 1;
  }
  for (int p = 1; p <= nph; ++p)
    for (int v = 1; v <= std::min(phase_control.nvk(p), limits::n_eq); ++v)
      for (int c = 1; c <= 3; ++c) take(propagation_vectors.number(c, v, p));
  for (int p = 1; p <= nph; ++p) for_each_domain_number(p, take);
  // With n_par = 5 and carriers for 1, 2, 3 and 5, number 4 is a hole: nothing depends on it, so
  // its row and column of the normal matrix would be zero and the matrix singular. The loop lists
  // all holes before the run is stopped.
  bool hole = false;
  for (int k = 1; k <= n_par; ++k) {
    if (found[static_cast<std::size_t>(k)]) continue;
    hole = true;
    message_with_values(" => Hole in the matrix!, missing element:", k, 0.0f, 1);
    put(out, "(a,i3,a)", rt::OutList(" => Hole in the matrix!, element ", k, "in the Normal matrix is missing"));
  }
  if (hole) stop_warning_box(" Hole(s) in the Normal Matrix ", 1);
}

void check_laue_twin_fractions() {
  const int n_par = run_control.nref_par;
  if (n_par <= 0) return;
  for (int n = 1; n <= run_dimensions.npatt; ++n) {
    if (pattern_control.uni(n) != 10) continue;
    for (int p = 1; p <= run_control.nph; ++p) {
      // With fewer than two domains there is no fraction to refine, so the phase is passed over.
      const int nd = std::min(phase_control.n_domains(p), limits::max_domains);
      if (nd < 2 || phase_control.ph_contr(p)(n) == 0) continue;
      // A Laue file gives no domain for its reflections: every one is read
      // as domain 1, so the fractions only scale the whole pattern with
      // the phase's scale, and a refinement of them would end at numbers
      // the data do not hold.
      std::string names;
      // nd domains are checked through nd - 1 numbers, in the scale slots of domains 2 to nd. A
      // name with index k therefore belongs to slot k + 1.
      for (int k = 1; k < nd; ++k) {
        const int number = phase_pattern_parameters.number(p, laue_scale_slot(k + 1), n);
        if (number < 1 || number > n_par) continue;
        std::string name = number <= nampar.ubound() ? std::string(rt::trim(nampar(number).view())) : std::string();
        // Builds a name when nampar has none, for example Dom_x1_ph2_pat1 for k = 1, phase 2 and
        // pattern 1.
        if (name.empty()) name = rt::fmt("(a,i0,a,i0,a,i0)", "Dom_x", k, "_ph", p, "_pat", n);
        names += (names.empty() ? "" : ", ") + name;
      }
      if (names.empty()) continue;
      const std::string text = rt::fmt("(a,i0,a,i0,a)", " Twin fractions of phase ", p,
                                       " cannot be refined from the Laue data of pattern ", n,
                                       ", whose reflections carry no domain: fix the codes of ") +
                               names;
      put(out, "(a)", rt::OutList(" =>" + text));
      stop_warning_box(text, 1);
      return;
    }
  }
}

void fix_zero_counts() {
  if (run_control.cry != 0) return;
  for (int n = 1; n <= run_dimensions.npatt; ++n) {
    if (control_file_head.int_flag(n)) continue;
    const int npts = std::min(pattern_input.npts(n), var.allocated() ? var.rows() : 0);
    for (int i = 1; i <= npts; ++i) {
      // The test is on the variance, not on the intensity. A point weighted by 1 / variance would
      // get a huge or infinite weight at a variance near zero; with 1E6 its weight is only 1E-6
      // and it hardly affects the fit.
      if (var(i, n) > 1.0e-6f) continue;
      put(out, "(a,i7,a,f14.4,a)",
          rt::OutList(" => Zero counts at step no.", i, " at 2theta/TOF/E(KeV): ", txv(i, n),
                      "  Intensity fixed to 1.0 and variance to 1E6"));
      y(i, n) = 1.0f;
      var(i, n) = 1.0e6f;
    }
  }
}

void choose_calculation_modes() {
  auto& st = phase_setup_state;
  // Both tables are cleared first, so with the optimizations off every mode stays 0, the general
  // calculation.
  st.phase_mode.fill(0);
  st.calculation_mode.fill(0);
  const bool opt = run_control.opt != 0;
  const int nph = std::min(run_control.nph, limits::npht);
  for (int n = 1; n <= run_dimensions.npatt && opt; ++n) {
    // Stays true until a contributing phase has another npr than 7, so a pattern to which no phase
    // contributes also gets the base 10.
    bool all_seven = true;
    int contributing = 0;
    for (int p = 1; p <= nph; ++p) {
      if (phase_control.ph_contr(p)(n) == 0) continue;
      ++contributing;
      if (phase_npr(p, n) != 7) all_seven = false;
    }
    const int base = all_seven ? 10 : 0;
    const int uni = pattern_control.uni(n);
    // The fast paths need every phase of the pattern to qualify; phases
    // that do not contribute to it (and phases that do not exist) are not
    // asked.
    bool all_one = contributing > 0, all_five = contributing > 0;
    for (int p = 1; p <= nph; ++p) {
      if (phase_control.ph_contr(p)(n) == 0) continue;
      const int npr = phase_npr(p, n);
      // The fast path places every reflection at its integer indices: a
      // phase with propagation vectors (satellites) takes the general one;
      // it has no special reflections' own widths and shifts either.
      const bool simple = phase_pattern_state.size_model(p) == 0 && phase_control.str(p) == 0 &&
                          phase_pattern_state.strain_model(p) == 0 && phase_control.nvk(p) == 0 &&
                          phase_state.nsp_ref(p)(n) == 0 &&
                          (npr == 5 || (npr == 7 && uni == 0) || npr == 12);
      const int jbt = phase_control.jbt(p);
      const int jtyp = phase_control.job_phase(p)(n);
      // Combinations that no branch below handles keep mode 0, which rules out both fast paths for
      // the whole pattern.
      int mode = 0;
      if (jbt == 4) {
        // Here the sign of jtyp is ignored for types 1 and 3, but in the next branch a negative
        // type matches nothing and leaves mode 0.
        if (jtyp == 0 || jtyp == 2) mode = 7;
        else if (std::abs(jtyp) == 1 || std::abs(jtyp) == 3)
          mode = 4;
      } else if (jbt == 0 || std::abs(jbt) == 2 || std::abs(jbt) == 3) {
        if (jtyp == 0 || jtyp == 2) mode = simple ? 5 : 6;
        else if (jtyp == 1 || jtyp == 3)
          mode = simple ? 1 : 3;
      } else if (std::abs(jbt) == 1) {
        // This mode does not depend on the radiation type or on whether the phase is simple.
        mode = 2;
      }
      // Stored without the base of 10, so phase modes run from 0 to 7 while the pattern mode below
      // can reach 15.
      st.phase_mode(p) = mode;
      all_one = all_one && mode == 1;
      all_five = all_five && mode == 5;
    }
    // Two phases of mode 1 with npr 7 give 10 + 1 = 11, PV_NEUTRONS_N. If one has mode 1 and the
    // other mode 5, neither flag holds and the result is 10, CM_PSEUDO_VOIGT.
    st.calculation_mode(n) = base + (all_one ? 1 : all_five ? 5 : 0);
  }
  if (!opt) {
    line(out, " => No optimization for routine tasks");
    return;
  }
  line(out, " => Optimizations for routine tasks applied:");
  for (int n = 1; n <= run_dimensions.npatt; ++n)
    put(out, "(a,i3,2x,a)",
        rt::OutList(" => Calculation mode for patter#: ", n,
                    std::string_view(rt::ftext(15, calculation_mode_name(st.calculation_mode(n))))));
  line(out, " ");
}

}  // namespace tessaro
