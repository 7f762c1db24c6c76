// The output options of the job, its patterns and its phases, on the model
// side: the check-box grids filled from the flags and stored back, with the
// exclusive choices and the single-pattern layout of the title.
#include <algorithm>
#include <cmath>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The clamp keeps the loops over patterns within the grid's columns: a negative count shows none,
// and patterns beyond output_pattern_columns are neither filled nor stored.
int shown_patterns() { return std::clamp(run_dimensions.npatt, 0, output_pattern_columns); }

// The row set of an exclusive grid: its number, 0 when none or several.
template <std::size_t N>
int exclusive_row(const std::array<bool, N>& rows) {
  // found doubles as the "already seen one" flag, so a second ticked row ends the search with 0.
  // Rows {false, true, false} give 2, rows {true, true, false} give 0.
  int found = 0;
  for (std::size_t r = 0; r < N; ++r)
    if (rows[r]) {
      if (found != 0) return 0;
      found = static_cast<int>(r) + 1;
    }
  return found;
}

// The grid of one exclusive choice with row r for code, nothing when the
// code has no row.
template <std::size_t N>
std::array<bool, N> row_of(int r) {
  // The inverse of exclusive_row for the codes 1 to N. Code 0, a negative code or one above N
  // leaves all rows clear, which is why the callers also keep the raw code where it must survive.
  std::array<bool, N> a{};
  if (r >= 1 && r <= static_cast<int>(N)) a[static_cast<std::size_t>(r - 1)] = true;
  return a;
}

}  // namespace

int output_phases() { return std::clamp(run_control.nph, 0, limits::npht); }

// Looks at the phases together: one phase with atoms is enough, and a model without phases gives
// false.
bool output_any_atoms() {
  for (int p = 1; p <= output_phases(); ++p)
    if (phase_control.nat(p) > 0) return true;
  return false;
}

// Applying it twice with the layout on changes nothing, since a title that holds "COMM" anywhere
// is kept. With the layout off, everything up to "COMM" and the one character after it goes: "COMM
// Quartz" becomes "Quartz". The min lets a title ending in "COMM" become empty where substr would
// otherwise throw.
std::string title_for_layout(std::string_view title, bool single_layout) {
  std::string t(title);
  const auto at = t.find("COMM");
  if (single_layout) {
    if (at == std::string::npos) t = ("COMM " + t).substr(0, 150);
  } else if (at != std::string::npos) {
    t = t.substr(std::min(t.size(), at + 5));
  }
  return t;
}

Output_Options open_output_options() {
  const Pattern_Control& pc = pattern_control;
  Output_Options o;
  o.pcr = show_choice(pcr_updates, run_control.pcr == 1 ? 1 : 2, 1);
  o.matrix = show_choice(matrix_outputs, run_control.mat, 1);
  o.single_layout_enabled = run_dimensions.npatt < 2;
  o.single_layout = o.single_layout_enabled && control_file_head.single_pattern_layout;
  o.rpa_cif = run_control.rpa < 0;
  o.rpa_summary = run_control.rpa == 1;
  o.sym = control_file_head.sym > 0;
  o.sho = run_control.sho > 0;
  o.dum = run_control.dum == 1;
  o.list_reflections = run_control.rpa == 2;
  for (int k = 1; k <= shown_patterns(); ++k) {
    // Ioc 2 ticks both of the last two boxes and Ioc 1 only the first of them; the store reads the
    // last box first for that reason. Ls2 4 and Ipr 2 or 3 leave their boxes here clear and appear
    // in grids of their own below.
    o.listings.push_back({pc.ls1(k) == 1, pc.ls2(k) == 1, pc.ls3(k) == 1, pc.ipr(k) == 1,
                          pc.ioc(k) == 1 || pc.ioc(k) == 2, pc.ioc(k) == 2});
    o.analysis.push_back(control_file_head.ana(k) != 0);
    o.ppl.push_back({pc.ppl(k) == 2, pc.ppl(k) == 3});
    o.fou.push_back(row_of<4>(pc.fou(k)));
    o.hkl.push_back(row_of<5>(std::abs(pc.hkl(k))));
    o.prf.push_back(row_of<5>(pc.prf(k) == -3 ? 1 : pc.prf(k)));
    o.ipr.push_back({pc.ipr(k) == 2, pc.ipr(k) == 3});
    o.plot_on_screen.push_back(pc.ls2(k) == 4);
    o.limits.push_back({tail_state.th1_tof1(k), tail_state.th2_tof2(k)});
    // The raw codes travel with the grids, and touched starts out clear, so that the store can
    // tell a grid left alone from one the user emptied.
    o.ppl_code.push_back(pc.ppl(k));
    o.fou_code.push_back(pc.fou(k));
    o.hkl_code.push_back(pc.hkl(k));
    o.prf_code.push_back(pc.prf(k));
    o.touched.push_back({});
    o.calculated.push_back(std::abs(pc.job(k)) >= 2);
  }
  for (int p = 1; p <= output_phases(); ++p) {
    const Phase_Control& ph = phase_control;
    o.jvi.push_back(row_of<2>(ph.jvi(p) == 1 || ph.jvi(p) == 2 ? ph.jvi(p) : 0));
    o.overlapped.push_back(ph.jvi(p) == 11);
    o.gc.push_back(ph.jdi(p) == 3);
    // The word is tested as well as the code because Jdi holds one choice: with both gc and bvs
    // ticked the store writes Jdi 3, and only the word still says that bvs was on.
    o.bvs.push_back(ph.jdi(p) == 4 || rt::eq_padded(phase_state.bvs_word(p).view(), "BVS"));
    o.distances.push_back({phase_state.max_dst_dist(p), phase_state.max_dst_angles(p)});
    // The counts are passed on as the model has them, while the name loops below are clamped to
    // the names a phase can hold.
    o.n_cations.push_back(phase_state.n_cations(p));
    o.n_anions.push_back(phase_state.n_anions(p));
    o.tolerance.push_back(phase_state.tolerance(p));
    std::vector<std::string> cations, anions;
    for (int i = 0; i < std::clamp(phase_state.n_cations(p), 0, phase_limits::bvs_names); ++i)
      cations.emplace_back(phase_state.cation_names(p)[static_cast<std::size_t>(i)].trimmed());
    for (int i = 0; i < std::clamp(phase_state.n_anions(p), 0, phase_limits::bvs_names); ++i)
      anions.emplace_back(phase_state.anion_names(p)[static_cast<std::size_t>(i)].trimmed());
    o.cations.push_back(cations);
    o.anions.push_back(anions);
    o.atom_files.push_back({ph.jdi(p) == 1, ph.jdi(p) == -1, ph.jdi(p) == 2});
    // The order 1, -1, 2 must match atom_file_codes in store_output_options.
    o.atom_files_open.push_back(ph.jdi(p) != 3 && ph.jdi(p) != 4);
    if (std::abs(ph.jbt(p)) == 2) o.integrated_intensity_phases = true;
  }
  return o;
}

// Only phases with bvs ticked are checked, as the counts of the others are not stored. The first
// count too high gives the message, cations before anions.
std::string output_count_refusal(const Output_Options& o) {
  for (std::size_t i = 0; i < o.bvs.size(); ++i) {
    if (!o.bvs[i]) continue;
    for (const auto& [count, column] : {std::pair{nth(o.n_cations, static_cast<int>(i)), "N. Cations"},
                                        {nth(o.n_anions, static_cast<int>(i)), "N. Anions"}})
      if (count > phase_limits::bvs_names)
        return "Phase " + std::to_string(i + 1) + ", column " + column + ": at most " +
               std::to_string(phase_limits::bvs_names);
  }
  return {};
}

std::string store_output_options(const Output_Options& o) {
  // The check comes before the first store, so a refusal leaves the model as it was.
  if (std::string why = output_count_refusal(o); !why.empty()) return why;
  Pattern_Control& pc = pattern_control;
  // Rpa carries three boxes in one number. It starts from 0 here, the reflection list sets 2, and
  // the summary or CIF choice at the end may replace that.
  run_control.rpa = 0;
  // General page.
  run_control.sho = o.sho ? 1 : 0;
  run_control.mat = std::max(chosen_code(matrix_outputs, o.matrix), 0);
  // Bounded by the model's patterns and by the entries in o, so neither side is indexed past its
  // end.
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.listings.size())); ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto& l = o.listings[i];
    pc.ls1(k) = l[0] ? 1 : 0;
    pc.ls2(k) = l[1] ? 1 : 0;
    pc.ls3(k) = l[2] ? 1 : 0;
    pc.ipr(k) = l[3] ? 1 : 0;
    pc.ioc(k) = l[5] ? 2 : (l[4] ? 1 : 0);
    control_file_head.ana(k) = o.analysis[i] ? 1 : 0;
  }
  if (o.dum) run_control.dum = 1;

  // Pattern page: an untouched grid gives back the code it was filled
  // from, also one it has no row for (Prf -3, Ppl 1, a negative Hkl).
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.ppl.size())); ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto& t = o.touched[i];
    static constexpr std::array<int, 3> ppl_codes{0, 2, 3};
    // exclusive_row picks the code by position: no row gives 0, row 1 gives 2 and row 2 gives 3. A
    // touched grid with no row or several rows set stores 0.
    pc.ppl(k) = t[0] ? ppl_codes[static_cast<std::size_t>(exclusive_row(o.ppl[i]))] : o.ppl_code[i];
    pc.fou(k) = t[1] ? exclusive_row(o.fou[i]) : o.fou_code[i];
    pc.hkl(k) = t[2] ? exclusive_row(o.hkl[i]) : o.hkl_code[i];
    pc.prf(k) = t[3] ? exclusive_row(o.prf[i]) : o.prf_code[i];
    // Rows 1 and 2 stand for Ipr 2 and 3. With no row set, the 0 or 1 stored from the General page
    // stays, so this must follow that loop.
    if (const int r = exclusive_row(o.ipr[i]); r != 0) pc.ipr(k) = r + 1;
  }
  if (o.list_reflections) {
    run_control.rpa = 2;
    for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.limits.size())); ++k) {
      tail_state.th1_tof1(k) = o.limits[static_cast<std::size_t>(k - 1)][0];
      tail_state.th2_tof2(k) = o.limits[static_cast<std::size_t>(k - 1)][1];
    }
  }
  // Must follow the General page, which has just written 0 or 1 into Ls2; the 4 replaces it. The
  // limits are stored here too, as they are needed without the reflection list.
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.plot_on_screen.size())); ++k)
    if (o.plot_on_screen[static_cast<std::size_t>(k - 1)]) {
      pc.ls2(k) = 4;
      tail_state.th1_tof1(k) = o.limits[static_cast<std::size_t>(k - 1)][0];
      tail_state.th2_tof2(k) = o.limits[static_cast<std::size_t>(k - 1)][1];
    }

  // Phase page.
  for (int p = 1; p <= std::min<int>(output_phases(), static_cast<int>(o.jvi.size())); ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    Phase_Control& ph = phase_control;
    ph.jvi(p) = exclusive_row(o.jvi[i]);
    // 11 has no row in the Jvi grid, so it is set over the row's code, and only for a phase with
    // |Jbt| 2.
    if (std::abs(ph.jbt(p)) == 2 && o.overlapped[i]) ph.jvi(p) = 11;
    if (output_any_atoms()) {
      phase_state.bvs_word(p) = "   ";
      // gc wins over bvs, and an atom-file row chosen further down replaces either.
      ph.jdi(p) = o.gc[i] ? 3 : (o.bvs[i] ? 4 : 0);
      if (o.bvs[i]) phase_state.bvs_word(p) = "BVS";
      // Tests Jdi before the atom-file choice can change it, so the distances are stored whenever
      // gc or bvs is ticked.
      if (ph.jdi(p) == 3 || ph.jdi(p) == 4) {
        phase_state.max_dst_dist(p) = std::max(o.distances[i][0], 0.0f);
        phase_state.max_dst_angles(p) = std::max(o.distances[i][1], 0.0f);
      }
      if (o.bvs[i]) {
        phase_state.n_cations(p) = std::clamp(o.n_cations[i], 0, phase_limits::bvs_names);
        phase_state.n_anions(p) = std::clamp(o.n_anions[i], 0, phase_limits::bvs_names);
        phase_state.tolerance(p) = std::max(o.tolerance[i], 0.0f);
        // Runs to the clamped count just stored. Names are cut to 4 characters, and a count above
        // the names given fills the rest with blanks: count 3 with two names clears the third.
        for (int j = 0; j < phase_state.n_cations(p); ++j)
          phase_state.cation_names(p)[static_cast<std::size_t>(j)] =
              j < static_cast<int>(o.cations[i].size()) ? o.cations[i][static_cast<std::size_t>(j)].substr(0, 4) : "";
        for (int j = 0; j < phase_state.n_anions(p); ++j)
          phase_state.anion_names(p)[static_cast<std::size_t>(j)] =
              j < static_cast<int>(o.anions[i].size()) ? o.anions[i][static_cast<std::size_t>(j)].substr(0, 4) : "";
      }
      static constexpr std::array<int, 3> atom_file_codes{1, -1, 2};
      // With no row set, the Jdi chosen from gc and bvs stands.
      if (const int r = exclusive_row(o.atom_files[i]); r != 0)
        ph.jdi(p) = atom_file_codes[static_cast<std::size_t>(r - 1)];
    }
    // Tested last, once Jvi and Jdi have their final values.
    if (ph.jvi(p) != 0 || ph.jdi(p) != 0) ph.more(p) = 1;
  }

  // Pcr 0 (no file written by the run) has no choice of its own: it is
  // shown as "Create CODFIL.NEW" and kept until the user picks a choice.
  if (o.pcr.changed || run_control.pcr != 0) run_control.pcr = chosen_code(pcr_updates, o.pcr) == 2 ? 2 : 1;
  if (o.single_layout_enabled) {
    control_file_head.single_pattern_layout = o.single_layout;
    // The title follows the layout flag, so the two agree after each store; with two or more
    // patterns both are left alone.
    control_file_head.title = rt::ftext(150, title_for_layout(control_file_head.title, o.single_layout));
  }
  // The summary wins over the CIF choice, and either wins over the 2 of the reflection list, whose
  // limits remain stored.
  if (o.rpa_summary) run_control.rpa = 1;
  else if (o.rpa_cif)
    run_control.rpa = -1;
  control_file_head.sym = o.sym ? 1 : 0;
  return {};
}

}  // namespace dossel
